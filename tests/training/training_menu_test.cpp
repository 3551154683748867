// The pause menu's step, case by case on the options it keeps in the game.
#include <gtest/gtest.h>

#include <string>

#include "training/menu_lines.h"
#include "training/training_menu.h"

namespace {

// The options a case starts from and those it must leave.
struct Options {
    // These defaults are the options every case shares: a standing dummy, file playback, refill
    // and numbers on, boxes off, the start place and record slot 0. A case writes only the fields
    // it changes, so {} means all defaults, and the defaulted == compares all seven fields.
    std::uint8_t dummy = kDummyStand;
    std::uint8_t playback = kPlaybackFile;
    std::uint8_t refill = 1;
    std::uint8_t numbers = 1;
    std::uint8_t boxes = 0;
    std::uint8_t place = kPlaceStart;
    std::int32_t record = 0;
    bool operator==(const Options&) const = default;
};

// Builds a value-initialised state, so every field not listed here starts at zero, then puts in
// the seven options and the row the case starts on.
TrainingState With(const Options& o, std::int32_t row) {
    TrainingState t{};
    t.Dummy = o.dummy;
    t.PlaybackSlot = o.playback;
    t.Refill = o.refill;
    t.Numbers = o.numbers;
    t.Hitboxes = o.boxes;
    t.Place = o.place;
    t.RecordSlot = o.record;
    t.MenuRow = row;
    return t;
}

// Reads the same seven fields back in the order Options declares them; the row is checked on its
// own, so it is left out here.
Options Of(const TrainingState& t) {
    return {t.Dummy, t.PlaybackSlot, t.Refill, t.Numbers, t.Hitboxes, t.Place, t.RecordSlot};
}

// The lines by where they stand.
enum : std::int32_t { kDummy, kPlayback, kRecord, kRefill, kNumbers, kBoxes, kResetTo, kResume, kSelect, kTitle };

// Each constant holds a single press; the designated initialiser leaves every other flag false.
constexpr MenuPresses kUp{.up = true};
constexpr MenuPresses kDown{.down = true};
constexpr MenuPresses kLeft{.left = true};
constexpr MenuPresses kRight{.right = true};
constexpr MenuPresses kConfirm{.confirm = true};
constexpr MenuPresses kLeave{.leave = true};

// One frame of the menu: the row and options before, the presses, then the action StepTrainingMenu
// must return and the row and options it must leave.
struct Case {
    const char* name;
    std::int32_t row;
    Options before;
    MenuPresses presses;
    MenuAction action;
    std::int32_t rowAfter;
    Options after;
};

// Rows follow the enum above. Row 42 lies past kTitle (9), and up from it is expected to land on
// kSelect (8), one above the last line. The last case goes down from kBoxes to kResetTo and
// confirms there, so the reset comes from the line reached, not the line started on.
const Case kCases[] = {
    {"nothing pressed", kBoxes, {}, {}, MenuAction::None, kBoxes, {}},
    {"down moves one line", kDummy, {}, kDown, MenuAction::None, kPlayback, {}},
    {"up stops at the first line", kDummy, {}, kUp, MenuAction::None, kDummy, {}},
    {"down stops at the last line", kTitle, {}, kDown, MenuAction::None, kTitle, {}},
    {"a row from elsewhere is brought onto the menu", 42, {}, kUp, MenuAction::None, kSelect, {}},
    {"right takes the next dummy", kDummy, {}, kRight, MenuAction::None, kDummy, {.dummy = kDummyGuard}},
    {"left from the first dummy goes round to the last",
     kDummy,
     {},
     kLeft,
     MenuAction::None,
     kDummy,
     {.dummy = kDummyPlayback}},
    {"right from the last dummy goes round to the first",
     kDummy,
     {.dummy = kDummyPlayback},
     kRight,
     MenuAction::None,
     kDummy,
     {}},
    {"confirm on an option acts as right", kDummy, {}, kConfirm, MenuAction::None, kDummy, {.dummy = kDummyGuard}},
    {"right from random playback goes round to the file",
     kPlayback,
     {.playback = kPlaybackRandom},
     kRight,
     MenuAction::None,
     kPlayback,
     {}},
    {"left from the file playback is random",
     kPlayback,
     {},
     kLeft,
     MenuAction::None,
     kPlayback,
     {.playback = kPlaybackRandom}},
    {"left switches the refill off", kRefill, {}, kLeft, MenuAction::None, kRefill, {.refill = 0}},
    {"confirm switches the numbers off", kNumbers, {}, kConfirm, MenuAction::None, kNumbers, {.numbers = 0}},
    {"right switches the boxes on", kBoxes, {}, kRight, MenuAction::None, kBoxes, {.boxes = 1}},
    {"an option's value from elsewhere counts from its first",
     kBoxes,
     {.boxes = 7},
     kRight,
     MenuAction::None,
     kBoxes,
     {.boxes = 1}},
    {"right picks the next reset place", kResetTo, {}, kRight, MenuAction::None, kResetTo, {.place = kPlaceLeftCorner}},
    {"confirm on the reset line resets to the place shown",
     kResetTo,
     {.place = kPlaceRightCorner},
     kConfirm,
     MenuAction::Reset,
     kResetTo,
     {.place = kPlaceRightCorner}},
    {"record goes into the slot playing back",
     kRecord,
     {.playback = 3},
     kConfirm,
     MenuAction::Record,
     kRecord,
     {.playback = 3, .record = 3}},
    {"record with the file playing goes into the first slot",
     kRecord,
     {},
     kConfirm,
     MenuAction::Record,
     kRecord,
     {.record = 1}},
    {"record with random playback goes into the first slot",
     kRecord,
     {.playback = kPlaybackRandom},
     kConfirm,
     MenuAction::Record,
     kRecord,
     {.playback = kPlaybackRandom, .record = 1}},
    {"left and right on the record line change nothing", kRecord, {}, kRight, MenuAction::None, kRecord, {}},
    {"confirm on resume", kResume, {}, kConfirm, MenuAction::Resume, kResume, {}},
    {"confirm on the select screen", kSelect, {}, kConfirm, MenuAction::ToSelect, kSelect, {}},
    {"confirm on the title", kTitle, {}, kConfirm, MenuAction::ToTitle, kTitle, {}},
    {"a direction on an action line changes nothing", kTitle, {}, kLeft, MenuAction::None, kTitle, {}},
    {"leave resumes whatever else is pressed",
     kDummy,
     {},
     {.down = true, .right = true, .confirm = true, .leave = true},
     MenuAction::Resume,
     kDummy,
     {}},
    {"a move and a confirm act on the line reached",
     kNumbers,
     {},
     {.down = true, .confirm = true},
     MenuAction::None,
     kBoxes,
     {.boxes = 1}},
    {"down and confirm from the last option line resets",
     kBoxes,
     {},
     {.down = true, .confirm = true},
     MenuAction::Reset,
     kResetTo,
     {}},
};

TEST(TrainingMenu, EachPressChangesItsLineOnly) {
    // Every case starts from its own state built by With, so no case sees another's changes;
    // SCOPED_TRACE puts the case name on each failure.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TrainingState training = With(c.before, c.row);
        // The action, the row and all seven options are checked every time, so a press that
        // touches a line other than its own fails.
        EXPECT_EQ(StepTrainingMenu(training, c.presses), c.action);
        EXPECT_EQ(training.MenuRow, c.rowAfter);
        EXPECT_EQ(Of(training), c.after);
    }
}

