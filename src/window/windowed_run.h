#pragma once
#include <string>

#include "sdl/window.h"

// What a run in the window is asked for on the command line.
struct WindowRunOptions {
    std::string dataDir;
    std::string screenshotFile;
    platform::WindowOptions display;
    std::string recordFile;
    std::string replayFile;
    int exitAfter = 0;  // 0: until the window is closed
    bool pauseUnfocused = true;
    bool attract = true;  // computer fights on a title left alone
};

class OnlineDoor;
class TimeSource;

// Plays the game in a window with sound until the window is closed (or for
// --exit-after frames). Returns the exit code. `time` is what the frames wait
// on; `online` is what the title's online row opens, and with `openOnline` it
// opens before the first frame.
int RunWindowed(const WindowRunOptions& options, TimeSource& time, OnlineDoor& online, bool openOnline);
