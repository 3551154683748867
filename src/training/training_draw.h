#pragma once
#include "data/game.h"
#include "platform/canvas.h"

// What the training room draws over the fight. None of it changes the game.

// The pause menu, over a field that waits.
void DrawTrainingMenu(TCanvas& c, const TrainingState& training);
// The last hit's numbers, in an area of their own that each call covers whole.
// It reads the whole game: the weapon is named from what the attacker equips.
void DrawHitReadout(TCanvas& c, const Game& game);
// Each machine's collision box and each live shot's box as the hit rules use
// them. With `erase` the same outlines go down in
// black, as the erase pass covers the last frame's figures.
void DrawHitboxes(TCanvas& c, const Game& game, bool erase);
