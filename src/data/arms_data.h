#pragma once
#include <cstdint>

constexpr int kArmsRows = 9;   // programme rows of a weapon
constexpr int kArmsSteps = 9;  // steps of one programme row
// Shot grid columns and muzzles. Three volley weapons fire eight shots at once,
// so the grid and the muzzle lists have room for an eighth column.
constexpr int kArmsCols = 8;
constexpr int kArmsRanks = 9;

// Shot shapes (ArmsStep::Attach).
enum ShotShape : std::int32_t {
    kBox = 1,
    kBall = 2,
    kBar = 3,
};

// Shot movements (ArmsStep::MoveType).
enum ShotMove : std::int32_t {
    kStraight = 0,
    kHoming = 1,       // straight, steering to the target's height
    kCarried = 2,      // rebuilt at the shooter's muzzle every frame
    kStrike = 3,       // placed at the target, offset by a random row
    kRowStraight = 4,  // straight along the shot's own row
    kReturn = 5,       // flies back to the shooter on its chain
    kTethered = 6,     // straight, drawn on its chain
    kCarriedRow = 7,   // carried, along the shot's own row
};

// How a weapon fires (ArmsData::FireMode).
enum FiringMode : std::int32_t {
    kFireSingle = 0,  // one shot per press
    kFireCharge = 1,  // charged while held, launched on release
    kFireVolley = 2,  // every column of a rank at once
    kFireEnergy = 3,  // paid for with energy, not ammunition
};

// An Ammo of this value never runs out; each shot costs energy instead.
constexpr std::int32_t kUnlimitedAmmo = 256;
// A step of this many frames lasts until the charge is released.
constexpr std::int32_t kUntilReleased = 256;

// One step of a shot's flight programme.
struct ArmsStep {
    std::int32_t HalfW;
    std::int32_t HalfH;
    std::int32_t Attach;    // a ShotShape
    std::int32_t Colour;    // 0..16; 16 = the owner's colour
    std::int32_t MoveType;  // a ShotMove
    std::int32_t SpeedX;
    std::int32_t SpeedY;
    std::int32_t StepFrames;  // 256 on a charge weapon: until released
    std::int32_t Damage;
    std::int32_t Knock;
    std::int32_t Stun;
    std::uint8_t StepNext;
    std::uint8_t CanHit;
    std::uint8_t Padding[2]{};  // spelled out and zero, so records hash alike everywhere
};

// The constant description of one weapon.
struct ArmsData {
    std::int32_t Rows;
    std::int32_t Cols;
    std::int32_t RandomRows;
    std::int32_t FireLag;
    std::int32_t MuzzleX[kArmsCols];
    std::int32_t MuzzleY[kArmsCols];
    std::int32_t Ammo;  // 256 = unlimited
    std::int32_t EnergyCost;
    std::int32_t FireMode;  // a FiringMode
    std::int32_t DashSpeed;
    std::int32_t SoundCode;
    std::int32_t HitSound;
    std::int32_t NameCode;
    ArmsStep Steps[kArmsRows][kArmsSteps];
    std::uint8_t HideOnHit;
    std::uint8_t DisarmOnHit;
    std::uint8_t Padding[2]{};
    std::int32_t KnockMode;
};

// Step `step` of programme row `row`. Shots index the programme with their grid
// column, their own row and a step counter; anything outside the programme reads
// as an empty step, which moves, draws and hurts nothing and ends the shot.
inline const ArmsStep& ProgrammeStep(const ArmsData& arms, std::int32_t row, std::int32_t step) {
    static constexpr ArmsStep kNoStep{};
    if (row < 0 || row >= kArmsRows || step < 0 || step >= kArmsSteps) return kNoStep;
    return arms.Steps[row][step];
}

struct Muzzle {
    std::int32_t X;
    std::int32_t Y;
};

// The launch offset of column `col`; a column without a muzzle launches from the centre.
inline Muzzle MuzzleOf(const ArmsData& arms, std::int32_t col) {
    if (col < 0 || col >= kArmsCols) return {0, 0};
    return {arms.MuzzleX[col], arms.MuzzleY[col]};
}
