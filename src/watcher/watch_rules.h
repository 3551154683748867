#pragma once
#include <cstdint>

// A watcher's side of a session, as decisions only: how many frames of what it
// holds it runs in a window tick, and whether they sound.
//
//   Handshaking --welcomed--> Live <--> CatchingUp
//   Live, CatchingUp --the session is over and every frame held was shown--> Ended
//   Handshaking --refused, or the host unreachable--> Failed
//
// Live runs a frame a tick while it has one. It catches up, silently and a
// bounded number of frames a tick, once it is more than a second later than
// the players than the host's delay keeps it, until it is within the delay
// again, or has shown all it holds while only a little late.
enum class WatchState { Handshaking, CatchingUp, Live, Ended, Failed };

// Frames a tick while catching up: twice as fast as a frame of the game is
// short, and at most half a second's play at once.
constexpr int kCatchUpFrames = 30;
// How much later than the delay a watcher may fall before it catches up: a second.
constexpr int kCatchUpMargin = 60;

struct WatchFigures {
    std::int64_t Shown = 0;    // frames run
    std::int64_t Held = 0;     // frames whose inputs it holds
    std::int64_t Players = 0;  // the frame the players had reached, as last heard
    int Delay = 0;             // frames the host keeps it behind the players
    bool Paused = false;
    bool Over = false;       // the session ended: nothing more comes than what is held
    std::int64_t Limit = 0;  // the last frame to show (--exit-after), 0 for none
};

struct WatchTick {
    WatchState State;
    int Frames = 0;  // to run this tick
    bool Silent = false;
};

// The tick of a watcher in `state` (CatchingUp or Live) that stands at `figures`.
WatchTick DecideWatchTick(WatchState state, const WatchFigures& figures);

// How far behind the players it is, in frames.
std::int64_t FramesBehind(const WatchFigures& figures);
