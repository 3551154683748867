#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// PetS' street brawler: wades in with tonfas and acid, a rifle to cover the approach.
constexpr MachineDef kDoFu = {
    .Stats = {.Speed = 12, .BackSpeed = 8, .LiftSpeed = 8, .BoostSpeed = 16, .BoostBackSpeed = 10,
              .BoostLiftSpeed = 12, .Armor = 560, .Weight = 24, .Balance = 16, .Energy = 200, .HalfWidth = 25,
              .HalfHeight = 25, .HitSize = 15, .MachineId = 6, .Faction = kPetS, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kBoostFire3, 0, kDown, 6}, {kFire3, kToward, kDown, 4}, {kFire2, kAway, kStay, 4}},
        // close, level
        {{kFire3, kToward, kUp, 6}, {kIdle, kToward, kUp, 6}, {kFire3, kToward, kDown, 6},
         {kIdle, kToward, kDown, 12}, {kFire3, kToward, kDown, 6}, {kIdle, kToward, kUp, 6}, {kFire2, 0, kUp, 4}},
        // close, below
        {{kIdle, kToward, kUp, 6}, {kFire3, kToward, kStay, 4}, {kBoostFire4, kAway, kStay, 9}, {kFire2, 0, kUp, 4}},
        // middle, above
        {{kBoostFire4, kToward, kDown, 11}, {kFire2, kToward, kDown, 4}, {kIdle, 0, kDown, 12}},
        // middle, level
        {{kBoost, kToward, kUp, 6}, {kFire1, kToward, kDown, 6}, {kBoost, kToward, kDown, 6},
         {kFire1, kToward, kUp, 6}},
        // middle, below
        {{kBoostFire3, kToward, kUp, 6}, {kBoostFire4, kToward, kStay, 3}, {kGuard, kToward, kUp, 4}},
        // far, above
        {{kFire4, 0, kDown, 4}, {kFire2, kToward, kUp, 1}, {kBoost, kToward, kDown, 10}},
        // far, level
        {{kFire1, kToward, kUp, 4}, {kFire1, kToward, kDown, 8}, {kFire4, 0, kUp, 4}},
        // far, below
        {{kFire4, kAway, kDown, 4}, {kBoostFire1, kToward, kUp, 15}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

constexpr WeaponDef kAsultRifle = {
    .NameCode = 11, .FireMode = kFireSingle, .Rows = 4, .Cols = 1, .FireLag = 40, .Ammo = 40, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 2, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{25, 0}},
    .Programme = {
        {{24, 5, kBox, kOwner, kStraight, 20, 0, 60, 24, 5, 50, 1}},
    },
};

// A cloud of acid that swells and slows; it reaches only a little way.
constexpr WeaponDef kAcidGas = {
    .NameCode = 17, .FireMode = kFireSingle, .Rows = 3, .Cols = 1, .FireLag = 30, .Ammo = 24, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 10, .HitSound = 4, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 0,
    .Muzzles = {{25, 0}},
    .Programme = {
        {{10, 10, kBall, kLime, kStraight, 12, 0, 3, 32, 2, 40, 1},
         {16, 14, kBall, kLime, kStraight, 9, 0, 3, 32, 2, 40, 1},
         {22, 18, kBall, kLime, kStraight, 6, 0, 4, 32, 2, 40, 1},
         {26, 22, kBall, kLime, kStraight, 4, 0, 4, 32, 2, 40, 1},
         {30, 26, kBall, kLime, kStraight, 2, 0, 4, 32, 2, 40, 1}},
    },
};

// A tonfa spun round in front of the machine.
constexpr WeaponDef kTonfer = {
    .NameCode = 18, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 60, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 14, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{25, -10}},
    .Programme = {
        {{5, 30, kBar, kSilver, kCarried, 10, -35, 1, 48, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 25, -25, 1, 48, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 35, -10, 1, 48, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 40, 5, 1, 48, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 30, 20, 1, 48, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 20, 30, 1, 48, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 10, 35, 1, 48, 8, 70, 1}},
    },
};

// Three shells that leave slowly, then fan out at speed.
constexpr WeaponDef kSpreadBazooka = {
    .NameCode = 9, .FireMode = kFireVolley, .Rows = 2, .Cols = 3, .FireLag = 50, .Ammo = 54, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 6, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{25, -10}, {25, 0}, {25, 10}},
    .Programme = {
        {{10, 4, kBall, kOwner, kStraight, 6, 0, 4, 24, 6, 50, 1},
         {10, 4, kBall, kOwner, kStraight, 16, -3, 36, 24, 6, 50, 1}},
        {{10, 4, kBall, kOwner, kStraight, 6, 0, 4, 24, 6, 50, 1},
         {10, 4, kBall, kOwner, kStraight, 16, 0, 36, 24, 6, 50, 1}},
        {{10, 4, kBall, kOwner, kStraight, 6, 0, 4, 24, 6, 50, 1},
         {10, 4, kBall, kOwner, kStraight, 16, 3, 36, 24, 6, 50, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kDoFuMachine = MakeMachine(kDoFu);
constexpr ArmsData kDoFuWeapons[4] = {MakeWeapon(kAsultRifle), MakeWeapon(kAcidGas), MakeWeapon(kTonfer),
                                      MakeWeapon(kSpreadBazooka)};
