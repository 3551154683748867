#pragma once
#include "data/game.h"
#include "platform/view.h"

// The game as the program starts it: a new game value, a black back buffer and
// the opening music.
void StartGame(Game& game, const Devices& devices);

// One frame: the seats' input, the erase pass, the screen of the stage, then the
// back buffer shown and the frame delay slept.
void StepFrame(Game& game, const Devices& devices);

// A piece that has played to its end reads Stopped; while music is on, playing
// it again loops it. Every frame does this, and so does a window holding the game.
void LoopMusic(const Game& game, const Devices& devices);

// Music and effects stop as the game closes.
void StopGame(const Devices& devices);
