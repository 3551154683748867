// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "replays/replay_library.h"
#include "replays/script_fights.h"
#include "support/run_helpers.h"
#include "window/fight_saver.h"

extern std::atomic<long> g_allocations;

namespace {

// A window saves every fight: between the frame it starts recording and the
// one that shows the result, saving takes nothing from the heap.
TEST(Allocation, SavingAWindowFightAllocatesNothingBetweenItsStartAndItsResult) {
    const std::filesystem::path dir = TestDir();
    FightSaver saver(dir.string(), 200);
    bool fighting = false;
    long during = 0;
    PlayScript(CorpusScript("vs-rounds-1"), [&](const Game& game, FrameInputDevice& input) {
        const bool result = game.Screen.Stage == kStageResultBanner;
        const long before = g_allocations;
        saver.AfterFrame(game, ReadHeldInputs(input));
        if (fighting && !result) during += g_allocations - before;
        fighting = fighting || IsStartOfFight(game);
        return !result;
    });
    EXPECT_TRUE(fighting);
    EXPECT_EQ(during, 0);
    const std::vector<ReplayListing> saved = ListReplays(dir.string());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].result, "player 1 won");
    std::filesystem::remove_all(dir);
}

}  // namespace