TEST(TrainingMenu, LinesShowTheValuesTheyChange) {
    // Dummy Playback, slot 4, refill off and place 2, which must read as the right corner; numbers
    // on and boxes off come from the Options defaults.
    TrainingState training = With({.dummy = kDummyPlayback, .playback = 4, .refill = 0, .place = 2}, 0);
    // Turns a null value into "(none)" so lines with nothing to show compare as strings.
    const auto value = [&](std::int32_t line) {
        const char* text = MenuLineValue(training, line);
        return std::string(text ? text : "(none)");
    };
    EXPECT_EQ(value(kDummy), "Playback");
    EXPECT_EQ(value(kPlayback), "Slot 4");
    EXPECT_EQ(value(kRecord), "into Slot 4");
    EXPECT_EQ(value(kRefill), "Off");
    EXPECT_EQ(value(kNumbers), "On");
    EXPECT_EQ(value(kBoxes), "Off");
    EXPECT_EQ(value(kResetTo), "Right corner");
    // The three action lines and rows outside 0 to kMenuLineCount - 1, such as -1, all show no
    // value.
    for (std::int32_t line : {std::int32_t(kResume), std::int32_t(kSelect), std::int32_t(kTitle), -1, kMenuLineCount})
        EXPECT_EQ(value(line), "(none)") << line;

    // What confirm on the record line shows is where the take goes.
    training.PlaybackSlot = kPlaybackRandom;
    // With random playback the record line shows slot 1, the same slot the record cases in the
    // table expect.
    EXPECT_EQ(value(kRecord), "into Slot 1");
    training.MenuRow = kRecord;
    // Confirm on the record line then stores that shown slot in RecordSlot.
    StepTrainingMenu(training, kConfirm);
    EXPECT_EQ(training.RecordSlot, 1);
}

}  // namespace
