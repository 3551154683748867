/*
 * Paces window frames against a TimeSource. Each deadline is counted from an origin, so late
 * wake-ups do not add up, and the game's sleeps gather in delays_ and push the deadlines later.
 */
#include "window/frame_clock.h"

#include <thread>

namespace {

using std::chrono::nanoseconds;

// How far the run may fall behind and still catch up by starting frames at once.
constexpr std::int64_t kFramesToCatchUp = 4;

}  // namespace

nanoseconds SteadyTime::Now() { return std::chrono::steady_clock::now().time_since_epoch(); }

void SteadyTime::SleepUntil(nanoseconds when) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(when));
}

FrameClock::FrameClock(TimeSource& time, int fps) : time_(time), fps_(fps), origin_(time.Now()) {}

// Never blocks: the wait happens in WaitForNextFrame.
void FrameClock::sleep(unsigned milliseconds) { delays_ += std::chrono::milliseconds(milliseconds); }

void FrameClock::WaitForNextFrame() {
    // With no pace set, only the sleeps gathered since the last frame are waited, counted from
    // now.
    if (fps_ == 0) {
        if (delays_.count() > 0) time_.SleepUntil(time_.Now() + delays_);
        delays_ = nanoseconds(0);
        return;
    }
    ++frames_;
    // delays_ is not cleared here, so each sleep shifts every later deadline. At 60 fps, frame 3
    // is due at origin + 50 ms + delays.
    const nanoseconds due = origin_ + nanoseconds(frames_ * 1'000'000'000 / fps_) + delays_;
    const nanoseconds now = time_.Now();
    // At 60 fps the limit is 66,666,666 ns, four frames; a run later than that starts counting
    // again from now.
    if (now - due > nanoseconds(kFramesToCatchUp * 1'000'000'000 / fps_))
        Restart();
    else if (due > now)
        time_.SleepUntil(due);
}

// delays_ is part of every deadline, so it is cleared together with the origin.
void FrameClock::Restart() {
    origin_ = time_.Now();
    frames_ = 0;
    delays_ = nanoseconds(0);
}
