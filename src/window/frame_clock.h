#pragma once
#include <chrono>
#include <cstdint>

#include "platform/backend.h"

// Where the frame clock reads the time and waits for it.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual std::chrono::nanoseconds Now() = 0;
    virtual void SleepUntil(std::chrono::nanoseconds when) = 0;
};

// The machine's monotonic clock.
class SteadyTime final : public TimeSource {
public:
    std::chrono::nanoseconds Now() override;
    void SleepUntil(std::chrono::nanoseconds when) override;
};

// Keeps the game's pace in a window: frames start `fps` times a second, plus the
// delay the game asks for after each frame, whatever the display's refresh rate.
// Each start is counted from the first frame of the run, so early or late wake-ups
// never add up. A machine that falls more than a few frames behind picks the pace up
// from where it is instead of racing through the frames it missed.
//
// The game's Sleep after a frame reaches this clock: it lengthens the wait before
// the next frame rather than stopping the program on the spot.
class FrameClock final : public platform::Clock {
public:
    // fps 0: no pace; the next frame starts as soon as the delay has passed.
    FrameClock(TimeSource& time, int fps);

    void sleep(unsigned milliseconds) override;
    // Waits until the next frame is due; call it once a frame has been shown.
    void WaitForNextFrame();
    // Counts the pace afresh from now, as after a pause.
    void Restart();

private:
    TimeSource& time_;
    std::int64_t fps_;
    std::chrono::nanoseconds origin_;  // when the first frame of the run started
    std::int64_t frames_ = 0;          // frames started since
    std::chrono::nanoseconds delays_{0};
};
