#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// Aps' all-rounder: guns for range, a stick for when the enemy comes close.
constexpr MachineDef kLizard = {
    .Stats = {.Speed = 12, .BackSpeed = 8, .LiftSpeed = 10, .BoostSpeed = 16, .BoostBackSpeed = 10,
              .BoostLiftSpeed = 14, .Armor = 450, .Weight = 24, .Balance = 16, .Energy = 240, .HalfWidth = 25,
              .HalfHeight = 25, .HitSize = 15, .MachineId = 1, .Faction = kAps, .CpuPatterns = {}},
    .Patterns = {
        // close, above: dive with the stick
        {{kBoostFire3, 0, kDown, 1}, {kBoost, 0, kDown, 10}, {kBoostFire3, 0, kDown, 1}, {kBoost, 0, kDown, 10},
         {kBoostFire3, 0, kDown, 2}, {kBoost, 0, kDown, 10}, {kBoostFire3, 0, kDown, 2}, {kBoost, 0, kDown, 10}},
        // close, level: back off in a zig-zag, machine gun blazing
        {{kIdle, kAway, kUp, 4}, {kFire1, kAway, kUp, 4}, {kIdle, kAway, kDown, 4}, {kFire1, kAway, kDown, 4},
         {kIdle, kAway, kUp, 4}, {kFire1, kAway, kUp, 4}},
        // close, below: climb with the stick
        {{kBoostFire3, 0, kUp, 1}, {kBoost, 0, kUp, 10}, {kBoostFire3, 0, kUp, 1}, {kBoost, 0, kUp, 10},
         {kBoostFire3, 0, kUp, 2}, {kBoost, 0, kUp, 10}, {kBoostFire3, 0, kUp, 2}, {kBoost, 0, kUp, 10}},
        // middle, above
        {{kIdle, 0, kDown, 4}, {kFire1, 0, kDown, 4}, {kIdle, 0, kDown, 4}, {kFire1, 0, kDown, 4},
         {kIdle, 0, kDown, 4}, {kFire1, 0, kDown, 4}},
        // middle, level: back off with the rifle
        {{kIdle, kAway, kStay, 4}, {kFire2, kAway, kStay, 6}, {kIdle, kAway, kStay, 4}, {kFire2, kAway, kStay, 6}},
        // middle, below
        {{kIdle, 0, kUp, 4}, {kFire1, 0, kUp, 4}, {kIdle, 0, kUp, 4}, {kFire1, 0, kUp, 4}, {kIdle, 0, kUp, 4},
         {kFire1, 0, kUp, 4}},
        // far, above: close in under a missile volley
        {{kBoostFire4, kToward, kStay, 4}, {kBoost, kToward, kStay, 6}, {kBoostFire4, kToward, kStay, 4},
         {kBoost, kToward, kStay, 6}},
        // far, level
        {{kIdle, kToward, kStay, 4}, {kFire2, kToward, kStay, 6}, {kIdle, kToward, kStay, 4},
         {kFire2, kToward, kStay, 6}, {kIdle, kToward, kStay, 4}, {kFire2, kToward, kStay, 6}},
        // far, below
        {{kBoostFire4, kToward, kStay, 4}, {kBoost, kToward, kStay, 6}, {kBoostFire4, kToward, kStay, 4},
         {kBoost, kToward, kStay, 6}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

constexpr WeaponDef kMachineGun = {
    .NameCode = 2, .FireMode = kFireSingle, .Rows = 6, .Cols = 1, .FireLag = 30, .Ammo = 80, .EnergyCost = 0, .DashSpeed = 0,
    .SoundCode = 1, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1, .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{18, 2, kBox, kOwner, kStraight, 24, 0, 15, 8, 4, 30, 1}},
    },
};

constexpr WeaponDef kRifle = {
    .NameCode = 1, .FireMode = kFireSingle, .Rows = 4, .Cols = 1, .FireLag = 50, .Ammo = 40, .EnergyCost = 0, .DashSpeed = 0,
    .SoundCode = 2, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1, .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{28, 4, kBox, kOwner, kStraight, 28, 0, 56, 36, 6, 50, 1}},
    },
};

// A bar swept from above to below in front of the machine.
constexpr WeaponDef kStick = {
    .NameCode = 3, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 0, .DashSpeed = 18,
    .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1, .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{3, 30, kBar, kSilver, kCarried, 0, -40, 1, 40, 8, 80, 1},
         {3, 30, kBar, kSilver, kCarried, 20, -30, 1, 40, 8, 80, 1},
         {3, 30, kBar, kSilver, kCarried, 40, -20, 1, 40, 8, 80, 1},
         {3, 30, kBar, kSilver, kCarried, 60, -10, 1, 40, 8, 80, 1},
         {3, 30, kBar, kSilver, kCarried, 80, 0, 1, 40, 8, 80, 1},
         {3, 30, kBar, kSilver, kCarried, 70, 10, 1, 40, 8, 80, 1},
         {3, 30, kBar, kSilver, kCarried, 50, 20, 1, 40, 8, 80, 1},
         {3, 30, kBar, kSilver, kCarried, 30, 30, 1, 40, 8, 80, 1},
         {3, 30, kBar, kSilver, kCarried, 10, 40, 1, 40, 8, 80, 1}},
    },
};

// Two missiles launched backwards, one above and one below; they drift back,
// turn forwards and home in on the target's height.
constexpr WeaponDef kMisile = {
    .NameCode = 4, .FireMode = kFireVolley, .Rows = 3, .Cols = 2, .FireLag = 50, .Ammo = 32, .EnergyCost = 0, .DashSpeed = 0,
    .SoundCode = 4, .HitSound = 3, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1, .RandomRows = 0,
    .Muzzles = {{-30, -20}, {-30, 20}},
    .Programme = {
        {{20, 10, kBall, kOwner, kStraight, -8, 0, 8, 36, 8, 60, 0},
         {20, 10, kBall, kOwner, kStraight, -4, -4, 12, 36, 8, 60, 1},
         {20, 10, kBall, kOwner, kStraight, 4, -4, 12, 36, 8, 60, 1},
         {20, 10, kBall, kOwner, kHoming, 22, 6, 60, 36, 8, 60, 1}},
        {{20, 10, kBall, kOwner, kStraight, -8, 0, 8, 36, 8, 60, 0},
         {20, 10, kBall, kOwner, kStraight, -4, 4, 12, 36, 8, 60, 1},
         {20, 10, kBall, kOwner, kStraight, 4, 4, 12, 36, 8, 60, 1},
         {20, 10, kBall, kOwner, kHoming, 22, 6, 60, 36, 8, 60, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kLizardMachine = MakeMachine(kLizard);
constexpr ArmsData kLizardWeapons[4] = {MakeWeapon(kMachineGun), MakeWeapon(kRifle), MakeWeapon(kStick),
                                        MakeWeapon(kMisile)};
