// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <atomic>

#include "watcher/watch_log.h"

extern std::atomic<long> g_allocations;

namespace {

// A watcher takes the host's stretches into room it took at the start: a
// session as long as that room, in stretches of every size, allocates nothing.
TEST(Allocation, AWatchersLogTakesASessionWithinItsRoomWithoutAllocating) {
    constexpr std::int64_t kFrames = 60 * 60;
    WatchLog log(kFrames);
    WatchPacket stretch;
    const long before = g_allocations;
    for (int n = 0; log.Frames() < kFrames; ++n) {
        stretch.First = log.Frames();
        stretch.RunCount = 1 + n % WatchPacket::kMaxRuns;
        for (int r = 0; r < stretch.RunCount; ++r) {
            stretch.Runs[r].Seats[0].Keys = std::uint16_t(n + r);
            stretch.Runs[r].Frames = std::uint16_t(1 + r % 3);
        }
        std::int64_t frames = 0;
        for (int r = 0; r < stretch.RunCount; ++r) frames += stretch.Runs[r].Frames;
        if (log.Frames() + frames > kFrames) {
            stretch.RunCount = 1;
            stretch.Runs[0].Frames = std::uint16_t(kFrames - log.Frames());
        }
        ASSERT_TRUE(log.Take(stretch));
    }
    EXPECT_EQ(g_allocations - before, 0);
    EXPECT_EQ(log.Frames(), kFrames);
}

}  // namespace
