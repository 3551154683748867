#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// Aps' heavy trooper: a gatling and rockets for range, a charged ripper up close.
constexpr MachineDef kBigMaple = {
    .Stats = {.Speed = 10, .BackSpeed = 6, .LiftSpeed = 8, .BoostSpeed = 14, .BoostBackSpeed = 8,
              .BoostLiftSpeed = 12, .Armor = 560, .Weight = 28, .Balance = 16, .Energy = 280, .HalfWidth = 30,
              .HalfHeight = 30, .HitSize = 20, .MachineId = 2, .Faction = kAps, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kBoost, kToward, kDown, 6}, {kBoostFire1, 0, kDown, 2}},
        // close, level
        {{kFire3, kToward, kStay, 21}, {kIdle, kToward, kDown, 2}, {kGuard, 0, kStay, 8}},
        // close, below
        {{kGuardBoost, kToward, kUp, 1}, {kFire3, kToward, kUp, 21}, {kFire4, 0, kUp, 1}},
        // middle, above
        {{kIdle, 0, kDown, 4}, {kFire1, 0, kUp, 4}, {kIdle, 0, kDown, 5}, {kBoostFire1, 0, kDown, 4},
         {kFire4, kAway, kStay, 2}},
        // middle, level
        {{kIdle, kAway, kStay, 1}, {kFire2, kAway, kStay, 6}, {kFire1, 0, kUp, 4}, {kFire1, 0, kDown, 4}},
        // middle, below
        {{kGuard, 0, kUp, 4}, {kFire4, 0, kUp, 4}, {kFire4, 0, kUp, 5}, {kFire2, 0, kUp, 1},
         {kBoostFire2, kAway, kDown, 4}, {kFire4, kAway, kUp, 12}, {kFire1, 0, kUp, 4}},
        // far, above
        {{kGuard, 0, kDown, 7}, {kFire4, kAway, kStay, 8}},
        // far, level
        {{kFire4, kToward, kStay, 4}, {kIdle, kToward, kUp, 6}, {kFire1, kToward, kStay, 4},
         {kIdle, kToward, kDown, 6}},
        // far, below
        {{kGuard, kToward, kUp, 4}, {kGuardBoost, 0, kUp, 8}, {kFire2, kToward, kUp, 9}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

// Three barrels, one after another.
constexpr WeaponDef kGatringGun = {
    .NameCode = 5, .FireMode = kFireSingle, .Rows = 2, .Cols = 3, .FireLag = 40, .Ammo = 80, .EnergyCost = 0, .DashSpeed = 0,
    .SoundCode = 1, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1, .RandomRows = 0,
    .Muzzles = {{30, -6}, {30, 0}, {30, 6}},
    .Programme = {
        {{12, 2, kBox, kOwner, kStraight, 26, 0, 24, 12, 5, 14, 1}},
        {{12, 2, kBox, kOwner, kStraight, 26, 0, 24, 12, 5, 14, 1}},
        {{12, 2, kBox, kOwner, kStraight, 26, 0, 24, 12, 5, 14, 1}},
    },
};

// A ground runner: leaves slowly, hunts the target's height, then runs on.
constexpr WeaponDef kJibasiri = {
    .NameCode = 6, .FireMode = kFireSingle, .Rows = 3, .Cols = 1, .FireLag = 50, .Ammo = 36, .EnergyCost = 0, .DashSpeed = 0,
    .SoundCode = 5, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 0, .RandomRows = 0,
    .Muzzles = {{28, 0}},
    .Programme = {
        {{16, 6, kBox, kOwner, kStraight, 8, 0, 8, 36, 6, 50, 1},
         {16, 6, kBox, kOwner, kHoming, 14, 4, 50, 36, 6, 50, 1},
         {16, 6, kBox, kOwner, kStraight, 16, 0, 40, 36, 6, 50, 1}},
    },
};

// Hold to raise the blade; released early it sweeps the front, after a full
// charge it sweeps longer and hits three times as hard.
constexpr WeaponDef kHeavyRipper = {
    .NameCode = 8, .FireMode = kFireCharge, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 20, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{4, 30, kBar, kSilver, kCarriedRow, 5, -50, 256, 60, 6, 60, 1},
         {4, 30, kBar, kSilver, kCarriedRow, 10, -50, 1, 60, 6, 60, 1},
         {4, 30, kBar, kSilver, kCarriedRow, 35, -40, 1, 60, 6, 60, 1},
         {4, 30, kBar, kSilver, kCarriedRow, 55, -25, 1, 60, 6, 60, 1},
         {4, 30, kBar, kSilver, kCarriedRow, 70, -10, 1, 60, 6, 60, 1},
         {4, 30, kBar, kSilver, kCarriedRow, 75, 5, 1, 60, 6, 60, 1},
         {4, 30, kBar, kSilver, kCarriedRow, 65, 20, 1, 60, 6, 60, 1},
         {4, 30, kBar, kSilver, kCarriedRow, 45, 35, 1, 60, 6, 60, 1},
         {4, 30, kBar, kSilver, kCarriedRow, 20, 45, 1, 60, 6, 60, 1}},
        {{6, 30, kBar, kSilver, kCarriedRow, 5, -60, 1, 60, 6, 60, 1},
         {6, 30, kBar, kSilver, kCarriedRow, 15, -60, 1, 180, 6, 70, 1},
         {6, 30, kBar, kSilver, kCarriedRow, 45, -50, 1, 180, 6, 70, 1},
         {6, 30, kBar, kSilver, kCarriedRow, 70, -30, 1, 180, 6, 70, 1},
         {6, 30, kBar, kSilver, kCarriedRow, 90, -10, 1, 180, 6, 70, 1},
         {6, 30, kBar, kSilver, kCarriedRow, 95, 10, 1, 180, 6, 70, 1},
         {6, 30, kBar, kSilver, kCarriedRow, 80, 30, 1, 180, 6, 70, 1},
         {6, 30, kBar, kSilver, kCarriedRow, 55, 45, 1, 180, 6, 70, 1},
         {6, 30, kBar, kSilver, kCarriedRow, 25, 55, 1, 180, 6, 70, 1}},
        // a charge never picks this row
        {{0, 0, kBox, kOwner, kStraight, 0, 0, 1, 0, 0, 0, 0}},
    },
};

