/*
 * Builds the PetS bomber's catalogue entry: a heavy machine with nine computer-opponent patterns
 * and four weapons, all written as constant descriptions and turned into records by MakeMachine
 * and MakeWeapon while the program compiles. Each pattern or programme row lists its steps in
 * order, and the Next or StepNext flag is 1 on every step but the last. Whatever a weapon leaves
 * out keeps the BlankWeapon values, as does any row past the last one it lists. The spike has
 * DashSpeed 0, so it moves forward without a lunge, while the Euthanasia spike has DashSpeed 20.
 */
#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// PetS' bomber: heavy and slow to climb, buries the field in grenades and missiles.
constexpr MachineDef kFlowerBomb = {
    .Stats = {.Speed = 10, .BackSpeed = 8, .LiftSpeed = 6, .BoostSpeed = 14, .BoostBackSpeed = 8,
              .BoostLiftSpeed = 10, .Armor = 680, .Weight = 32, .Balance = 16, .Energy = 280, .HalfWidth = 35,
              .HalfHeight = 35, .HitSize = 25, .MachineId = 12, .Faction = kPetS, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kGuard, kToward, kStay, 6}, {kGuard, 0, kDown, 8}, {kIdle, kAway, kUp, 6}},
        // close, level
        {{kFire3, kToward, kStay, 1}, {kGuard, 0, kStay, 6}, {kFire1, kAway, kStay, 4}, {kIdle, kAway, kStay, 6}},
        // close, below
        {{kGuard, kToward, kStay, 8}, {kIdle, kToward, kDown, 6}},
        // middle, above
        {{kFire4, 0, kDown, 1}, {kFire4, kAway, kDown, 10}},
        // middle, level
        {{kFire4, 0, kStay, 1}, {kIdle, kAway, kUp, 8}, {kIdle, kAway, kDown, 8}},
        // middle, below
        {{kFire4, kAway, kUp, 4}, {kIdle, kAway, kUp, 10}},
        // far, above
        {{kGuard, kAway, kUp, 1}, {kFire2, 0, kStay, 4}, {kFire3, 0, kStay, 4}},
        // far, level
        {{kFire2, 0, kStay, 4}, {kIdle, kToward, kUp, 8}, {kIdle, 0, kDown, 8}},
        // far, below
        {{kFire2, 0, kUp, 4}, {kIdle, kToward, kUp, 10}, {kGuardBoost, 0, kStay, 1}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

// Three widely spaced barrels in a slight spread.
constexpr WeaponDef kBarcan = {
    .NameCode = 23, .FireMode = kFireVolley, .Rows = 5, .Cols = 3, .FireLag = 30, .Ammo = 81, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 1, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{35, -25}, {35, 0}, {35, 25}},
    .Programme = {
        {{12, 1, kBox, kOwner, kStraight, 26, -1, 20, 16, 3, 36, 1}},
        {{12, 1, kBox, kOwner, kStraight, 26, 0, 20, 16, 3, 36, 1}},
        {{12, 1, kBox, kOwner, kStraight, 26, 1, 20, 16, 3, 36, 1}},
    },
};

// Six missiles that burst out in a fan, then straighten and speed up.
constexpr WeaponDef kMisile = {
    .NameCode = 4, .FireMode = kFireVolley, .Rows = 1, .Cols = 6, .FireLag = 50, .Ammo = 48, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 4, .HitSound = 3, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{35, 0}, {35, 0}, {35, 0}, {35, 0}, {35, 0}, {35, 0}},
    .Programme = {
        {{14, 7, kBall, kOwner, kStraight, 6, -6, 6, 32, 6, 50, 1},
         {14, 7, kBall, kOwner, kStraight, 16, 0, 40, 32, 6, 50, 1}},
        {{14, 7, kBall, kOwner, kStraight, 6, -4, 6, 32, 6, 50, 1},
         {14, 7, kBall, kOwner, kStraight, 16, 0, 40, 32, 6, 50, 1}},
        {{14, 7, kBall, kOwner, kStraight, 6, -2, 6, 32, 6, 50, 1},
         {14, 7, kBall, kOwner, kStraight, 16, 0, 40, 32, 6, 50, 1}},
        {{14, 7, kBall, kOwner, kStraight, 6, 2, 6, 32, 6, 50, 1},
         {14, 7, kBall, kOwner, kStraight, 16, 0, 40, 32, 6, 50, 1}},
        {{14, 7, kBall, kOwner, kStraight, 6, 4, 6, 32, 6, 50, 1},
         {14, 7, kBall, kOwner, kStraight, 16, 0, 40, 32, 6, 50, 1}},
        {{14, 7, kBall, kOwner, kStraight, 6, 6, 6, 32, 6, 50, 1},
         {14, 7, kBall, kOwner, kStraight, 16, 0, 40, 32, 6, 50, 1}},
    },
};

