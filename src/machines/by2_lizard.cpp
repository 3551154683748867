#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// Lizard's heavier sister: a bazooka, Lizard's missiles, a chainsaw and a
// mine that crawls along the ground.
constexpr MachineDef kBy2Lizard = {
    .Stats = {.Speed = 12, .BackSpeed = 8, .LiftSpeed = 10, .BoostSpeed = 16, .BoostBackSpeed = 10,
              .BoostLiftSpeed = 14, .Armor = 500, .Weight = 24, .Balance = 14, .Energy = 200, .HalfWidth = 25,
              .HalfHeight = 25, .HitSize = 15, .MachineId = 9, .Faction = kAps, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kBoostFire3, 0, kDown, 6}, {kFire3, 0, kDown, 8}, {kBoostFire3, kToward, kDown, 1},
         {kBoostFire1, 0, kDown, 4}},
        // close, level
        {{kFire3, 0, kStay, 8}, {kIdle, kAway, kUp, 4}, {kFire4, kAway, kStay, 4}},
        // close, below
        {{kBoostFire1, 0, kUp, 6}, {kFire3, kToward, kDown, 5}, {kBoost, 0, kDown, 7}, {kBoostFire1, 0, kUp, 1},
         {kBoost, 0, kUp, 10}},
        // middle, above
        {{kIdle, 0, kDown, 5}, {kFire1, 0, kDown, 4}, {kIdle, 0, kDown, 4}, {kBoostFire2, kAway, kDown, 4}},
        // middle, level
        {{kFire4, kToward, kStay, 4}, {kIdle, kAway, kStay, 6}, {kFire1, kAway, kUp, 4}},
        // middle, below
        {{kFire3, 0, kUp, 7}, {kFire3, 0, kUp, 4}, {kBoostFire1, kAway, kDown, 4}, {kBoost, kToward, kUp, 4},
         {kFire1, 0, kUp, 4}},
        // far, above
        {{kBoostFire2, kToward, kStay, 4}, {kFire4, kToward, kStay, 10}},
        // far, level
        {{kFire2, kToward, kStay, 4}, {kIdle, kToward, kStay, 6}, {kFire1, kToward, kStay, 4},
         {kIdle, kToward, kStay, 6}},
        // far, below
        {{kFire4, kAway, kDown, 7}, {kBoostFire4, kAway, kDown, 4}, {kGuard, kToward, kStay, 5}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

// A slow, heavy shell.
constexpr WeaponDef kBazooka = {
    .NameCode = 15, .FireMode = kFireSingle, .Rows = 2, .Cols = 1, .FireLag = 60, .Ammo = 32, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 11, .HitSound = 2, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{25, 0}},
    .Programme = {
        {{8, 10, kBall, kOwner, kStraight, 14, 0, 48, 36, 4, 50, 1}},
    },
};

// Eight segments that leave one after another from low at the front, then
// crawl forwards in a wave.
constexpr WeaponDef kSnakeMine = {
    .NameCode = 26, .FireMode = kFireVolley, .Rows = 1, .Cols = 8, .FireLag = 60, .Ammo = 32, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 7, .HitSound = 3, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 0,
    .Muzzles = {{25, 25}, {25, 0}, {25, 0}, {25, 0}, {25, 0}, {25, 0}, {25, 0}, {25, 0}},
    .Programme = {
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 2, 0, 0, 0, 0},
         {6, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 4, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 4, 0, 0, 0, 0},
         {6, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 4, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 6, 0, 0, 0, 0},
         {6, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 4, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 8, 0, 0, 0, 0},
         {6, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 4, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {6, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 4, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 12, 0, 0, 0, 0},
         {6, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 4, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 14, 0, 0, 0, 0},
         {6, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 4, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 16, 0, 0, 0, 0},
         {6, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 4, 60, 1},
         {6, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 4, 60, 1}},
    },
};

// A running blade held out in front; it keeps biting while it touches.
constexpr WeaponDef kChainSaw = {
    .NameCode = 25, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 5, .HitSound = 1, .HideOnHit = 0, .DisarmOnHit = 0, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{6, 0, kBar, kSilver, kCarried, 40, -4, 1, 16, 3, 4, 1},
         {6, 0, kBar, kSilver, kCarried, 60, 0, 10, 16, 3, 4, 1},
         {6, 0, kBar, kSilver, kCarried, 40, 4, 2, 16, 3, 4, 1}},
    },
};

}  // namespace
// clang-format on

// BY2_LIZARD's second weapon is Lizard's Misile; only three weapons are its own.
constexpr MachineData kBy2LizardMachine = MakeMachine(kBy2Lizard);
constexpr ArmsData kBy2LizardWeapons[3] = {MakeWeapon(kBazooka), MakeWeapon(kSnakeMine), MakeWeapon(kChainSaw)};
