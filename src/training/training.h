#pragma once
#include <cstdint>

#include "data/game.h"
#include "platform/view.h"

// The options a run starts the training room with; the pause menu changes them.
struct TrainingOptions {
    DummyMode dummy = kDummyStand;
    bool refill = true;
    bool numbers = true;
    bool hitboxes = false;
};

// The game at the first frame of a training fight's introduction, player 1 in
// catalogue machine `own` against the dummy in `dummy`, as if player 1 had
// chosen them behind the title's Training row: leaving the room finds the
// title as a new game has it.
void StartTraining(Game& game, const Devices& devices, std::int32_t own, std::int32_t dummy,
                   const TrainingOptions& options);

// The entrance and the fight of the training room: a fight with no end, its
// refill, reset, pause menu, numbers and boxes.
void RunTrainingFight(Game& game, const Devices& devices);

// True when the frame about to run reads the dummy's seat from a take: the run
// plays the take into seat 2's keys and pad for it (and nothing, so the dummy
// stands, when it has no take).
bool DummyPlaysBack(const Game& game);
