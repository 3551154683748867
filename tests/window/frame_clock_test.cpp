#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "window/frame_clock.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// Time that moves only when the run works or waits, so a simulated hour takes
// no real time. A sleep wakes a little late, as it does on a real machine.
class SimulatedTime final : public TimeSource {
public:
    nanoseconds Now() override { return now; }
    void SleepUntil(nanoseconds when) override {
        if (when > now) now = when + 300us;
    }

    nanoseconds now = 12'345'678'901ns;  // a clock's epoch is arbitrary
};

// Showing a frame on a display of `hz` refreshes a second waits for the next
// refresh, as presenting in step with the display does; 0: it never waits.
void Present(SimulatedTime& time, int hz) {
    if (hz == 0) return;
    const std::int64_t refresh = time.now.count() * hz / 1'000'000'000 + 1;
    time.now = nanoseconds((refresh * 1'000'000'000 + hz - 1) / hz);
}

struct Pacing {
    int fps;
    int hz;
    unsigned delay;  // milliseconds the game sleeps after each frame
    nanoseconds span = 60s;
    int stallFrame = 0;  // this frame's work takes half a second
};

// Runs frames as the window does (the frame's work, showing it, the game's sleep,
// the wait for the next) for `run.span`; returns when each frame started, from 0.
std::vector<nanoseconds> FrameStarts(const Pacing& run) {
    SimulatedTime time;
    FrameClock clock(time, run.fps);
    const nanoseconds begin = time.now;
    std::vector<nanoseconds> starts;
    while (time.now - begin < run.span) {
        starts.push_back(time.now - begin);
        time.now += int(starts.size()) == run.stallFrame ? nanoseconds(500ms) : nanoseconds(3ms);
        Present(time, run.hz);
        clock.sleep(run.delay);
        clock.WaitForNextFrame();
    }
    return starts;
}

long FramesBetween(const std::vector<nanoseconds>& starts, nanoseconds from, nanoseconds to) {
    return std::count_if(starts.begin(), starts.end(), [&](nanoseconds t) { return t >= from && t < to; });
}

TEST(FrameClock, KeepsThePaceOnEveryDisplay) {
    struct Case {
        Pacing run;
        long frames;  // in a minute
    };
    const Case cases[] = {
        // 60 a second, plus the frame delay: 60 s / (1/60 s + delay).
        {{60, 0, 0}, 3600},
        {{60, 60, 0}, 3600},
        {{60, 75, 0}, 3600},
        {{60, 144, 0}, 3600},
        {{60, 240, 0}, 3600},
        {{60, 0, 5}, 2769},
        {{60, 60, 5}, 2769},
        {{60, 75, 5}, 2769},
        {{60, 144, 5}, 2769},
        {{60, 240, 5}, 2769},
        {{60, 0, 10}, 2250},
        {{60, 60, 10}, 2250},
        {{60, 75, 10}, 2250},
        {{60, 144, 10}, 2250},
        {{60, 240, 10}, 2250},
        // Another pace.
        {{30, 144, 0}, 1800},
        {{120, 144, 0}, 7200},
        {{120, 0, 2}, 5806},
        // No pace: each frame's 3 ms of work, then its delay (and the late wake-up).
        {{0, 0, 0}, 20000},
        {{0, 0, 10}, 4511},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.run.fps << " fps on a " << c.run.hz << " Hz display, delay " << c.run.delay << " ms");
        EXPECT_NEAR(FrameStarts(c.run).size(), c.frames, 1);
    }
}

TEST(FrameClock, DoesNotDriftOverAnHour) {
    for (int hz : {0, 60, 144}) {
        SCOPED_TRACE(hz);
        const std::vector<nanoseconds> starts = FrameStarts({60, hz, 0, 3600s});
        EXPECT_NEAR(starts.size(), 216000, 1);
        // Frame 180,000 starts where the pace puts it, give or take the late wake-up.
        EXPECT_NEAR(starts.at(180000).count(), nanoseconds(3000s).count(), nanoseconds(1ms).count());
    }
}

TEST(FrameClock, ResumesThePaceAfterAStall) {
    for (int hz : {0, 60, 144}) {
        SCOPED_TRACE(hz);
        const std::vector<nanoseconds> starts = FrameStarts({60, hz, 0, 60s, 600});
        const nanoseconds stallEnd = starts.at(600);
        EXPECT_GE(stallEnd - starts.at(599), 500ms);
        // The missed half second is not raced through afterwards.
        EXPECT_NEAR(FramesBetween(starts, stallEnd, stallEnd + 1s), 60, 1);
        EXPECT_NEAR(starts.size(), 3600 - 30, 2);
    }
}

TEST(FrameClock, RestartCountsThePaceFromNow) {
    SimulatedTime time;
    FrameClock clock(time, 60);
    clock.WaitForNextFrame();
    const nanoseconds resumed = time.now + 50ms;  // three frames' time away
    time.now = resumed;
    clock.Restart();
    clock.WaitForNextFrame();
    EXPECT_GE(time.now - resumed, 16ms) << "the next frame waits its turn instead of catching up";
    EXPECT_LT(time.now - resumed, 17ms + 300us);
}

}  // namespace
