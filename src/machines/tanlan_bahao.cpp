/*
 * Holds PetS' fortress machine and its four weapons as constant descriptions, and ends by building
 * the records that machine_records.h declares. The nine computer patterns follow the same order as
 * the other machines: close, middle and far distance, each split into above, level and below. Each
 * weapon description lists its fire settings, muzzle offsets and programme steps in the listed
 * columns. Including machine_records.h before the definitions gives the two constexpr records at
 * the end external linkage, which the catalogue table relies on.
 */
#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// PetS' fortress: slow and thick-skinned, a wall of shot and cannon fire.
constexpr MachineDef kTanlanBahao = {
    .Stats = {.Speed = 8, .BackSpeed = 4, .LiftSpeed = 6, .BoostSpeed = 12, .BoostBackSpeed = 6,
              .BoostLiftSpeed = 10, .Armor = 720, .Weight = 32, .Balance = 18, .Energy = 320, .HalfWidth = 35,
              .HalfHeight = 35, .HitSize = 25, .MachineId = 5, .Faction = kPetS, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kFire1, 0, kDown, 12}, {kIdle, kAway, kDown, 12}},
        // close, level
        {{kFire3, 0, kStay, 6}, {kBoostFire2, 0, kStay, 6}, {kFire1, kToward, kUp, 6}, {kIdle, 0, kDown, 12},
         {kFire1, kToward, kUp, 6}},
        // close, below
        {{kIdle, 0, kUp, 4}, {kIdle, kAway, kUp, 8}, {kFire3, 0, kStay, 1}},
        // middle, above
        {{kBoostFire2, kAway, kStay, 1}, {kIdle, kToward, kUp, 3}},
        // middle, level
        {{kFire2, 0, kUp, 6}, {kFire1, kToward, kDown, 11}, {kFire2, 0, kUp, 6}},
        // middle, below
        {{kIdle, kToward, kUp, 6}, {kFire2, 0, kUp, 4}, {kFire1, 0, kDown, 5}},
        // far, above
        {{kBoost, 0, kUp, 1}, {kBoostFire2, kToward, kStay, 6}, {kIdle, kToward, kStay, 10}},
        // far, level
        {{kIdle, 0, kUp, 8}, {kIdle, kToward, kUp, 8}},
        // far, below
        {{kFire2, kAway, kDown, 10}, {kFire4, 0, kDown, 7}, {kFire4, 0, kStay, 5}, {kBoostFire3, kAway, kUp, 19},
         {kFire2, kAway, kUp, 5}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

// Three heavy balls side by side.
constexpr WeaponDef kCannon = {
    .NameCode = 14, .FireMode = kFireVolley, .Rows = 3, .Cols = 3, .FireLag = 40, .Ammo = 45, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 2, .HitSound = 2, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{35, -30}, {35, 0}, {35, 30}},
    .Programme = {
        {{10, 6, kBall, kOwner, kStraight, 18, -1, 40, 32, 7, 50, 1}},
        {{10, 6, kBall, kOwner, kStraight, 18, 0, 40, 32, 7, 50, 1}},
        {{10, 6, kBall, kOwner, kStraight, 18, 1, 40, 32, 7, 50, 1}},
    },
};

// A wide, short-lived spray.
constexpr WeaponDef kShotGun = {
    .NameCode = 19, .FireMode = kFireVolley, .Rows = 2, .Cols = 5, .FireLag = 40, .Ammo = 80, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 2, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{35, 0}, {35, 0}, {35, 0}, {35, 0}, {35, 0}},
    .Programme = {
        {{2, 3, kBox, kOwner, kStraight, 16, -6, 30, 16, 2, 30, 1}},
        {{2, 3, kBox, kOwner, kStraight, 16, -3, 30, 16, 2, 30, 1}},
        {{2, 3, kBox, kOwner, kStraight, 16, 0, 30, 16, 2, 30, 1}},
        {{2, 3, kBox, kOwner, kStraight, 16, 3, 30, 16, 2, 30, 1}},
        {{2, 3, kBox, kOwner, kStraight, 16, 6, 30, 16, 2, 30, 1}},
    },
};

// An iron ball on a chain: thrown out, slowing, then hauled back.
constexpr WeaponDef kChainBall = {
    .NameCode = 16, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{20, 10, kBall, kSilver, kTethered, 24, 0, 6, 60, 8, 50, 1},
         {20, 10, kBall, kSilver, kTethered, 10, 0, 20, 60, 8, 50, 1},
         {20, 10, kBall, kSilver, kReturn, 16, 8, 200, 60, 8, 50, 1}},
    },
};

// Five missiles from the back that fan out, turn forwards and speed up, then
// burn out harmlessly.
constexpr WeaponDef kMisile = {
    .NameCode = 4, .FireMode = kFireVolley, .Rows = 1, .Cols = 5, .FireLag = 50, .Ammo = 70, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 4, .HitSound = 3, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{-40, -50}, {-50, -40}, {-55, 0}, {-50, 40}, {-40, 50}},
    .Programme = {
        {{14, 7, kBall, kOwner, kStraight, -2, -4, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 4, -2, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 12, 2, 12, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 20, 0, 30, 40, 8, 30, 1},
         {6, 3, kBall, kGray, kStraight, 20, 0, 36, 0, 0, 0, 0}},
        {{14, 7, kBall, kOwner, kStraight, -2, -2, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 4, -1, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 12, 1, 12, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 20, 0, 30, 40, 8, 30, 1},
         {6, 3, kBall, kGray, kStraight, 20, 0, 36, 0, 0, 0, 0}},
        {{14, 7, kBall, kOwner, kStraight, -2, 0, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 4, 0, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 12, 0, 12, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 20, 0, 30, 40, 8, 30, 1},
         {6, 3, kBall, kGray, kStraight, 20, 0, 36, 0, 0, 0, 0}},
        {{14, 7, kBall, kOwner, kStraight, -2, 2, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 4, 1, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 12, -1, 12, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 20, 0, 30, 40, 8, 30, 1},
         {6, 3, kBall, kGray, kStraight, 20, 0, 36, 0, 0, 0, 0}},
        {{14, 7, kBall, kOwner, kStraight, -2, 4, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 4, 2, 8, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 12, -2, 12, 40, 8, 30, 1},
         {14, 7, kBall, kOwner, kStraight, 20, 0, 30, 40, 8, 30, 1},
         {6, 3, kBall, kGray, kStraight, 20, 0, 36, 0, 0, 0, 0}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kTanlanBahaoMachine = MakeMachine(kTanlanBahao);
// The array must keep 4 entries to agree with the declaration in machine_records.h. Traced through
// the programmes: the outer cannon balls leave at heights -30 and 30 with SpeedY -1 and 1, so the
// three spread apart over their 40 frames. The chain ball's two tethered steps last 6 and 20
// frames before the 200-frame return step. Each missile flies 8, 8, 12 and 30 frames, which is 58
// frames, dealing 40 damage, then a small gray step of 36 frames with no damage and CanHit 0 ends
// its flight.
constexpr ArmsData kTanlanBahaoWeapons[4] = {MakeWeapon(kCannon), MakeWeapon(kShotGun), MakeWeapon(kChainBall),
                                             MakeWeapon(kMisile)};
