// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "catalogue/catalogue.h"
#include "replays/replay_recorder.h"
#include "replays/replay_seeker.h"
#include "replays/script_fights.h"

extern std::atomic<long> g_allocations;

namespace {

// Recording takes its room when it starts: a fight of changing inputs, up to the
// half hour a replay holds and past it, takes nothing more from the heap.
TEST(Allocation, RecordingAFightAllocatesNothingAfterItsStart) {
    auto game = std::make_unique<Game>(NewGame());
    ReplayRecorder recorder;
    ReplayHeader header;
    header.start = DescribeStart(*game);
    recorder.Start(header);

    const long started = g_allocations;
    HeldInputs held;
    for (std::uint32_t n = 0; n < kMaxReplayFrames + 120; ++n) {
        held.Seats[n % 2].Keys = std::uint16_t(n % 7);  // a new run every frame: the worst case
        game->RandomState = n;
        recorder.Frame(held, *game);
    }
    EXPECT_EQ(g_allocations - started, 0);

    const Replay replay = recorder.Finish(*game, 1, FightEnding::Result);
    EXPECT_EQ(replay.frames, kMaxReplayFrames);
    EXPECT_EQ(replay.ending, FightEnding::Limit);
    EXPECT_EQ(replay.checksums.size(), kMaxReplayFrames / kReplayChecksumFrames);
}

// Once loaded, a replay played forward (the viewer's play, at any speed)
// takes nothing from the heap, from wherever it was moved to.
TEST(Allocation, PlayingALoadedReplayForwardAllocatesNothing) {
    Game last;
    const Replay replay = RecordScriptFight("vs-rounds-1", last);
    auto seeker = std::make_unique<ReplaySeeker>(replay);
    seeker->Seek(100);
    seeker->Back();

    const long loaded = g_allocations;
    std::uint32_t played = 0;
    while (seeker->Forward(platform::NoAudio())) ++played;
    EXPECT_EQ(g_allocations - loaded, 0);
    EXPECT_EQ(played, replay.frames - 99);
}

}  // namespace
