#include "machines/catalogue_defs.h"
#include "machines/fire_mosquito.h"
#include "machines/machine_records.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
namespace {

// Aps' hornet (BuzzBee): light and steady, darts in and out, stings with a swarm.
constexpr MachineDef kBuzzBee = {
    .Stats = {.Speed = 12, .BackSpeed = 8, .LiftSpeed = 12, .BoostSpeed = 16, .BoostBackSpeed = 10,
              .BoostLiftSpeed = 16, .Armor = 460, .Weight = 20, .Balance = 18, .Energy = 280, .HalfWidth = 20,
              .HalfHeight = 20, .HitSize = 10, .MachineId = 11, .Faction = kAps, .CpuPatterns = {}},
    .Patterns = {
        // close, above
        {{kIdle, kToward, kStay, 1}},
        // close, level
        {{kFire3, 0, kStay, 4}, {kGuardBoost, 0, kUp, 12}, {kBoost, kAway, kUp, 6}, {kBoost, kAway, kDown, 6},
         {kFire1, 0, kStay, 4}},
        // close, below
        {{kBoostFire3, kAway, kUp, 1}, {kGuardBoost, kToward, kDown, 8}, {kFire1, kAway, kStay, 4}},
        // middle, above
        {{kBoostFire3, kToward, kDown, 2}, {kFire4, 0, kDown, 12}, {kBoost, kAway, kDown, 6}, {kFire1, 0, kStay, 4}},
        // middle, level: loose the swarm and dodge
        {{kFire4, 0, kStay, 4}, {kBoostFire1, kAway, kUp, 4}, {kBoost, kAway, kDown, 6}, {kFire1, 0, kStay, 4}},
        // middle, below
        {{kFire3, kToward, kUp, 4}, {kFire1, kToward, kUp, 6}, {kFire1, 0, kStay, 4}},
        // far, above
        {{kBoost, kToward, kDown, 8}, {kFire2, 0, kUp, 4}},
        // far, level
        {{kFire4, 0, kStay, 4}, {kBoost, kToward, kUp, 8}, {kFire2, 0, kUp, 2}, {kBoost, kToward, kDown, 8}},
        // far, below
        {{kIdle, 0, kUp, 4}, {kBoost, kToward, kUp, 9}, {kFire2, kToward, kStay, 4}},
    },
};

// Columns of a step: HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun, CanHit.

// Quick to fire again, five rounds in flight.
constexpr WeaponDef kAsultRifle = {
    .NameCode = 11, .FireMode = kFireSingle, .Rows = 5, .Cols = 1, .FireLag = 20, .Ammo = 80, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 1, .HitSound = 1, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{20, 0}},
    .Programme = {
        {{20, 3, kBox, kOwner, kStraight, 22, 0, 40, 24, 6, 40, 1}},
    },
};

// Two missiles climb and dive away, turn, then home in; the third is a flare
// that draws the eye and does no harm.
constexpr WeaponDef kMisile = {
    .NameCode = 4, .FireMode = kFireVolley, .Rows = 1, .Cols = 3, .FireLag = 50, .Ammo = 42, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 6, .HitSound = 2, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 0,
    .Muzzles = {{20, 0}, {20, 0}, {20, 0}},
    .Programme = {
        {{14, 7, kBall, kOwner, kStraight, 4, -4, 20, 0, 0, 0, 0},
         {14, 7, kBall, kOwner, kStraight, 8, 0, 10, 0, 0, 0, 0},
         {14, 11, kBall, kOwner, kHoming, 18, 5, 50, 40, 7, 60, 1}},
        {{14, 7, kBall, kOwner, kStraight, 4, 4, 20, 0, 0, 0, 0},
         {14, 7, kBall, kOwner, kStraight, 8, 0, 10, 0, 0, 0, 0},
         {14, 11, kBall, kOwner, kHoming, 18, 5, 50, 40, 7, 60, 1}},
        {{6, 6, kBall, kGray, kStraight, 4, 0, 20, 0, 0, 0, 0},
         {6, 6, kBall, kGray, kStraight, 8, 0, 10, 0, 0, 0, 0},
         {6, 6, kBall, kGray, kStraight, 16, 0, 50, 0, 0, 0, 0}},
    },
};

// A claw shot out on its chain; reeling it in does not shove the target away.
constexpr WeaponDef kChainClaw = {
    .NameCode = 27, .FireMode = kFireSingle, .Rows = 1, .Cols = 1, .FireLag = 80, .Ammo = 256, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 3, .HitSound = 1, .HideOnHit = 0, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 0,
    .Muzzles = {{30, 0}},
    .Programme = {
        {{10, 8, kBall, kSilver, kTethered, 30, 0, 2, 36, 8, 60, 1},
         {10, 8, kBall, kSilver, kTethered, 14, 0, 18, 36, 8, 60, 1},
         {10, 8, kBall, kSilver, kReturn, 18, 10, 256, 36, -6, 60, 1}},
    },
};

}  // namespace
// clang-format on

constexpr MachineData kBuzzBeeMachine = MakeMachine(kBuzzBee);
constexpr ArmsData kBuzzBeeWeapons[4] = {MakeWeapon(kAsultRifle), MakeWeapon(kMisile), MakeWeapon(kChainClaw),
                                         MakeWeapon(kFireMosquito)};
