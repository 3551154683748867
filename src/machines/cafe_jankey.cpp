#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// PetS' skirmisher: light and nimble, sprays bullets and keeps away.
constexpr MachineDef kCafeJankey = {
    .Stats = {.Speed = 12, .BackSpeed = 8, .LiftSpeed = 10, .BoostSpeed = 16, .BoostBackSpeed = 10,
              .BoostLiftSpeed = 14, .Armor = 400, .Weight = 20, .Balance = 14, .Energy = 240, .HalfWidth = 20,
              .HalfHeight = 20, .HitSize = 10, .MachineId = 8, .Faction = kPetS, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kBoostFire3, kToward, kDown, 2}, {kBoostFire3, kAway, kUp, 8}, {kFire1, kAway, kDown, 11},
         {kFire1, 0, kStay, 4}},
        // close, level
        {{kFire3, kToward, kStay, 4}, {kFire3, kAway, kUp, 8}, {kFire1, kAway, kStay, 4}},
        // close, below
        {{kBoostFire4, kAway, kUp, 6}, {kIdle, kAway, kUp, 7}, {kBoostFire2, 0, kStay, 12}},
        // middle, above
        {{kFire1, 0, kDown, 4}, {kBoost, kAway, kDown, 6}, {kFire1, 0, kDown, 4}, {kIdle, kAway, kDown, 4}},
        // middle, level
        {{kFire4, 0, kStay, 4}, {kIdle, 0, kStay, 10}, {kBoostFire1, kAway, kUp, 4}, {kBoost, kAway, kStay, 4},
         {kFire2, kToward, kStay, 3}},
        // middle, below
        {{kBoost, 0, kUp, 4}, {kFire3, 0, kDown, 5}, {kFire1, 0, kUp, 1}, {kFire2, kAway, kUp, 4},
         {kFire3, kAway, kDown, 7}},
        // far, above
        {{kGuardBoost, kToward, kStay, 7}, {kFire3, 0, kStay, 9}},
        // far, level
        {{kBoostFire4, 0, kStay, 4}, {kIdle, 0, kStay, 10}, {kFire2, kToward, kUp, 4}, {kBoost, kToward, kDown, 6}},
        // far, below
        {{kBoostFire1, kAway, kUp, 2}, {kIdle, kToward, kUp, 8}, {kBoostFire1, kAway, kDown, 10},
         {kBoostFire4, kAway, kStay, 13}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

// A burst from three barrels: light, fast and short-lived.
constexpr WeaponDef kBarcan = {
    .NameCode = 23, .FireMode = kFireVolley, .Rows = 4, .Cols = 3, .FireLag = 30, .Ammo = 150, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 1, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{20, -15}, {20, 0}, {20, 15}},
    .Programme = {
        {{10, 4, kBox, kOwner, kStraight, 30, -1, 15, 4, 2, 16, 1}},
        {{10, 4, kBox, kOwner, kStraight, 30, 0, 15, 4, 2, 16, 1}},
        {{10, 4, kBox, kOwner, kStraight, 30, 1, 15, 4, 2, 16, 1}},
    },
};

// A pod of five: one rocket from the muzzle flies straight, four from the
// body fan out; all pick up speed.
constexpr WeaponDef kRocket = {
    .NameCode = 7, .FireMode = kFireVolley, .Rows = 2, .Cols = 5, .FireLag = 40, .Ammo = 80, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 4, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{20, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    .Programme = {
        {{12, 4, kBox, kOwner, kStraight, 6, 0, 4, 20, 3, 36, 1},
         {14, 4, kBox, kOwner, kStraight, 12, 0, 8, 20, 3, 36, 1},
         {16, 5, kBox, kOwner, kStraight, 22, 0, 30, 20, 3, 36, 1}},
        {{12, 4, kBox, kOwner, kStraight, 6, -4, 4, 20, 3, 36, 1},
         {14, 4, kBox, kOwner, kStraight, 12, -2, 8, 20, 3, 36, 1},
         {16, 5, kBox, kOwner, kStraight, 22, -1, 30, 20, 3, 36, 1}},
        {{12, 4, kBox, kOwner, kStraight, 6, -2, 4, 20, 3, 36, 1},
         {14, 4, kBox, kOwner, kStraight, 12, -1, 8, 20, 3, 36, 1},
         {16, 5, kBox, kOwner, kStraight, 22, 0, 30, 20, 3, 36, 1}},
        {{12, 4, kBox, kOwner, kStraight, 6, 2, 4, 20, 3, 36, 1},
         {14, 4, kBox, kOwner, kStraight, 12, 1, 8, 20, 3, 36, 1},
         {16, 5, kBox, kOwner, kStraight, 22, 0, 30, 20, 3, 36, 1}},
        {{12, 4, kBox, kOwner, kStraight, 6, 4, 4, 20, 3, 36, 1},
         {14, 4, kBox, kOwner, kStraight, 12, 2, 8, 20, 3, 36, 1},
         {16, 5, kBox, kOwner, kStraight, 22, 1, 30, 20, 3, 36, 1}},
    },
};

// An upward slash, from below the machine to above it; the last frame is the
// blade's recovery and cannot hit.
constexpr WeaponDef kIronRipper = {
    .NameCode = 24, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 12, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{20, 0}},
    .Programme = {
        {{4, 30, kBar, kSilver, kCarried, 10, 40, 1, 40, 7, 60, 1},
         {4, 30, kBar, kSilver, kCarried, 30, 35, 1, 40, 7, 60, 1},
         {4, 30, kBar, kSilver, kCarried, 50, 25, 1, 40, 7, 60, 1},
         {4, 30, kBar, kSilver, kCarried, 65, 10, 1, 40, 7, 60, 1},
         {4, 30, kBar, kSilver, kCarried, 70, -5, 1, 40, 7, 60, 1},
         {4, 30, kBar, kSilver, kCarried, 60, -20, 1, 40, 7, 60, 1},
         {4, 30, kBar, kSilver, kCarried, 45, -30, 1, 40, 7, 60, 1},
         {4, 30, kBar, kSilver, kCarried, 25, -40, 1, 40, 7, 60, 1},
         {0, 0, kBox, kSilver, kStraight, 0, 0, 1, 0, 0, 0, 0}},
    },
};

// A short, cheap beam.
constexpr WeaponDef kLazer = {
    .NameCode = 20, .FireMode = kFireEnergy, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 100,
    .DashSpeed = 0, .SoundCode = 8, .HitSound = 1, .HideOnHit = 0, .DisarmOnHit = 0, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{20, 0}},
    .Programme = {
        {{2, 0, kBar, kWhite, kCarried, 10, 0, 4, 0, 0, 0, 0},
         {2, 0, kBar, kWhite, kCarried, 60, 0, 3, 0, 0, 0, 0},
         {4, 0, kBar, kOwner, kCarried, 600, 0, 14, 8, -1, 0, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kCafeJankeyMachine = MakeMachine(kCafeJankey);
constexpr ArmsData kCafeJankeyWeapons[4] = {MakeWeapon(kBarcan), MakeWeapon(kRocket), MakeWeapon(kIronRipper),
                                            MakeWeapon(kLazer)};
