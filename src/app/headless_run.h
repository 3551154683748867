#pragma once
#include "app/options.h"

// Runs the game from a script without window or audio device, as fast as the
// machine allows. Returns the exit code.
int RunHeadless(const RunOptions& options);
