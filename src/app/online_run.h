#pragma once
#include "app/options.h"

// Plays versus online in a window: hosts (--host) or joins (--join) a game
// with another computer, then runs the shared game with rollback until the
// window is closed (or for --exit-after frames). A session the other side
// ends, or one that goes out of step, returns this window to the title.
// Returns the exit code.
int RunOnline(const RunOptions& options);
