#include "watcher/watch_rules.h"

#include <algorithm>

std::int64_t FramesBehind(const WatchFigures& f) { return std::max(f.Players, f.Held) - f.Shown; }

WatchTick DecideWatchTick(WatchState state, const WatchFigures& f) {
    const std::int64_t last = f.Limit > 0 ? std::min(f.Held, f.Limit) : f.Held;
    const std::int64_t ready = std::max<std::int64_t>(last - f.Shown, 0);
    if ((f.Over && f.Shown >= f.Held) || (f.Limit > 0 && f.Shown >= f.Limit)) return {WatchState::Ended};
    const std::int64_t behind = FramesBehind(f);
    if (state == WatchState::Live && behind > f.Delay + kCatchUpMargin) state = WatchState::CatchingUp;
    // Held frames reach the players' frame less the delay only as late as the
    // inputs are confirmed: having shown all but the newest is caught up too.
    if (state == WatchState::CatchingUp && (behind <= f.Delay || (ready <= 1 && behind <= f.Delay + kCatchUpMargin)))
        state = WatchState::Live;
    if (f.Paused) return {state};
    if (state == WatchState::Live) return {state, ready > 0 ? 1 : 0, false};
    // Not past the delay: the frames beyond it are watched at the game's pace.
    const std::int64_t toDelay = std::max<std::int64_t>(behind - f.Delay, 1);
    return {state, int(std::min({ready, toDelay, std::int64_t(kCatchUpFrames)})), true};
}
