/*
 * Builds the Aps raider's catalogue entry: one machine description and four weapon descriptions,
 * each turned into its record by MakeMachine or MakeWeapon while the program compiles. The nine
 * patterns are listed close/middle/far by above/level/below. MakeMachine sets Next to 1 on every
 * pattern step but the last of its list, so "close, level" gets 1, 1, 1, 0. The fourth weapon is
 * not described here: it comes from the fire_mosquito.h header, so any change to it must be made
 * there. Each weapon keeps the BlankWeapon values for whatever its description leaves out.
 */
#include "machines/catalogue_defs.h"
#include "machines/fire_mosquito.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// Aps' light raider: quick, thin-skinned, strikes and is gone.
constexpr MachineDef kEuthanasia = {
    .Stats = {.Speed = 14, .BackSpeed = 10, .LiftSpeed = 12, .BoostSpeed = 18, .BoostBackSpeed = 12,
              .BoostLiftSpeed = 16, .Armor = 390, .Weight = 20, .Balance = 12, .Energy = 200, .HalfWidth = 20,
              .HalfHeight = 20, .HitSize = 10, .MachineId = 4, .Faction = kAps, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kGuard, kToward, kDown, 1}, {kBoost, 0, kDown, 6}, {kBoost, kAway, kUp, 8}},
        // close, level
        {{kBoostFire3, kToward, kStay, 2}, {kIdle, kToward, kStay, 6}, {kBoost, kAway, kUp, 8},
         {kBoostFire2, kAway, kStay, 4}},
        // close, below
        {{kBoostFire4, kToward, kUp, 2}, {kGuard, kAway, kDown, 14}},
        // middle, above
        {{kBoostFire1, kToward, kDown, 6}, {kFire1, 0, kUp, 8}},
        // middle, level
        {{kBoostFire4, kAway, kUp, 4}, {kBoost, kAway, kUp, 6}, {kFire1, 0, kDown, 4}, {kIdle, kToward, kDown, 9}},
        // middle, below
        {{kBoostFire1, kToward, kUp, 4}, {kBoost, kToward, kUp, 6}, {kFire1, 0, kStay, 4}},
        // far, above
        {{kBoostFire2, kAway, kDown, 2}, {kBoost, kToward, kDown, 8}, {kBoostFire3, kToward, kStay, 4}},
        // far, level
        {{kFire3, 0, kStay, 4}, {kBoost, kToward, kUp, 8}, {kFire1, kToward, kDown, 4}, {kBoost, kToward, kDown, 8}},
        // far, below
        {{kFire2, 0, kUp, 1}, {kGuard, kToward, kStay, 8}, {kBoostFire4, kToward, kStay, 3}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

constexpr WeaponDef kAsultRifle = {
    .NameCode = 11, .FireMode = kFireSingle, .Rows = 4, .Cols = 1, .FireLag = 30, .Ammo = 80, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 2, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{25, 0}},
    .Programme = {
        {{22, 5, kBox, kOwner, kStraight, 22, 0, 40, 20, 5, 36, 1}},
    },
};

// Six small rockets from the back: they rise in a fan, then shoot forwards.
constexpr WeaponDef kRocket = {
    .NameCode = 7, .FireMode = kFireVolley, .Rows = 2, .Cols = 6, .FireLag = 40, .Ammo = 72, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 6, .HitSound = 3, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{-25, -15}, {-25, -10}, {-25, -5}, {-25, 5}, {-25, 10}, {-25, 15}},
    .Programme = {
        {{10, 3, kBox, kOwner, kStraight, 2, -3, 16, 20, 3, 46, 1},
         {10, 3, kBox, kOwner, kStraight, 16, 0, 60, 20, 3, 46, 1}},
        {{10, 3, kBox, kOwner, kStraight, 2, -2, 16, 20, 3, 46, 1},
         {10, 3, kBox, kOwner, kStraight, 16, 0, 60, 20, 3, 46, 1}},
        {{10, 3, kBox, kOwner, kStraight, 2, -1, 16, 20, 3, 46, 1},
         {10, 3, kBox, kOwner, kStraight, 16, 0, 60, 20, 3, 46, 1}},
        {{10, 3, kBox, kOwner, kStraight, 2, 1, 16, 20, 3, 46, 1},
         {10, 3, kBox, kOwner, kStraight, 16, 0, 60, 20, 3, 46, 1}},
        {{10, 3, kBox, kOwner, kStraight, 2, 2, 16, 20, 3, 46, 1},
         {10, 3, kBox, kOwner, kStraight, 16, 0, 60, 20, 3, 46, 1}},
        {{10, 3, kBox, kOwner, kStraight, 2, 3, 16, 20, 3, 46, 1},
         {10, 3, kBox, kOwner, kStraight, 16, 0, 60, 20, 3, 46, 1}},
    },
};

// A lance thrust straight ahead and drawn back.
constexpr WeaponDef kSpike = {
    .NameCode = 12, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 40, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 20, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{25, 0}},
    .Programme = {
        {{4, 0, kBar, kSilver, kCarried, 10, 0, 2, 32, 6, 60, 1},
         {4, 0, kBar, kSilver, kCarried, 30, 0, 1, 32, 6, 60, 1},
         {4, 0, kBar, kSilver, kCarried, 50, 0, 1, 32, 6, 60, 1},
         {4, 0, kBar, kSilver, kCarried, 65, 0, 1, 32, 6, 60, 1},
         {4, 0, kBar, kSilver, kCarried, 80, 0, 1, 32, 6, 60, 1},
         {4, 0, kBar, kSilver, kCarried, 90, 0, 1, 32, 6, 60, 1},
         {4, 0, kBar, kSilver, kCarried, 95, 0, 1, 32, 6, 60, 1},
         {4, 0, kBar, kSilver, kCarried, 95, 0, 2, 32, 6, 60, 1},
         {4, 0, kBar, kSilver, kCarried, 50, 0, 0, 32, 6, 60, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kEuthanasiaMachine = MakeMachine(kEuthanasia);
// The seat order follows the array: rifle, rocket pod, spike, then the shared swarm. For the
// rockets, MakeWeapon copies muzzles only for the six Cols in use, and each of the six rows gives
// StepNext 1 then 0: 16 slow frames, then 60 fast ones. The spike's nine steps last 2 + 6×1 + 2 +
// 0 = 10 frames, reach from 10 to 95 and end at 50, and only the ninth step gets StepNext 0. Every
// entry is a constant, so an overfull row fails to compile rather than overflowing at run time.
constexpr ArmsData kEuthanasiaWeapons[4] = {MakeWeapon(kAsultRifle), MakeWeapon(kRocket), MakeWeapon(kSpike),
                                            MakeWeapon(kFireMosquito)};
