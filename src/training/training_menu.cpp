#include "training/training_menu.h"

#include "training/menu_lines.h"

namespace {

constexpr const char* kRecordTargets[kTakeSlots] = {"into Slot 1", "into Slot 2", "into Slot 3", "into Slot 4",
                                                    "into Slot 5"};

// A value out of the option's range (a game value from elsewhere) reads as its
// first, so the menu never indexes past a table.
std::uint8_t ValueOf(const TrainingState& training, const MenuLine& line) {
    const std::uint8_t value = training.*line.option;
    return value < line.choices ? value : 0;
}

// Options go round: a two-way switch flips with either direction or confirm.
void Cycle(TrainingState& training, const MenuLine& line, int step) {
    training.*line.option = std::uint8_t((ValueOf(training, line) + step + line.choices) % line.choices);
}

std::int32_t LineOf(const TrainingState& training) {
    const std::int32_t row = training.MenuRow;
    return row < 0 ? 0 : row >= kMenuLineCount ? kMenuLineCount - 1 : row;
}

}  // namespace

const char* MenuLineValue(const TrainingState& training, std::int32_t index) {
    if (index < 0 || index >= kMenuLineCount) return nullptr;
    const MenuLine& line = kMenuLines[index];
    if (line.option) return line.names[ValueOf(training, line)];
    if (line.action == MenuAction::Record) return kRecordTargets[RecordTarget(training) - 1];
    return nullptr;
}

// The cursor stops at the first and last lines, as on the title, rather than
// wrapping: a held direction parks it on an end the player can count from.
// It moves before the line acts, so a press of both acts on the line it reaches.
MenuAction StepTrainingMenu(TrainingState& training, const MenuPresses& presses) {
    if (presses.leave) return MenuAction::Resume;
    std::int32_t row = LineOf(training);
    if (presses.up && row > 0) --row;
    if (presses.down && row < kMenuLineCount - 1) ++row;
    training.MenuRow = row;

    const MenuLine& line = kMenuLines[row];
    if (line.option) {
        if (presses.left) Cycle(training, line, -1);
        if (presses.right) Cycle(training, line, 1);
    }
    if (!presses.confirm) return MenuAction::None;
    if (line.action == MenuAction::None) {
        Cycle(training, line, 1);
        return MenuAction::None;
    }
    // The take's slot is settled here, with the line that showed it; the room
    // starts the take in the next frame, as a frame that starts recording must.
    if (line.action == MenuAction::Record) {
        training.RecordSlot = RecordTarget(training);
        training.RecordFrames = 0;
    }
    return line.action;
}
