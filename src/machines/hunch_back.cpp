#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// PetS' trench fighter: shotgun and grenades, a laser for long shots, a claw up close.
constexpr MachineDef kHunchBack = {
    .Stats = {.Speed = 10, .BackSpeed = 6, .LiftSpeed = 10, .BoostSpeed = 14, .BoostBackSpeed = 8,
              .BoostLiftSpeed = 14, .Armor = 480, .Weight = 28, .Balance = 14, .Energy = 280, .HalfWidth = 30,
              .HalfHeight = 30, .HitSize = 20, .MachineId = 7, .Faction = kPetS, .CpuPatterns = {}},
    .Patterns = {
        // close, above: drop onto the enemy with the claw
        {{kBoost, kToward, kDown, 6}, {kFire3, kToward, kDown, 8}, {kGuard, 0, kStay, 6}},
        // close, level
        {{kFire3, kToward, kStay, 6}, {kIdle, kAway, kUp, 4}, {kFire1, kToward, kStay, 6}},
        // close, below
        {{kFire3, kToward, kUp, 14}, {kGuard, 0, kStay, 6}},
        // middle, above
        {{kFire2, 0, kDown, 4}},
        // middle, level
        {{kFire1, kToward, kStay, 4}, {kIdle, kToward, kStay, 6}, {kFire2, 0, kStay, 4}, {kGuard, 0, kStay, 16}},
        // middle, below
        {{kIdle, kToward, kUp, 6}, {kFire4, 0, kUp, 4}, {kIdle, 0, kUp, 6}},
        // far, above
        {{kGuardBoost, kToward, kDown, 9}, {kBoostFire1, kToward, kDown, 6}},
        // far, level
        {{kFire2, 0, kStay, 4}, {kIdle, 0, kStay, 14}, {kIdle, kToward, kUp, 6}, {kBoostFire3, kToward, kStay, 4}},
        // far, below
        {{kBoostFire3, kAway, kUp, 10}, {kGuard, kToward, kStay, 7}, {kGuardBoost, kToward, kUp, 9}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

// Five pellets fanned out.
constexpr WeaponDef kShotGun = {
    .NameCode = 19, .FireMode = kFireVolley, .Rows = 2, .Cols = 5, .FireLag = 30, .Ammo = 125, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 7, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, 0}, {30, 0}, {30, 0}, {30, 0}, {30, 0}},
    .Programme = {
        {{4, 3, kBox, kOwner, kStraight, 14, -4, 58, 16, 6, 40, 1}},
        {{4, 3, kBox, kOwner, kStraight, 14, -2, 58, 16, 6, 40, 1}},
        {{4, 3, kBox, kOwner, kStraight, 14, 0, 58, 16, 6, 40, 1}},
        {{4, 3, kBox, kOwner, kStraight, 14, 2, 58, 16, 6, 40, 1}},
        {{4, 3, kBox, kOwner, kStraight, 14, 4, 58, 16, 6, 40, 1}},
    },
};

// A beam that glows at the muzzle, then reaches across the field; it burns
// every frame it touches.
constexpr WeaponDef kLazer = {
    .NameCode = 20, .FireMode = kFireEnergy, .Rows = 1, .Cols = 1, .FireLag = 100, .Ammo = 256, .EnergyCost = 150,
    .DashSpeed = 0, .SoundCode = 8, .HitSound = 1, .HideOnHit = 0, .DisarmOnHit = 0, .KnockMode = 1,
    .RandomRows = 1,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{2, 0, kBar, kWhite, kCarried, 10, 0, 2, 0, 0, 0, 0},
         {2, 0, kBar, kWhite, kCarried, 40, 0, 4, 0, 0, 0, 0},
         {4, 0, kBar, kOwner, kCarried, 300, 0, 2, 8, 1, 6, 1},
         {6, 0, kBar, kOwner, kCarried, 795, 0, 14, 8, 1, 6, 1}},
    },
};

// A short slash from above to below.
constexpr WeaponDef kClaw = {
    .NameCode = 21, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 10, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{4, 30, kBar, kSilver, kCarried, 20, -30, 3, 52, 7, 70, 1},
         {4, 30, kBar, kSilver, kCarried, 40, -20, 1, 52, 7, 70, 1},
         {4, 30, kBar, kSilver, kCarried, 55, -5, 1, 52, 7, 70, 1},
         {4, 30, kBar, kSilver, kCarried, 55, 10, 1, 52, 7, 70, 1},
         {4, 30, kBar, kSilver, kCarried, 40, 25, 1, 52, 7, 70, 1},
         {4, 30, kBar, kSilver, kCarried, 20, 30, 3, 52, 7, 70, 1}},
    },
};

// Six grenades lobbed forward, each a little longer than the last; each lands
// at one of five points around the target, waits and bursts.
constexpr WeaponDef kGranade = {
    .NameCode = 22, .FireMode = kFireVolley, .Rows = 2, .Cols = 6, .FireLag = 40, .Ammo = 72, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 6, .HitSound = 3, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 5,
    .Muzzles = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    .Programme = {
        {{5, 5, kBall, kGray, kStraight, 8, -2, 10, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, 0, 0, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 28, kBall, kOwner, kStraight, 0, 0, 3, 24, 5, 30, 1},
         {40, 38, kBall, kSilver, kStraight, 0, 0, 3, 24, 5, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -2, 15, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, -30, -20, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 28, kBall, kOwner, kStraight, 0, 0, 3, 24, 5, 30, 1},
         {40, 38, kBall, kSilver, kStraight, 0, 0, 3, 24, 5, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -2, 20, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, 30, 20, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 28, kBall, kOwner, kStraight, 0, 0, 3, 24, 5, 30, 1},
         {40, 38, kBall, kSilver, kStraight, 0, 0, 3, 24, 5, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -2, 25, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, -20, 30, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 28, kBall, kOwner, kStraight, 0, 0, 3, 24, 5, 30, 1},
         {40, 38, kBall, kSilver, kStraight, 0, 0, 3, 24, 5, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -2, 30, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, 20, -30, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 28, kBall, kOwner, kStraight, 0, 0, 3, 24, 5, 30, 1},
         {40, 38, kBall, kSilver, kStraight, 0, 0, 3, 24, 5, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -2, 35, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, 0, 0, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 28, kBall, kOwner, kStraight, 0, 0, 3, 24, 5, 30, 1},
         {40, 38, kBall, kSilver, kStraight, 0, 0, 3, 24, 5, 30, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kHunchBackMachine = MakeMachine(kHunchBack);
constexpr ArmsData kHunchBackWeapons[4] = {MakeWeapon(kShotGun), MakeWeapon(kLazer), MakeWeapon(kClaw),
                                           MakeWeapon(kGranade)};
