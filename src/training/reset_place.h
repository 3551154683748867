#pragma once
#include "data/game.h"

// Both machines to the place Training.Place names, every shot gone, armour,
// energy and ammunition full, the readout cleared and Training.Resets counted
// (so a take played back starts again); the menu closes and every option stays.
void ResetTraining(Game& game);
