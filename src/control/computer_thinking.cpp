#include "shell/form.h"

namespace {

// Machines further apart vertically than this are above or below each other.
constexpr std::int32_t kLevelReach = 150;

// Horizontal distance bands; each picks the level pattern of its group of three.
constexpr std::int32_t kNearBandEnd = 150;
constexpr std::int32_t kMiddleBandEnd = 400;
constexpr std::int32_t kNearLevelPattern = 1;
constexpr std::int32_t kMiddleLevelPattern = 4;
constexpr std::int32_t kFarLevelPattern = 7;

std::int32_t absolute(std::int32_t x) { return x < 0 ? -x : x; }

}  // namespace

// The opponent replays the scripted patterns of its own machine; it chooses one
// only when the last has ended, from where the machines stood at that moment.
void TForm1::ComputerThinking() {
    if (Stage != kStageFight) return;

    const PlayerState& self = Player[1];
    const PlayerState& rival = Player[0];

    if (CpuState == 0) {
        // The far band takes every distance from 400 on, so the index cannot
        // leave the table even if a machine were ever pushed off the field.
        const std::int32_t d = absolute(rival.PosX - self.PosX);
        CpuPattern = d < kNearBandEnd ? kNearLevelPattern : d < kMiddleBandEnd ? kMiddleLevelPattern : kFarLevelPattern;
        if (self.PosY < rival.PosY - kLevelReach)
            --CpuPattern;
        else if (self.PosY > rival.PosY + kLevelReach)
            ++CpuPattern;
        CpuState = 1;
        CpuTick = 0;
        CpuStep = 0;
        return;  // the choosing frame leaves the last input in place
    }
    if (CpuState != 1) return;

    const PatternStep& step = Machine[1].CpuPatterns[CpuPattern][CpuStep];
    // Pattern directions are toward (+1) or away from (-1) the opponent; turn them
    // into screen directions every frame, so a swap of sides mid-pattern is followed.
    Input[1].DirX = self.PosX <= rival.PosX ? step.DirX : -step.DirX;
    Input[1].DirY = step.DirY;
    Input[1].Button = step.Button;

    // Equality, not "at least": a step held for 0 frames never ends.
    ++CpuTick;
    if (CpuTick == step.Frames) {
        // A pattern has room for ten steps; the tenth ends it whatever its Next says.
        if (step.Next != 0 && CpuStep + 1 < kCpuPatternSteps) {
            ++CpuStep;
            CpuTick = 0;
        } else {
            CpuState = 0;
            CpuPattern = 0;
        }
    }
}
