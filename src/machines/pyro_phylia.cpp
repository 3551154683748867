/*
 * Holds Aps' artillery machine and its four weapons as constant descriptions, then builds from
 * them the records that machine_records.h declares for the catalogue table. The machine pairs its
 * stats with nine computer patterns, ordered close, middle, far and, within each, above, level and
 * below; a pattern is a run of steps naming an action, a horizontal move, a vertical move and a
 * count. Each weapon sets its fire settings, muzzle offsets and a programme of steps in the listed
 * columns. The descriptions stay in an anonymous namespace, so only the built records are
 * reachable from other files.
 */
#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// Aps' artillery: heavy and slow, keeps its distance and burns whatever comes close.
constexpr MachineDef kPyroPhylia = {
    .Stats = {.Speed = 8, .BackSpeed = 4, .LiftSpeed = 8, .BoostSpeed = 12, .BoostBackSpeed = 6,
              .BoostLiftSpeed = 12, .Armor = 680, .Weight = 32, .Balance = 16, .Energy = 320, .HalfWidth = 35,
              .HalfHeight = 35, .HitSize = 25, .MachineId = 3, .Faction = kAps, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kGuardBoost, 0, kStay, 12}, {kBoostFire2, kAway, kUp, 2}},
        // close, level
        {{kFire2, 0, kStay, 4}, {kFire1, 0, kStay, 1}, {kFire2, 0, kStay, 4}, {kIdle, kAway, kDown, 8},
         {kGuard, 0, kStay, 6}},
        // close, below
        {{kFire2, 0, kUp, 4}, {kIdle, 0, kUp, 4}, {kBoost, 0, kStay, 12}, {kFire2, kAway, kStay, 4},
         {kIdle, kAway, kDown, 6}},
        // middle, above
        {{kIdle, kToward, kStay, 6}, {kFire3, kAway, kStay, 1}},
        // middle, level
        {{kFire1, 0, kStay, 4}, {kIdle, kAway, kUp, 6}, {kFire3, 0, kStay, 4}, {kIdle, kAway, kDown, 6}},
        // middle, below
        {{kBoostFire2, kAway, kUp, 8}, {kIdle, 0, kStay, 4}},
        // far, above
        {{kBoostFire4, kToward, kUp, 2}, {kFire1, kAway, kUp, 4}, {kBoost, 0, kStay, 12}, {kFire2, 0, kDown, 21},
         {kFire1, kAway, kUp, 4}},
        // far, level
        {{kFire4, 0, kStay, 4}, {kIdle, kToward, kDown, 8}, {kBoostFire3, kToward, kUp, 4},
         {kFire1, kToward, kDown, 8}},
        // far, below
        {{kBoostFire1, 0, kDown, 8}, {kIdle, 0, kUp, 10}, {kGuardBoost, kToward, kUp, 3},
         {kFire1, kToward, kDown, 10}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

constexpr WeaponDef kGatringGun = {
    .NameCode = 5, .FireMode = kFireSingle, .Rows = 2, .Cols = 3, .FireLag = 30, .Ammo = 90, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 1, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{35, -8}, {35, 0}, {35, 8}},
    .Programme = {
        {{16, 1, kBox, kOwner, kStraight, 28, 0, 20, 16, 3, 26, 1}},
        {{16, 1, kBox, kOwner, kStraight, 28, 0, 20, 16, 3, 26, 1}},
        {{16, 1, kBox, kOwner, kStraight, 28, 0, 20, 16, 3, 26, 1}},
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
        {{4, 6, kBall, kRed, kStraight, 14, 0, 3, 32, 1, 46, 1},
         {8, 10, kBall, kRed, kStraight, 11, 0, 3, 32, 1, 46, 1},
         {12, 14, kBall, kRed, kStraight, 8, 0, 4, 32, 1, 46, 1},
         {16, 18, kBall, kRed, kStraight, 5, 0, 4, 32, 1, 46, 1}},
        {{4, 6, kBall, kRed, kStraight, 18, -1, 3, 32, 1, 46, 1},
         {8, 10, kBall, kRed, kStraight, 14, -1, 3, 32, 1, 46, 1},
         {12, 14, kBall, kRed, kStraight, 10, 0, 4, 32, 1, 46, 1},
         {16, 18, kBall, kRed, kStraight, 6, 0, 4, 32, 1, 46, 1}},
        {{4, 6, kBall, kRed, kStraight, 18, 1, 3, 32, 1, 46, 1},
         {8, 10, kBall, kRed, kStraight, 14, 1, 3, 32, 1, 46, 1},
         {12, 14, kBall, kRed, kStraight, 10, 0, 4, 32, 1, 46, 1},
         {16, 18, kBall, kRed, kStraight, 6, 0, 4, 32, 1, 46, 1}},
    },
};

// Seven shells in a wide fan that narrows as they speed up.
constexpr WeaponDef kSpreadBazooka = {
    .NameCode = 9, .FireMode = kFireVolley, .Rows = 1, .Cols = 7, .FireLag = 20, .Ammo = 70, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 11, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 0,
    .Muzzles = {{35, 0}, {35, 0}, {35, 0}, {35, 0}, {35, 0}, {35, 0}, {35, 0}},
    .Programme = {
        {{8, 5, kBall, kOwner, kStraight, 12, -6, 20, 12, 5, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, -3, 20, 12, 5, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, -4, 20, 12, 5, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, -2, 20, 12, 5, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, -2, 20, 12, 5, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, -1, 20, 12, 5, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, 0, 20, 12, 5, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, 0, 20, 12, 5, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, 2, 20, 12, 5, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, 1, 20, 12, 5, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, 4, 20, 12, 5, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, 2, 20, 12, 5, 24, 1}},
        {{8, 5, kBall, kOwner, kStraight, 12, 6, 20, 12, 5, 24, 1},
         {8, 5, kBall, kOwner, kStraight, 16, 3, 20, 12, 5, 24, 1}},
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
         {16, 3, kBall, kOwner, kHoming, 8, 4, 10, 44, 7, 70, 1},
         {16, 3, kBall, kOwner, kHoming, 20, 6, 40, 44, 7, 70, 1}},
        {{18, 9, kBall, kOwner, kStraight, -4, 6, 10, 0, 0, 0, 0},
         {16, 3, kBall, kOwner, kHoming, 8, 4, 10, 44, 7, 70, 1},
         {16, 3, kBall, kOwner, kHoming, 20, 6, 40, 44, 7, 70, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kPyroPhyliaMachine = MakeMachine(kPyroPhylia);
// The bound of 4 must match the extern declaration in machine_records.h, or the two declarations
// conflict and the build fails; because that header is included first, these constexpr definitions
// also get external linkage. Traced through the programmes: the gatling gun's three muzzles, at
// heights -8, 0 and 8, run the same 20-frame step. The top bazooka shell moves at SpeedY -6 for 20
// frames, then -3 for 20 more, so the fan narrows halfway. The missiles first run backwards at
// SpeedX -4 for 10 frames with CanHit 0 and no damage, then home for 10 and 40 frames at 44
// damage.
constexpr ArmsData kPyroPhyliaWeapons[4] = {MakeWeapon(kGatringGun), MakeWeapon(kFireGun), MakeWeapon(kSpreadBazooka),
                                            MakeWeapon(kMisile)};
