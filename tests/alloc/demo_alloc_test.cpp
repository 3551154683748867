// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "catalogue/catalogue.h"
#include "window/attract.h"

extern std::atomic<long> g_allocations;

namespace {

// The attract mode makes everything it needs when its first demo starts: once
// its glyphs are cached, demo after demo allocates nothing, introductions,
// fights, result banners, the start of each next pair and a demo shown again
// after the title woke included.
TEST(Allocation, DemoFramesAllocateNothingOnceTheirGlyphsAreCached) {
    AttractMode attract(11);
    const auto title = std::make_unique<Game>(NewGame());
    const InputFrame idle{};
    int waited = 0;
    while (attract.Next(*title, idle, true) != AttractFrame::Demo && waited < 2 * AttractMode::kIdleFrames) ++waited;
    ASSERT_TRUE(attract.Showing());
    // Every name and banner of the demos to come is drawn once in the warm-up.
    for (int frame = 0; frame < 30000; ++frame) attract.StepDemo(platform::NoClock());
    const std::int32_t fightsBefore = attract.Fights();

    const long warm = g_allocations;
    for (int frame = 0; frame < 5000; ++frame) attract.StepDemo(platform::NoClock());
    EXPECT_EQ(g_allocations - warm, 0);
    EXPECT_GT(attract.Fights(), fightsBefore) << "the measured frames reach the start of a new pair";

    InputFrame key{};
    key.keys.set('V');
    attract.Next(*title, key, true);
    ASSERT_FALSE(attract.Showing());
    const long woken = g_allocations;
    waited = 0;
    while (attract.Next(*title, idle, true) != AttractFrame::Demo && waited < 2 * AttractMode::kIdleFrames) ++waited;
    ASSERT_TRUE(attract.Showing());
    for (int frame = 0; frame < 100; ++frame) attract.StepDemo(platform::NoClock());
    EXPECT_EQ(g_allocations - woken, 0) << "the second demo runs on the first one's game and view";
}

}  // namespace
