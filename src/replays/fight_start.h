#pragma once
#include <cstdint>
#include <string>

#include "data/game.h"

// What a fight's start leaves free: everything else of the game value at the
// frame "It's Show Time!" begins follows from the rules that lead there (the
// fight reset, the select screen's choices put back, the introduction's stage).
struct FightOpening {
    GameMode mode = kWarField;
    std::int32_t machines[2] = {1, 1};             // each seat's equipped catalogue machine, 1..13
    std::int32_t ladder[2] = {1, 6};               // each seat's Player.MachineId: where a story's ladder stands
    InputState input[2] = {{0, 0, 3}, {0, 0, 3}};  // what the seats held in the frame before
    std::int32_t winner = 0;                       // the last fight's, 0..2
    std::int32_t titleCursor = 0;                  // the title's menu row, kept for the way back
    std::int32_t frameDelay = 0;                   // milliseconds slept after each frame, 0..999
    std::int32_t musicOn = 1;
    std::uint32_t randomState = 1;
    // The training room's options and state, which outlive a visit to the room:
    // every fight starts with them, as a new game or the last visit left them.
    TrainingState training = NewTraining();
};

// Why `start` is not one the game can reach (a value out of its range), or empty.
// A start read from a file goes through this before anything uses it.
std::string StartFault(const FightOpening& start);

// The game value at the first frame of the introduction. `start` must have no fault.
Game StartOfFight(const FightOpening& start);

// The free part of `game`; for a game at the start of a fight,
// StartOfFight(DescribeStart(game)) has its bytes.
FightOpening DescribeStart(const Game& game);

// True when `game` stands at the first frame of a fight's introduction, as
// the rules put it there: what a recorder starts from.
bool IsStartOfFight(const Game& game);
