#include "control/computer_player.h"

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
void StepComputerPlayer(ComputerState& cpu, InputState& input, const PlayerState& self, const PlayerState& rival,
                        const MachineData& machine) {
    if (cpu.CpuState == 0) {
        // The far band takes every distance from 400 on, so the index cannot
        // leave the table even if a machine were ever pushed off the field.
        const std::int32_t d = absolute(rival.PosX - self.PosX);
        cpu.CpuPattern = d < kNearBandEnd     ? kNearLevelPattern
                         : d < kMiddleBandEnd ? kMiddleLevelPattern
                                              : kFarLevelPattern;
        if (self.PosY < rival.PosY - kLevelReach)
            --cpu.CpuPattern;
        else if (self.PosY > rival.PosY + kLevelReach)
            ++cpu.CpuPattern;
        cpu.CpuState = 1;
        cpu.CpuTick = 0;
        cpu.CpuStep = 0;
        return;  // the choosing frame leaves the last input in place
    }
    if (cpu.CpuState != 1) return;

    const PatternStep& step = machine.CpuPatterns[cpu.CpuPattern][cpu.CpuStep];
    // Pattern directions are toward (+1) or away from (-1) the opponent; turn them
    // into screen directions every frame, so a swap of sides mid-pattern is followed.
    input.DirX = self.PosX <= rival.PosX ? step.DirX : -step.DirX;
    input.DirY = step.DirY;
    input.Button = step.Button;

    // Equality, not "at least": a step held for 0 frames never ends.
    ++cpu.CpuTick;
    if (cpu.CpuTick == step.Frames) {
        // A pattern has room for ten steps; the tenth ends it whatever its Next says.
        if (step.Next != 0 && cpu.CpuStep + 1 < kCpuPatternSteps) {
            ++cpu.CpuStep;
            cpu.CpuTick = 0;
        } else {
            cpu.CpuState = 0;
            cpu.CpuPattern = 0;
        }
    }
}
