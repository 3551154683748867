#pragma once
#include <string>

#include "data/game.h"

// What the rules of the game guarantee after every frame, whatever the input.
// `modeRead` is the Mode at the start of the frame, when the input was read.
// Returns the first broken rule, or an empty string when all hold.
std::string BrokenInvariant(const Game& game, GameMode modeRead);