// Four rockets that spread as they leave and pick up speed.
constexpr WeaponDef kRocket = {
    .NameCode = 7, .FireMode = kFireVolley, .Rows = 2, .Cols = 4, .FireLag = 50, .Ammo = 80, .EnergyCost = 0, .DashSpeed = 0,
    .SoundCode = 6, .HitSound = 3, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1, .RandomRows = 0,
    .Muzzles = {{25, -35}, {25, -25}, {25, 25}, {25, 35}},
    .Programme = {
        {{12, 3, kBox, kOwner, kStraight, 4, -2, 5, 32, 8, 50, 1},
         {14, 3, kBox, kOwner, kStraight, 8, 0, 5, 32, 8, 50, 1},
         {18, 4, kBox, kOwner, kStraight, 14, 1, 10, 32, 8, 50, 1},
         {18, 4, kBox, kOwner, kStraight, 22, 0, 38, 32, 8, 50, 1}},
        {{12, 3, kBox, kOwner, kStraight, 4, -1, 5, 32, 8, 50, 1},
         {14, 3, kBox, kOwner, kStraight, 8, 0, 5, 32, 8, 50, 1},
         {18, 4, kBox, kOwner, kStraight, 14, 1, 10, 32, 8, 50, 1},
         {18, 4, kBox, kOwner, kStraight, 22, 0, 38, 32, 8, 50, 1}},
        {{12, 3, kBox, kOwner, kStraight, 4, 1, 5, 32, 8, 50, 1},
         {14, 3, kBox, kOwner, kStraight, 8, 0, 5, 32, 8, 50, 1},
         {18, 4, kBox, kOwner, kStraight, 14, -1, 10, 32, 8, 50, 1},
         {18, 4, kBox, kOwner, kStraight, 22, 0, 38, 32, 8, 50, 1}},
        {{12, 3, kBox, kOwner, kStraight, 4, 2, 5, 32, 8, 50, 1},
         {14, 3, kBox, kOwner, kStraight, 8, 0, 5, 32, 8, 50, 1},
         {18, 4, kBox, kOwner, kStraight, 14, -1, 10, 32, 8, 50, 1},
         {18, 4, kBox, kOwner, kStraight, 22, 0, 38, 32, 8, 50, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kBigMapleMachine = MakeMachine(kBigMaple);
constexpr ArmsData kBigMapleWeapons[4] = {MakeWeapon(kGatringGun), MakeWeapon(kJibasiri), MakeWeapon(kHeavyRipper),
                                          MakeWeapon(kRocket)};
