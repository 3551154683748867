#pragma once
#include "data/game.h"

// Armour, energy and ammunition of both machines back to what a fight starts with.
void RefillMachines(Game& game);

// A fight frame's count toward the refill: `busy` when a shot was fired or a
// hit landed in it. With the refill on, both machines refill in the frame that
// is the kRefillFrames-th quiet one.
void StepRefill(Game& game, bool busy);

// A machine that has fallen gets its whole armour back at once, refill or not:
// the training fight has no knock-out.
void RaiseFallen(Game& game);
