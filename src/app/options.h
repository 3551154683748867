#pragma once
#include <optional>
#include <string>

#include "platform/window.h"

enum class RunMode { Window, Headless, Catalogue };

struct RunOptions {
    RunMode mode = RunMode::Window;
    std::string dataDir;
    std::string screenshotFile;

    // The window.
    platform::WindowOptions window;
    std::string recordFile;
    std::string replayFile;
    int exitAfter = 0;  // 0: until the window is closed
    bool pauseUnfocused = true;

    // The headless run.
    std::string scriptFile;
    int frames = 0;  // 0: until the script ends
    std::string dumpFile;
    std::string traceFile;
    std::string audioLogFile;
    int musicFrames = 0;
};

// Reads the command line into `options`. Returns the exit code when the program
// ends here: 0 after --help, 2 after a message on standard error.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options);
