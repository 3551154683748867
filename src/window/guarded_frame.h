#pragma once
#include "data/game.h"
#include "platform/view.h"

// Runs one frame of the game. An exception that escapes it is reported on
// standard error and the run goes on with the next frame.
void RunFrame(Game& game, const Devices& devices, int frame);

// One frame of an online session, or of its log played again: the title's mode
// row is held at VS_Mode around it, since the session is a versus game.
void RunVersusFrame(Game& game, const Devices& devices, int frame);
