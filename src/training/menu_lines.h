#pragma once
#include <cstdint>

#include "data/training_state.h"
#include "training/training_menu.h"

// The pause menu's lines, shared by its step and its drawing so that what it
// shows is what it changes.
struct MenuLine {
    const char* label;
    std::uint8_t TrainingState::*option;  // the option left and right cycle; null for a line that only acts
    int choices;                          // how many values the option takes, 0..choices-1
    const char* const* names;             // each value's name as the menu shows it
    MenuAction action;                    // what confirm asks for; None: confirm cycles the option too
};

inline constexpr const char* kDummyNames[kDummyModes] = {"Stand", "Guard", "CPU", "Player 2", "Playback"};
inline constexpr const char* kPlaybackNames[kTakeSlots + 2] = {"File",   "Slot 1", "Slot 2", "Slot 3",
                                                               "Slot 4", "Slot 5", "Random"};
inline constexpr const char* kSwitchNames[2] = {"Off", "On"};
inline constexpr const char* kPlaceNames[kResetPlaces] = {"Start", "Left corner", "Right corner"};

inline constexpr MenuLine kMenuLines[] = {
    {"Dummy", &TrainingState::Dummy, kDummyModes, kDummyNames, MenuAction::None},
    {"Playback", &TrainingState::PlaybackSlot, kTakeSlots + 2, kPlaybackNames, MenuAction::None},
    {"Record", nullptr, 0, nullptr, MenuAction::Record},
    {"Refill", &TrainingState::Refill, 2, kSwitchNames, MenuAction::None},
    {"Numbers", &TrainingState::Numbers, 2, kSwitchNames, MenuAction::None},
    {"Boxes", &TrainingState::Hitboxes, 2, kSwitchNames, MenuAction::None},
    {"Reset to", &TrainingState::Place, kResetPlaces, kPlaceNames, MenuAction::Reset},
    {"Resume", nullptr, 0, nullptr, MenuAction::Resume},
    {"Select screen", nullptr, 0, nullptr, MenuAction::ToSelect},
    {"Title", nullptr, 0, nullptr, MenuAction::ToTitle},
};
inline constexpr std::int32_t kMenuLineCount = std::int32_t(sizeof kMenuLines / sizeof kMenuLines[0]);

// The slot a take goes into: the one playing back when that is a slot, else
// the first, so that recording and then playing back needs no other change.
constexpr std::int32_t RecordTarget(const TrainingState& training) {
    const std::int32_t slot = training.PlaybackSlot;
    return slot >= 1 && slot <= kTakeSlots ? slot : 1;
}

// What a line shows after its label: its option's value, the slot a take
// would go into, or null for a line that only acts.
const char* MenuLineValue(const TrainingState& training, std::int32_t line);
