#pragma once
#include <memory>
#include <string>

#include "window/title_door.h"
#include "window/windowed_run.h"

// What the window's runs and the command line reach of the viewer room.

// The browser behind the title's Replays row, over the player's replays folder.
std::unique_ptr<TitleDoor> NewReplaysDoor();

// `kravolt --watch FILE` in a window: the viewer alone. A file that is no
// replay, or one of another version or catalogue, is refused with one line and
// exit code 1 before any window opens. The --screenshot is the replay's own
// picture where the viewer stood at the end.
int RunWatchWindow(const WindowRunOptions& options, const std::string& path);
