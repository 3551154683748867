#pragma once
#include <optional>
#include <string>

#include "records/training_takes.h"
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
    bool attract = true;                    // computer fights on a title left alone
    std::optional<TrainingStart> training;  // the run starts in the training room
};

class TitleDoor;
class TimeSource;

// Plays the game in a window with sound until the window is closed (or for
// --exit-after frames). Returns the exit code. `time` is what the frames wait
// on; `online` and `replays` are what the title's Online and Replays rows open,
// and with `openOnline` the first opens before the first frame.
int RunWindowed(const WindowRunOptions& options, TimeSource& time, TitleDoor& online, TitleDoor& replays,
                bool openOnline);
