#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/training_takes.h"

// What a run without a window is asked for: a script or one computer fight, and what it writes.
struct HeadlessOptions {
    std::string scriptFile;
    int frames = 0;  // 0: until the script ends, or the computer fight is decided
    std::string dumpFile;
    std::string traceFile;
    std::string audioLogFile;
    std::string screenshotFile;
    int musicFrames = 0;
    bool versus = false;        // the title's mode row held at VS_Mode, as online
    std::vector<int> cpuVsCpu;  // two catalogue ids: one computer fight instead of a script
    std::uint64_t seed = 1;     // the computer fight's
    int framesCap = 3600;
    std::string saveReplayFile;             // the script's first fight, from its introduction to its result
    std::string watchFile;                  // a replay to play instead of a script
    std::vector<int> seek;                  // frames of the replay to visit in turn
    std::optional<TrainingStart> training;  // the script plays in the training room
};

// Runs the game from a script without window or audio device, as fast as the
// machine allows. Returns the exit code.
int RunHeadless(const HeadlessOptions& options);

// kravolt --headless --cpu-vs-cpu A B --seed S: one tournament fight, with the
// headless run's outputs.
int RunComputerFight(const HeadlessOptions& options);

// kravolt --headless --watch FILE: plays a replay with the headless run's outputs.
int RunWatch(const HeadlessOptions& options);

// kravolt --replay-info FILE: the replay's header and footer as one JSON object.
int PrintReplayInfo(const std::string& file);
