#pragma once
#include <string>

#include "window/windowed_run.h"

// How this computer meets the other one.
struct OnlineOptions {
    bool hosting = false;
    std::string joinHost;  // empty: host
    int port = 7447;
    bool askRouter = true;  // the host asks the router to forward its port
    int delay = -1;         // -1: from the round trip measured at the handshake
    int simLatencyMs = 0;
    int simLossPercent = 0;
    // Through a lobby: its server (empty for none), port (0: from DNS), the
    // player's name there, and the authority its certificate is checked against
    // (empty: the system's). `joinHost` is then the hosting player's name.
    std::string lobbyServer;
    int lobbyPort = 0;
    std::string name;
    std::string lobbyCa;
    // Watchers the host lets in (--no-spectators: none; --max-watchers N), and
    // how far behind the players they follow (--watch-delay SECONDS).
    bool watchersAllowed = true;
    int maxWatchers = 8;
    int watchDelayFrames = 180;
    // --spectate: watch, not play. `joinHost` (and `port`) then name the host
    // by address, or through a lobby the player whose game is watched.
    bool watchOnly = false;
};

// Plays versus online in a window: hosts (--host) or joins (--join) a game
// with another computer, then runs the shared game with rollback until the
// window is closed (or for --exit-after frames). A session the other side
// ends, or one that goes out of step, returns this window to the title.
// Returns the exit code.
int RunOnline(const WindowRunOptions& options, const OnlineOptions& online);
