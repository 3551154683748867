#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// PetS' hound: agile in height, harries with shot and bombs, finishes with tonfas.
constexpr MachineDef kFireDog = {
    .Stats = {.Speed = 12, .BackSpeed = 8, .LiftSpeed = 12, .BoostSpeed = 16, .BoostBackSpeed = 10,
              .BoostLiftSpeed = 16, .Armor = 480, .Weight = 24, .Balance = 12, .Energy = 200, .HalfWidth = 25,
              .HalfHeight = 25, .HitSize = 15, .MachineId = 13, .Faction = kPetS, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kBoost, kToward, kDown, 4}, {kFire3, kToward, kDown, 4}, {kFire1, 0, kDown, 4}},
        // close, level
        {{kFire3, kToward, kStay, 4}, {kFire1, 0, kStay, 4}, {kIdle, kToward, kUp, 4}, {kBoostFire3, 0, kStay, 4}},
        // close, below
        {{kBoost, 0, kUp, 4}},
        // middle, above
        {{kBoost, kAway, kDown, 8}, {kGuardBoost, 0, kDown, 1}},
        // middle, level
        {{kFire2, 0, kStay, 2}, {kBoost, kToward, kStay, 8}, {kFire1, kToward, kStay, 4}},
        // middle, below
        {{kIdle, kAway, kStay, 12}},
        // far, above
        {{kFire1, kAway, kDown, 14}},
        // far, level
        {{kFire4, 0, kStay, 4}, {kBoost, kToward, kUp, 6}, {kBoostFire2, kToward, kStay, 4},
         {kFire1, kToward, kDown, 2}},
        // far, below
        {{kFire3, 0, kUp, 11}, {kBoost, kToward, kStay, 1}, {kGuardBoost, kAway, kUp, 8},
         {kBoostFire4, kAway, kUp, 9}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

// Five pellets in a tight fan, plenty of shells.
constexpr WeaponDef kShotGun = {
    .NameCode = 19, .FireMode = kFireVolley, .Rows = 2, .Cols = 5, .FireLag = 30, .Ammo = 170, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 7, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{25, 0}, {25, 0}, {25, 0}, {25, 0}, {25, 0}},
    .Programme = {
        {{6, 3, kBox, kOwner, kStraight, 14, -3, 58, 16, 4, 20, 1}},
        {{6, 3, kBox, kOwner, kStraight, 14, -1, 58, 16, 4, 20, 1}},
        {{6, 3, kBox, kOwner, kStraight, 14, 0, 58, 16, 4, 20, 1}},
        {{6, 3, kBox, kOwner, kStraight, 14, 1, 58, 16, 4, 20, 1}},
        {{6, 3, kBox, kOwner, kStraight, 14, 3, 58, 16, 4, 20, 1}},
    },
};

// A bomb thrown in an arc that bursts where it comes down.
constexpr WeaponDef kPineappleBomb = {
    .NameCode = 28, .FireMode = kFireSingle, .Rows = 4, .Cols = 1, .FireLag = 50, .Ammo = 20, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 3, .HitSound = 3, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 0,
    .Muzzles = {{25, 0}},
    .Programme = {
        {{6, 6, kBall, kLime, kStraight, 10, -6, 6, 0, 0, 0, 0},
         {6, 6, kBall, kLime, kStraight, 10, -2, 6, 0, 0, 0, 0},
         {6, 6, kBall, kLime, kStraight, 10, 2, 6, 0, 0, 0, 0},
         {6, 6, kBall, kLime, kStraight, 10, 6, 6, 0, 0, 0, 0},
         {26, 28, kBall, kRed, kStraight, 0, 0, 3, 48, 6, 70, 1},
         {38, 38, kBall, kOwner, kStraight, 0, 0, 3, 48, 6, 70, 1},
         {38, 38, kBall, kSilver, kStraight, 0, 0, 3, 48, 6, 70, 1}},
    },
};

// The tonfa swung round and back again.
constexpr WeaponDef kTonfer = {
    .NameCode = 18, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 60, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 14, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{25, -10}},
    .Programme = {
        {{5, 30, kBar, kSilver, kCarried, 10, -35, 1, 48, 5, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 25, -25, 1, 48, 5, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 35, -10, 1, 48, 5, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 40, 5, 1, 48, 5, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 35, 20, 1, 48, 5, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 25, 30, 1, 48, 5, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 15, 35, 1, 48, 5, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 25, 20, 1, 48, 5, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 35, 0, 1, 48, 5, 70, 1}},
    },
};

// Four rockets that spread a little, then race ahead.
constexpr WeaponDef kRocket = {
    .NameCode = 7, .FireMode = kFireVolley, .Rows = 2, .Cols = 4, .FireLag = 40, .Ammo = 60, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 6, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{25, -20}, {25, -10}, {25, 10}, {25, 20}},
    .Programme = {
        {{8, 3, kBox, kOwner, kStraight, 6, -2, 4, 20, 5, 26, 1},
         {12, 3, kBox, kOwner, kStraight, 18, 0, 36, 20, 5, 26, 1}},
        {{8, 3, kBox, kOwner, kStraight, 6, -1, 4, 20, 5, 26, 1},
         {12, 3, kBox, kOwner, kStraight, 18, 0, 36, 20, 5, 26, 1}},
        {{8, 3, kBox, kOwner, kStraight, 6, 1, 4, 20, 5, 26, 1},
         {12, 3, kBox, kOwner, kStraight, 18, 0, 36, 20, 5, 26, 1}},
        {{8, 3, kBox, kOwner, kStraight, 6, 2, 4, 20, 5, 26, 1},
         {12, 3, kBox, kOwner, kStraight, 18, 0, 36, 20, 5, 26, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kFireDogMachine = MakeMachine(kFireDog);
constexpr ArmsData kFireDogWeapons[4] = {MakeWeapon(kShotGun), MakeWeapon(kPineappleBomb), MakeWeapon(kTonfer),
                                         MakeWeapon(kRocket)};
