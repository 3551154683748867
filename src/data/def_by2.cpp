#include "data/catalogue_defs.h"
#include "data/catalogue_records.h"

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
        // close, above: dive with the chainsaw running
        {{kBoostFire3, 0, kDown, 1}, {kBoost, 0, kDown, 10}, {kBoostFire3, 0, kDown, 2}, {kBoost, 0, kDown, 10}},
        // close, level: saw, then leave a mine behind
        {{kFire3, kToward, kStay, 13}, {kIdle, kAway, kUp, 4}, {kFire4, kAway, kStay, 4}},
        // close, below
        {{kBoostFire3, 0, kUp, 1}, {kBoost, 0, kUp, 10}, {kBoostFire3, 0, kUp, 2}, {kBoost, 0, kUp, 10}},
        // middle, above: bazooka
        {{kIdle, 0, kDown, 4}, {kFire1, 0, kDown, 4}, {kIdle, 0, kDown, 4}, {kFire1, 0, kDown, 4}},
        // middle, level
        {{kFire4, kToward, kStay, 4}, {kIdle, kAway, kStay, 6}, {kFire1, kAway, kStay, 4}},
        // middle, below
        {{kIdle, 0, kUp, 4}, {kFire1, 0, kUp, 4}, {kIdle, 0, kUp, 4}, {kFire1, 0, kUp, 4}},
        // far, above: close in under a missile volley
        {{kBoostFire2, kToward, kStay, 4}, {kBoost, kToward, kStay, 6}},
        // far, level
        {{kFire2, kToward, kStay, 4}, {kIdle, kToward, kStay, 6}, {kFire1, kToward, kStay, 4},
         {kIdle, kToward, kStay, 6}},
        // far, below
        {{kBoostFire2, kToward, kStay, 4}, {kBoost, kToward, kStay, 6}},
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
        {{12, 8, kBall, kOwner, kStraight, 14, 0, 48, 36, 8, 60, 1}},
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
         {8, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 6, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 4, 0, 0, 0, 0},
         {8, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 6, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 6, 0, 0, 0, 0},
         {8, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 6, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 8, 0, 0, 0, 0},
         {8, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 6, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {8, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 6, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 12, 0, 0, 0, 0},
         {8, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 6, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 14, 0, 0, 0, 0},
         {8, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 6, 60, 1}},
        {{8, 5, kBox, kHidden, kStraight, 0, 0, 16, 0, 0, 0, 0},
         {8, 5, kBox, kOwner, kStraight, 10, -3, 2, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, 2, 6, 48, 6, 60, 1},
         {8, 5, kBox, kOwner, kStraight, 10, -2, 4, 48, 6, 60, 1}},
    },
};

// A running blade held out in front; it keeps biting while it touches.
constexpr WeaponDef kChainSaw = {
    .NameCode = 25, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 5, .HitSound = 1, .HideOnHit = 0, .DisarmOnHit = 0, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{6, 0, kBar, kSilver, kCarried, 40, -4, 1, 16, 1, 4, 1},
         {6, 0, kBar, kSilver, kCarried, 60, 0, 10, 16, 1, 4, 1},
         {6, 0, kBar, kSilver, kCarried, 40, 4, 2, 16, 1, 4, 1}},
    },
};

}  // namespace
// clang-format on

// BY2_LIZARD's second weapon is Lizard's Misile; only three weapons are its own.
constexpr MachineData kBy2LizardMachine = MakeMachine(kBy2Lizard);
constexpr ArmsData kBy2LizardWeapons[3] = {MakeWeapon(kBazooka), MakeWeapon(kSnakeMine), MakeWeapon(kChainSaw)};
