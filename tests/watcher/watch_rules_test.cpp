// How a watcher follows a session: a frame a tick while live, silent bursts
// while catching up, and where it stops.
#include <gtest/gtest.h>

#include "watcher/watch_rules.h"

namespace {

struct TickCase {
    const char* name;
    WatchState state;
    WatchFigures figures;
    WatchTick expected;
};

constexpr int kDelay = 180;

// Shown, held, players' frame, delay, paused, over, limit.
const TickCase kTicks[] = {
    {"live on the delay runs one sounding frame", WatchState::Live, {1000, 1001, 1181, kDelay}, {WatchState::Live, 1}},
    {"live with nothing new held waits", WatchState::Live, {1000, 1000, 1180, kDelay}, {WatchState::Live, 0}},
    {"a second past the delay is still live", WatchState::Live, {1000, 1240, 1240, kDelay}, {WatchState::Live, 1}},
    {"past a second beyond the delay catches up, silent and bounded",
     WatchState::Live,
     {1000, 1300, 1300, kDelay},
     {WatchState::CatchingUp, kCatchUpFrames, true}},
    {"catching up never runs past what it holds",
     WatchState::CatchingUp,
     {1000, 1010, 1400, kDelay},
     {WatchState::CatchingUp, 10, true}},
    {"catching up stops on the delay, not past it",
     WatchState::CatchingUp,
     {1000, 1190, 1190, kDelay},
     {WatchState::CatchingUp, 10, true}},
    {"back within the delay it is live again",
     WatchState::CatchingUp,
     {1010, 1190, 1190, kDelay},
     {WatchState::Live, 1}},
    {"all held shown a little late is live", WatchState::CatchingUp, {1100, 1100, 1300, kDelay}, {WatchState::Live, 0}},
    {"one frame short of all held, a little late, is live",
     WatchState::CatchingUp,
     {1099, 1100, 1300, kDelay},
     {WatchState::Live, 1}},
    {"all held shown far behind waits for the rest",
     WatchState::CatchingUp,
     {0, 0, 900, kDelay},
     {WatchState::CatchingUp, 0, true}},
    {"a late joiner with the first stretch catches up",
     WatchState::Live,
     {0, 500, 900, kDelay},
     {WatchState::CatchingUp, kCatchUpFrames, true}},
    {"paused holds the frame", WatchState::Live, {1000, 1001, 1181, kDelay, true}, {WatchState::Live, 0}},
    {"paused far behind is caught up once it plays",
     WatchState::Live,
     {1000, 1400, 1400, kDelay, true},
     {WatchState::CatchingUp, 0}},
    {"no delay follows the newest frame", WatchState::Live, {99, 100, 100, 0}, {WatchState::Live, 1}},
    {"the session over plays what is left",
     WatchState::Live,
     {900, 1000, 1000, kDelay, false, true},
     {WatchState::Live, 1}},
    {"the session over and all of it shown ends",
     WatchState::Live,
     {1000, 1000, 1000, kDelay, false, true},
     {WatchState::Ended}},
    {"the session over ends even while paused",
     WatchState::Live,
     {1000, 1000, 1000, kDelay, true, true},
     {WatchState::Ended}},
    {"the last frame asked for is shown: it ends",
     WatchState::Live,
     {300, 900, 1080, kDelay, false, false, 300},
     {WatchState::Ended}},
    {"catching up stops on the last frame asked for",
     WatchState::CatchingUp,
     {290, 900, 1080, kDelay, false, false, 300},
     {WatchState::CatchingUp, 10, true}},
};

TEST(WatchRules, EachTickRunsWhatItsStandingAllows) {
    for (const TickCase& c : kTicks) {
        SCOPED_TRACE(c.name);
        const WatchTick tick = DecideWatchTick(c.state, c.figures);
        EXPECT_EQ(tick.State, c.expected.State);
        EXPECT_EQ(tick.Frames, c.expected.Frames);
        if (tick.Frames > 0) {
            EXPECT_EQ(tick.Silent, c.expected.Silent);
        }
    }
}

// Ticks played one after another: a watcher 20 s late, its host sending the
// backlog in stretches, comes within the delay in a bounded number of ticks,
// never shows a frame it does not hold, and then follows at one frame a tick.
TEST(WatchRules, ALateWatcherComesWithinTheDelayAndStaysThere) {
    WatchState state = WatchState::Live;
    WatchFigures f{0, 0, 1200, kDelay};
    int ticks = 0, silentTicks = 0;
    for (; ticks < 2000; ++ticks) {
        f.Players += 1;
        f.Held = std::min(f.Players - kDelay, f.Held + 200);  // the backlog comes faster than the game runs
        const WatchTick tick = DecideWatchTick(state, f);
        state = tick.State;
        f.Shown += tick.Frames;
        ASSERT_LE(f.Shown, f.Held);
        if (tick.Frames > 0 && tick.Silent) ++silentTicks;
        if (state == WatchState::Live && f.Players - f.Shown <= kDelay) break;
    }
    EXPECT_GT(silentTicks, 0);
    // (1200 - 180) frames at 29 gained a tick: some 35 ticks.
    EXPECT_LT(ticks, 60);
    for (int n = 0; n < 600; ++n) {
        ++f.Players;
        f.Held = f.Players - kDelay;
        const WatchTick tick = DecideWatchTick(state, f);
        state = tick.State;
        ASSERT_EQ(state, WatchState::Live) << "tick " << n;
        ASSERT_EQ(tick.Frames, 1);
        ASSERT_FALSE(tick.Silent);
        f.Shown += tick.Frames;
    }
    EXPECT_EQ(FramesBehind(f), kDelay);
}

}  // namespace
