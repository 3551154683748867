// What the F10 line says of the link: frames ahead, and the input delay it suggests.
#include <gtest/gtest.h>

#include "net/link_quality.h"

namespace {

// Checks the link-quality helpers against tables of cases. SuggestedDelay returns a new input
// delay, or -1 to keep the current one. DelayAdvice turns the current and suggested delay into a
// line of text. FramesAhead gives how far this side runs ahead of the other. k60 and k30 are frame
// lengths in milliseconds.
constexpr double k60 = 1000.0 / 60, k30 = 1000.0 / 30;

// At k60, a 100 ms round trip is six 16.7 ms frames, so three each way, and 3 is suggested.
TEST(LinkQuality, ADifferentDelayIsSuggestedOnlyWhenTheLinkIsClearlyPastTheMiddle) {
    const struct {
        const char* what;
        int delay, pingMs, jitterMs;
        double frameMs;
        int suggested;
    } cases[] = {
        {"nothing measured yet", 0, -1, 0, k60, -1},
        {"the same machine", 0, 1, 0, k60, -1},
        {"100 ms: three frames each way", 0, 100, 0, k60, 3},
        {"the delay the link calls for", 3, 100, 0, k60, -1},
        {"more than the link needs", 4, 100, 0, k60, 3},
        {"near the middle between 1 and 2: no flip", 1, 54, 0, k60, -1},
        {"a quarter frame past the middle", 1, 61, 0, k60, 2},
        {"a swinging round trip needs more", 1, 40, 30, k60, 2},
        {"the same ping, steady", 1, 40, 0, k60, -1},
        {"no more than the longest delay", 2, 400, 50, k60, 4},
        {"at the longest already", 4, 400, 50, k60, -1},
        {"30 frames a second: frames are longer", 3, 100, 0, k30, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuggestedDelay(c.delay, c.pingMs, c.jitterMs, c.frameMs), c.suggested) << c.what;

    EXPECT_EQ(DelayAdvice(2, 3), "delay 3 would roll back less");
    EXPECT_EQ(DelayAdvice(3, 1), "delay 1 would answer sooner");
    // A suggestion of -1, meaning no change, gives no advice at all.
    EXPECT_EQ(DelayAdvice(2, -1), "");
}

// The cases fit frame - (confirmed + 1 - delay), less the one-way trip in frames. For example, 100
// - 96 - 3 = 1.
TEST(LinkQuality, FramesAheadCountTheOtherSidesInputDelayAndItsWayHere) {
    const struct {
        const char* what;
        std::int64_t frame, confirmed;
        int delay, pingMs, ahead;
    } cases[] = {
        {"in step, no delay", 100, 99, 0, 0, 0},
        {"in step: its inputs reach two frames past its own", 100, 101, 2, 0, 0},
        {"its input is three frames old when it comes", 100, 95, 0, 100, 1},
        {"behind", 90, 99, 0, 0, -10},
        {"no round trip measured yet", 100, 97, 0, -1, 2},
        {"before any input came", 5, -1, 0, 0, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(FramesAhead(c.frame, c.confirmed, c.delay, c.pingMs, k60), c.ahead) << c.what;
}

}  // namespace
