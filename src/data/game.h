#pragma once
#include <cstdint>
#include <type_traits>

#include "data/arms_data.h"
#include "data/arms_state.h"
#include "data/input_state.h"
#include "data/machine_data.h"
#include "data/player_state.h"
#include "data/training_state.h"
#include "platform/cursor.h"

// Which screen a frame runs.
enum StageCode : std::int32_t {
    kStageTitle = 0,
    kStageSelect = 1,
    kStageEntrance = 2,
    kStageFight = 3,
    kStageResultBanner = 4,
    kStageIntroduce = 6,
    kStageYouLose = 7,
    kStageMissionComplete = 8,
};

// The title's mode row.
enum GameMode : std::uint8_t {
    kWarField = 0,  // a story against the computer
    kVersus = 1,    // two players
    kTraining = 2,  // player 1 against a dummy, with no end
};

// One side of the game: its input, its machine's state, and what it has equipped.
struct Seat {
    InputState Input;
    PlayerState Player;
    MachineData Machine;
    ArmsData Arms[4];
    ArmsState Shots[4];  // the live shots of each weapon
};

// Where the screens stand.
struct ScreenState {
    StageCode Stage;
    std::int32_t StageTimer;
    std::int32_t Winner;    // 0 both destroyed, else the surviving seat's number
    std::int32_t KnockOut;  // the seat's number whose machine fell first, 0 while both stand
    std::int32_t SelectSide[2];
    std::int32_t SelectRow[2];
    std::int32_t TitleCursor;
};

// The computer opponent's place in its machine's patterns.
struct ComputerState {
    std::int32_t CpuState;  // 0 chooses a pattern, 1 plays it
    std::int32_t CpuTick;
    std::int32_t CpuPattern;
    std::int32_t CpuStep;
};

// What the title menu sets.
struct GameSettings {
    GameMode Mode;
    std::uint8_t Padding[3]{};
    std::int32_t FrameDelay;  // milliseconds slept after each frame
    std::int32_t MusicOn;
};

// Everything a frame reads and writes, and nothing else: copying the game is one
// assignment, and equal games have equal bytes.
struct Game {
    Seat Seats[2];
    ScreenState Screen;
    ComputerState Cpu;
    GameSettings Settings;
    TrainingState Training;
    TCursor Cursor;  // the mouse pointer over the window
    // The pseudo-random source's state (platform Random). Last, so that the bytes
    // before it hash as they did when the source was kept beside the game.
    std::uint32_t RandomState;
};

static_assert(std::is_trivially_copyable_v<Game>);
static_assert(std::has_unique_object_representations_v<Game>, "padding would make equal games hash apart");

// Frees every shot of a seat: no shot of an earlier fight may reach the next one.
inline void ResetShots(Seat& seat) {
    for (ArmsState& grid : seat.Shots)
        for (auto& rank : grid.Grid)
            for (Shot& shot : rank) ResetShot(shot);
}

// The fight reset: both machines, every shot and the computer opponent back to
// their starting values; armour, energy and ammunition from what is equipped.
void ResetFight(Game& game);
