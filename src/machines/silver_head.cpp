#include "machines/catalogue_defs.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// The third force's only machine. Nobody fights against it, so it has no
// patterns for the computer to play.
constexpr MachineDef kSilverHead = {
    .Stats = {.Speed = 12, .BackSpeed = 8, .LiftSpeed = 10, .BoostSpeed = 16, .BoostBackSpeed = 10,
              .BoostLiftSpeed = 14, .Armor = 540, .Weight = 28, .Balance = 14, .Energy = 320, .HalfWidth = 30,
              .HalfHeight = 30, .HitSize = 20, .MachineId = 10, .Faction = kThirdForce, .CpuPatterns = {}},
    .Patterns = {},
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

// Up to eight light rounds in flight.
constexpr WeaponDef kMachineGun = {
    .NameCode = 2, .FireMode = kFireSingle, .Rows = 8, .Cols = 1, .FireLag = 30, .Ammo = 120, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 1, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{16, 2, kBox, kOwner, kStraight, 24, 0, 30, 8, 4, 28, 1}},
    },
};

// A ball on a chain, thrown out and hauled back; the second link has no
// throw of its own.
constexpr WeaponDef kChainBall = {
    .NameCode = 16, .FireMode = kFireSingle, .Rows = 1, .Cols = 2, .FireLag = 60, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 0,
    .Muzzles = {{30, 0}, {0, 0}},
    .Programme = {
        {{12, 12, kBall, kSilver, kTethered, 12, 0, 20, 36, 6, 50, 1},
         {12, 12, kBall, kSilver, kReturn, 14, 8, 200, 36, 6, 50, 1}},
    },
};

// A wide sweep from above to below, no lunge.
constexpr WeaponDef kMiddleRipper = {
    .NameCode = 29, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 60, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 3, .HitSound = 2, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{5, 30, kBar, kSilver, kCarried, 20, -45, 1, 56, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 40, -35, 1, 56, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 55, -20, 1, 56, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 65, -5, 1, 56, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 65, 10, 1, 56, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 55, 25, 1, 56, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 40, 35, 1, 56, 8, 70, 1},
         {5, 30, kBar, kSilver, kCarried, 20, 45, 1, 56, 8, 70, 1}},
    },
};

// The long beam at its most expensive.
constexpr WeaponDef kLazer = {
    .NameCode = 20, .FireMode = kFireEnergy, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 180,
    .DashSpeed = 0, .SoundCode = 8, .HitSound = 1, .HideOnHit = 0, .DisarmOnHit = 0, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{2, 0, kBar, kWhite, kCarried, 10, 0, 2, 0, 0, 0, 0},
         {2, 0, kBar, kWhite, kCarried, 40, 0, 4, 0, 0, 0, 0},
         {4, 0, kBar, kOwner, kCarried, 300, 0, 2, 8, 2, 6, 1},
         {8, 0, kBar, kOwner, kCarried, 795, 0, 14, 8, 2, 6, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kSilverHeadMachine = MakeMachine(kSilverHead);
constexpr ArmsData kSilverHeadWeapons[4] = {MakeWeapon(kMachineGun), MakeWeapon(kChainBall), MakeWeapon(kMiddleRipper),
                                            MakeWeapon(kLazer)};
