#pragma once
#include <functional>
#include <string>

#include "net/enet_link.h"
#include "window/window_run.h"

// What a live watch is of, and what it keeps.
struct LiveWatch {
    std::string host;        // as the F10 line names it: an address, or the hosting player's name
    std::string seats[2];    // the players' names, the host's first; empty: "player N"
    std::string recordFile;  // the session's inputs as a script, written once it ends; empty for none
    int exitAfter = 0;       // ends once the session's frame N was shown; 0 for never
};

struct LiveWatchEnd {
    enum class How { Left, Closed, ExitAfter, SessionEnded, Refused, Failed } how;
    std::string why;
    bool recordWritten = true;  // false when the --record file could not be written
};

// Watches a session live in `run`'s window over `link`, a watcher's link to
// the host (connected, or connecting): the handshake, then the live viewer
// until the player leaves, the window closes, the session's frame
// `exitAfter` was shown, or the session ended and was played to its end. Its
// fights are saved as the players' are. `eachFrame` runs once a window frame
// (a lobby meeting kept alive), may be empty. Refused and Failed are said on
// standard error in one line.
LiveWatchEnd WatchLive(WindowRun& run, EnetLink& link, const LiveWatch& watch,
                       const std::function<void()>& eachFrame = {});
