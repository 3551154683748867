#pragma once
#include <string>

#include "platform/canvas.h"
#include "replays/replay_file.h"
#include "window/window_run.h"

// Plays `replay`, read from `path`, in the viewer in `run`'s window, its frame
// captioned with the file's name. The game's own sound stops while it plays and
// comes back as it was. True when the player left the viewer; false when the
// run is to end in it (the window closed, or --exit-after was reached). `last`
// is left holding the replay's own picture as it stood at the end.
bool WatchInWindow(WindowRun& run, const std::string& path, const Replay& replay, TCanvas& last);
