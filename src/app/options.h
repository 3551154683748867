#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

enum class RunMode { Window, Online, Headless, Catalogue, Tournament, Controls };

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
    bool attract = true;  // computer fights on a title left alone

    // Online versus, in the window.
    bool hosting = false;
    std::string joinHost;  // empty: host
    int port = 7447;
    bool askRouter = true;  // the host asks the router to forward its port
    int delay = -1;  // -1: from the round trip measured at the handshake
    int simLatencyMs = 0;
    int simLossPercent = 0;

    // The headless run.
    std::string scriptFile;
    int frames = 0;  // 0: until the script ends
    std::string dumpFile;
    std::string traceFile;
    std::string audioLogFile;
    int musicFrames = 0;
    bool versus = false;        // the title's mode row held at VS_Mode, as online
    std::vector<int> cpuVsCpu;  // two catalogue ids: one computer fight instead of a script

    // Computer fights: the tournament, and --cpu-vs-cpu.
    std::uint64_t seed = 1;
    int framesCap = 3600;
    int fightsPerPair = 20;
    std::string jsonFile;
    std::string pngFile;
};

// Reads the command line into `options`. Returns the exit code when the program
// ends here: 0 after --help, 2 after a message on standard error.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options);
