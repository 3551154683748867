#pragma once
#include <cstdint>

constexpr int kCpuPatterns = 9;
constexpr int kCpuPatternSteps = 10;

// The side a machine fights for.
enum Faction : std::int32_t {
    kThirdForce = 0,
    kAps = 1,
    kPetS = 2,
};

// One step of a computer-opponent movement pattern.
struct PatternStep {
    std::int32_t Button;
    std::int32_t DirX;  // +1 towards the opponent, -1 away, 0 none
    std::int32_t DirY;  // 1 up, 2 down, 3 none
    std::int32_t Frames;
    std::uint8_t Next;          // 0: the pattern ends after this step
    std::uint8_t Padding[3]{};  // spelled out and zero, so records hash alike everywhere
};

// The constant description of one machine type.
struct MachineData {
    std::int32_t Speed;
    std::int32_t BackSpeed;
    std::int32_t LiftSpeed;
    std::int32_t BoostSpeed;
    std::int32_t BoostBackSpeed;
    std::int32_t BoostLiftSpeed;
    std::int32_t Armor;
    std::int32_t Weight;
    std::int32_t Balance;
    std::int32_t Energy;
    std::int32_t HalfWidth;
    std::int32_t HalfHeight;
    std::int32_t HitSize;
    std::int32_t MachineId;
    std::int32_t Faction;  // a Faction
    PatternStep CpuPatterns[kCpuPatterns][kCpuPatternSteps];
};
