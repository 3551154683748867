#include "data/catalogue_defs.h"
#include "data/catalogue_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// Aps' artillery: heavy and slow, keeps its distance and burns whatever comes close.
constexpr MachineDef kPyroPhylia = {
    .Stats = {.Speed = 8, .BackSpeed = 4, .LiftSpeed = 8, .BoostSpeed = 12, .BoostBackSpeed = 6,
              .BoostLiftSpeed = 12, .Armor = 680, .Weight = 32, .Balance = 16, .Energy = 320, .HalfWidth = 35,
              .HalfHeight = 35, .HitSize = 25, .MachineId = 3, .Faction = kAps, .CpuPatterns = {}},
    .Patterns = {
        // close, above: flame, then back off
        {{kFire2, 0, kDown, 4}, {kIdle, 0, kDown, 4}, {kFire2, kAway, kStay, 4}, {kIdle, kAway, kUp, 6}},
        // close, level
        {{kFire2, 0, kStay, 4}, {kIdle, 0, kStay, 2}, {kFire2, 0, kStay, 4}, {kIdle, kAway, kStay, 8},
         {kGuard, 0, kStay, 6}},
        // close, below
        {{kFire2, 0, kUp, 4}, {kIdle, 0, kUp, 4}, {kFire2, kAway, kStay, 4}, {kIdle, kAway, kDown, 6}},
        // middle, above: spread shot while backing away
        {{kFire3, 0, kDown, 4}, {kIdle, kAway, kDown, 8}, {kFire1, 0, kStay, 4}},
        // middle, level
        {{kFire1, 0, kStay, 4}, {kIdle, kAway, kUp, 6}, {kFire3, 0, kStay, 4}, {kIdle, kAway, kDown, 6}},
        // middle, below
        {{kFire3, 0, kUp, 4}, {kIdle, kAway, kUp, 8}, {kFire1, 0, kStay, 4}},
        // far, above: missiles, then the gatling
        {{kFire4, 0, kStay, 4}, {kIdle, 0, kDown, 10}, {kFire1, kToward, kStay, 4}},
        // far, level
        {{kFire4, 0, kStay, 4}, {kIdle, kToward, kUp, 8}, {kFire1, 0, kStay, 4}, {kIdle, kToward, kDown, 8}},
        // far, below
        {{kFire4, 0, kStay, 4}, {kIdle, 0, kUp, 10}, {kFire1, kToward, kStay, 4}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

constexpr WeaponDef kGatringGun = {
    .NameCode = 5, .FireMode = kFireSingle, .Rows = 2, .Cols = 3, .FireLag = 30, .Ammo = 90, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 1, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{35, -8}, {35, 0}, {35, 8}},
    .Programme = {
        {{12, 2, kBox, kOwner, kStraight, 28, 0, 20, 16, 3, 26, 1}},
        {{12, 2, kBox, kOwner, kStraight, 28, 0, 20, 16, 3, 26, 1}},
        {{12, 2, kBox, kOwner, kStraight, 28, 0, 20, 16, 3, 26, 1}},
    },
};

// Puffs of flame that swell and die within a short reach; the fourth nozzle
// only coughs.
constexpr WeaponDef kFireGun = {
    .NameCode = 10, .FireMode = kFireEnergy, .Rows = 1, .Cols = 4, .FireLag = 50, .Ammo = 256, .EnergyCost = 20,
    .DashSpeed = 0, .SoundCode = 10, .HitSound = 5, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, -10}, {0, 0}, {0, 0}, {0, 0}},
    .Programme = {
        {{8, 8, kBall, kRed, kStraight, 14, 0, 3, 32, 3, 36, 1},
         {12, 12, kBall, kRed, kStraight, 11, 0, 3, 32, 3, 36, 1},
         {16, 16, kBall, kRed, kStraight, 8, 0, 4, 32, 3, 36, 1},
         {20, 20, kBall, kRed, kStraight, 5, 0, 4, 32, 3, 36, 1}},
        {{8, 8, kBall, kRed, kStraight, 18, -1, 3, 32, 3, 36, 1},
         {12, 12, kBall, kRed, kStraight, 14, -1, 3, 32, 3, 36, 1},
         {16, 16, kBall, kRed, kStraight, 10, 0, 4, 32, 3, 36, 1},
         {20, 20, kBall, kRed, kStraight, 6, 0, 4, 32, 3, 36, 1}},
        {{8, 8, kBall, kRed, kStraight, 18, 1, 3, 32, 3, 36, 1},
         {12, 12, kBall, kRed, kStraight, 14, 1, 3, 32, 3, 36, 1},
         {16, 16, kBall, kRed, kStraight, 10, 0, 4, 32, 3, 36, 1},
         {20, 20, kBall, kRed, kStraight, 6, 0, 4, 32, 3, 36, 1}},
    },
};

// Seven shells in a wide fan that narrows as they speed up.
constexpr WeaponDef kSpreadBazooka = {
    .NameCode = 9, .FireMode = kFireVolley, .Rows = 1, .Cols = 7, .FireLag = 20, .Ammo = 70, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 11, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 0,
    .Muzzles = {{35, 0}, {35, 0}, {35, 0}, {35, 0}, {35, 0}, {35, 0}, {35, 0}},
    .Programme = {
        {{8, 5, kBall, kOwner, kStraight, 12, -6, 20, 12, 3, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, -3, 20, 12, 3, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, -4, 20, 12, 3, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, -2, 20, 12, 3, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, -2, 20, 12, 3, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, -1, 20, 12, 3, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, 0, 20, 12, 3, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, 0, 20, 12, 3, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, 2, 20, 12, 3, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, 1, 20, 12, 3, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, 4, 20, 12, 3, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, 2, 20, 12, 3, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, 6, 20, 12, 3, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, 3, 20, 12, 3, 24, 1}},
    },
};

// Two missiles launched backwards, one climbing and one diving, that turn and
// home in on the target's height.
constexpr WeaponDef kMisile = {
    .NameCode = 4, .FireMode = kFireVolley, .Rows = 3, .Cols = 2, .FireLag = 60, .Ammo = 48, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 4, .HitSound = 3, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{-20, 0}, {-20, 0}},
    .Programme = {
        {{18, 9, kBall, kOwner, kStraight, -4, -6, 10, 0, 0, 0, 0},
         {18, 9, kBall, kOwner, kHoming, 8, 4, 10, 44, 7, 60, 1},
         {18, 9, kBall, kOwner, kHoming, 20, 6, 40, 44, 7, 60, 1}},
        {{18, 9, kBall, kOwner, kStraight, -4, 6, 10, 0, 0, 0, 0},
         {18, 9, kBall, kOwner, kHoming, 8, 4, 10, 44, 7, 60, 1},
         {18, 9, kBall, kOwner, kHoming, 20, 6, 40, 44, 7, 60, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kPyroPhyliaMachine = MakeMachine(kPyroPhylia);
constexpr ArmsData kPyroPhyliaWeapons[4] = {MakeWeapon(kGatringGun), MakeWeapon(kFireGun), MakeWeapon(kSpreadBazooka),
                                            MakeWeapon(kMisile)};
