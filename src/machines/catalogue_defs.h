#pragma once
#include <cstdint>
#include <initializer_list>

#include "data/arms_data.h"
#include "data/machine_data.h"

// How the catalogue is written: every machine and weapon is one constant
// description, turned into its record by MakeMachine / MakeWeapon while the
// program compiles. A designer changes a weapon by editing its description and
// nothing else.

// Shot colours (ArmsStep::Colour).
constexpr std::int32_t kWhite = 0;
constexpr std::int32_t kRed = 2;
constexpr std::int32_t kPurple = 3;
constexpr std::int32_t kLime = 5;
constexpr std::int32_t kHidden = 6;  // black on the black field
constexpr std::int32_t kGray = 7;
constexpr std::int32_t kSilver = 8;
constexpr std::int32_t kOwner = 16;  // the shooter's colour

// One step of a shot's flight, in ArmsStep order. StepNext is not written:
// a step goes on to the next one unless it is the last of its row.
struct StepDef {
    std::int32_t HalfW;
    std::int32_t HalfH;
    std::int32_t Attach;
    std::int32_t Colour;
    std::int32_t MoveType;
    std::int32_t SpeedX;
    std::int32_t SpeedY;
    std::int32_t StepFrames;
    std::int32_t Damage;
    std::int32_t Knock;
    std::int32_t Stun;
    std::uint8_t CanHit;
};

// The steps of one programme row or one pattern, in order, at most N. Too
// many steps fail to compile, since every definition is constant.
template <class Step, int N>
struct StepList {
    Step Steps[N]{};
    int Count = 0;

    constexpr StepList() = default;
    constexpr StepList(std::initializer_list<Step> steps) {
        for (const Step& s : steps) Steps[Count++] = s;
    }
};

using RowDef = StepList<StepDef, kArmsSteps>;

struct MuzzleDef {
    std::int32_t X;
    std::int32_t Y;
};

// One catalogue weapon. Muzzles are written for the Cols columns in use and
// rows for as many rows as are listed; everything else keeps its default.
struct WeaponDef {
    std::int32_t NameCode;
    std::int32_t FireMode;
    std::int32_t Rows;
    std::int32_t Cols;
    std::int32_t FireLag;
    std::int32_t Ammo;
    std::int32_t EnergyCost;
    std::int32_t DashSpeed;
    std::int32_t SoundCode;
    std::int32_t HitSound;
    std::uint8_t HideOnHit;
    std::uint8_t DisarmOnHit;
    std::int32_t KnockMode;
    std::int32_t RandomRows;
    MuzzleDef Muzzles[kArmsCols];
    RowDef Programme[kArmsRows];
};

// Button codes the computer opponent presses.
constexpr std::int32_t kIdle = 0;
constexpr std::int32_t kGuard = 1;
constexpr std::int32_t kFire1 = 2;
constexpr std::int32_t kFire2 = 3;
constexpr std::int32_t kBoost = 4;
constexpr std::int32_t kFire3 = 5;
constexpr std::int32_t kFire4 = 6;
constexpr std::int32_t kGuardBoost = 11;
constexpr std::int32_t kBoostFire1 = 17;
constexpr std::int32_t kBoostFire2 = 22;
constexpr std::int32_t kBoostFire3 = 27;
constexpr std::int32_t kBoostFire4 = 28;

// Pattern directions: DirX relative to the opponent, DirY on the screen.
constexpr std::int32_t kToward = 1;
constexpr std::int32_t kAway = -1;
constexpr std::int32_t kUp = 1;
constexpr std::int32_t kDown = 2;
constexpr std::int32_t kStay = 3;

// One computer-opponent step; Next is derived like StepNext.
struct PatternStepDef {
    std::int32_t Button;
    std::int32_t DirX;
    std::int32_t DirY;
    std::int32_t Frames;
};

using PatternDef = StepList<PatternStepDef, kCpuPatternSteps>;

// One catalogue machine: its fifteen figures (CpuPatterns left empty in Stats)
// and its nine patterns, close/middle/far by above/level/below.
struct MachineDef {
    MachineData Stats;
    PatternDef Patterns[kCpuPatterns];
};

// A weapon record before its description is written: the first seven rows and
// steps read as boxes, and a hit hides the shot and disarms the target. What a
// description leaves out keeps these values, so the rows and steps past the
// seventh stay all zero. Seat 1 holds four of these until it is first equipped.
constexpr ArmsData BlankWeapon() {
    ArmsData arms{};
    for (int row = 0; row <= 6; ++row)
        for (int step = 0; step <= 6; ++step) arms.Steps[row][step].Attach = kBox;
    arms.HideOnHit = 1;
    arms.DisarmOnHit = 1;
    return arms;
}

constexpr ArmsData MakeWeapon(const WeaponDef& def) {
    ArmsData arms = BlankWeapon();
    arms.Rows = def.Rows;
    arms.Cols = def.Cols;
    arms.RandomRows = def.RandomRows;
    arms.FireLag = def.FireLag;
    for (int c = 0; c < def.Cols; ++c) {
        arms.MuzzleX[c] = def.Muzzles[c].X;
        arms.MuzzleY[c] = def.Muzzles[c].Y;
    }
    arms.Ammo = def.Ammo;
    arms.EnergyCost = def.EnergyCost;
    arms.FireMode = def.FireMode;
    arms.DashSpeed = def.DashSpeed;
    arms.SoundCode = def.SoundCode;
    arms.HitSound = def.HitSound;
    arms.NameCode = def.NameCode;
    for (int r = 0; r < kArmsRows; ++r) {
        const RowDef& row = def.Programme[r];
        for (int s = 0; s < row.Count; ++s) {
            const StepDef& d = row.Steps[s];
            const std::uint8_t next = s + 1 < row.Count ? 1 : 0;
            arms.Steps[r][s] = ArmsStep{d.HalfW,      d.HalfH,  d.Attach, d.Colour, d.MoveType, d.SpeedX, d.SpeedY,
                                        d.StepFrames, d.Damage, d.Knock,  d.Stun,   next,       d.CanHit, {}};
        }
    }
    arms.HideOnHit = def.HideOnHit;
    arms.DisarmOnHit = def.DisarmOnHit;
    arms.KnockMode = def.KnockMode;
    return arms;
}

constexpr MachineData MakeMachine(const MachineDef& def) {
    MachineData machine = def.Stats;
    for (int p = 0; p < kCpuPatterns; ++p) {
        const PatternDef& pattern = def.Patterns[p];
        for (int s = 0; s < pattern.Count; ++s) {
            const PatternStepDef& d = pattern.Steps[s];
            const std::uint8_t next = s + 1 < pattern.Count ? 1 : 0;
            machine.CpuPatterns[p][s] = PatternStep{d.Button, d.DirX, d.DirY, d.Frames, next, {}};
        }
    }
    return machine;
}