// A heavy ram thrust forwards and pulled back, without a lunge.
constexpr WeaponDef kSpike = {
    .NameCode = 12, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{35, 0}},
    .Programme = {
        {{6, 0, kBar, kSilver, kCarried, 15, 0, 1, 64, 8, 70, 1},
         {6, 0, kBar, kSilver, kCarried, 35, 0, 1, 64, 8, 70, 1},
         {6, 0, kBar, kSilver, kCarried, 55, 0, 1, 64, 8, 70, 1},
         {6, 0, kBar, kSilver, kCarried, 75, 0, 1, 64, 8, 70, 1},
         {6, 0, kBar, kSilver, kCarried, 90, 0, 1, 64, 8, 70, 1},
         {6, 0, kBar, kSilver, kCarried, 70, 0, 1, 64, 8, 70, 1},
         {6, 0, kBar, kSilver, kCarried, 40, 0, 1, 64, 8, 70, 1}},
    },
};

// Six grenades lobbed forwards that land in a tight ring round the target.
constexpr WeaponDef kGranade = {
    .NameCode = 22, .FireMode = kFireVolley, .Rows = 2, .Cols = 6, .FireLag = 50, .Ammo = 66, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 6, .HitSound = 3, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 5,
    .Muzzles = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    .Programme = {
        {{5, 5, kBall, kGray, kStraight, 8, -3, 10, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, 0, -20, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 30, kBall, kOwner, kStraight, 0, 0, 3, 24, 7, 30, 1},
         {40, 40, kBall, kSilver, kStraight, 0, 0, 3, 24, 7, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -3, 15, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, -20, 0, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 30, kBall, kOwner, kStraight, 0, 0, 3, 24, 7, 30, 1},
         {40, 40, kBall, kSilver, kStraight, 0, 0, 3, 24, 7, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -3, 20, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, 20, 0, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 30, kBall, kOwner, kStraight, 0, 0, 3, 24, 7, 30, 1},
         {40, 40, kBall, kSilver, kStraight, 0, 0, 3, 24, 7, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -3, 25, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, 0, 20, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 30, kBall, kOwner, kStraight, 0, 0, 3, 24, 7, 30, 1},
         {40, 40, kBall, kSilver, kStraight, 0, 0, 3, 24, 7, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -3, 30, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, 0, 0, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 30, kBall, kOwner, kStraight, 0, 0, 3, 24, 7, 30, 1},
         {40, 40, kBall, kSilver, kStraight, 0, 0, 3, 24, 7, 30, 1}},
        {{5, 5, kBall, kGray, kStraight, 8, -3, 35, 0, 0, 0, 0},
         {5, 5, kBall, kGray, kStrike, 0, 0, 1, 0, 0, 0, 0},
         {4, 4, kBall, kRed, kStraight, 0, 0, 10, 0, 0, 0, 0},
         {30, 30, kBall, kOwner, kStraight, 0, 0, 3, 24, 7, 30, 1},
         {40, 40, kBall, kSilver, kStraight, 0, 0, 3, 24, 7, 30, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kFlowerBombMachine = MakeMachine(kFlowerBomb);
// The order sets the seats: barrels, missiles, spike, grenades. Each grenade row has five steps,
// so its StepNext flags are 1, 1, 1, 1, 0. Only the two burst steps have damage and CanHit set;
// the lob, strike and red fuse steps cannot hurt. Row 0 lasts 10 + 1 + 10 + 3 + 3 = 27 frames, and
// row 5, with its 35-frame lob, lasts 52. That staggers the landings along the volley. The
// missiles copy six muzzles because Cols is 6, and each of the six rows fans out for 6 frames,
// then flies level for 40.
constexpr ArmsData kFlowerBombWeapons[4] = {MakeWeapon(kBarcan), MakeWeapon(kMisile), MakeWeapon(kSpike),
                                            MakeWeapon(kGranade)};
