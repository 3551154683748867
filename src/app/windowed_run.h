#pragma once
#include "app/options.h"

// Plays the game in a window with sound until the window is closed (or for
// --exit-after frames). Returns the exit code.
int RunWindowed(const RunOptions& options);
