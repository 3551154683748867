#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "online/online_run.h"
#include "tournament/tournament_run.h"
#include "window/windowed_run.h"

// Watch: a replay file in the viewer, in a window. WatchLive: an online game watched live.
enum class RunMode { Window, Online, WatchLive, Headless, Catalogue, Tournament, Controls, Replays, ReplayInfo, Watch };

// The command line, each run's part of it in that run's own options.
struct RunOptions {
    RunMode mode = RunMode::Window;
    WindowRunOptions window;  // the window's, which an online run shares
    OnlineOptions online;
    bool openLobby = false;  // the window opens on the lobby screen
    HeadlessOptions headless;
    TournamentOptions tournament;
    std::string replayInfoFile;
};

// The lobby at SERVER[:PORT] under `name`, into `online`: a fault to report, or empty.
std::string SetLobby(const std::string& address, const std::string& name, OnlineOptions& online);

// Reads the command line into `options`. Returns the exit code when the program
// ends here: 0 after --help, 2 after a message on standard error.
std::optional<int> ParseCommandLine(int argc, char** argv, RunOptions& options);
