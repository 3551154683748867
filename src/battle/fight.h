#pragma once
#include "data/game.h"
#include "platform/view.h"

// One frame of a fight's three stages: the entrance with its "Ready?", the fight
// to the knock-out, and the result banner. True on the frame the banner has
// run its time: the fight is over, and where the game goes next is the
// screens' business.
bool StepFight(Game& game, View& view);
