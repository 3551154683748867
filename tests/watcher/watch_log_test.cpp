// A watcher's log of both seats' inputs: stretches taken in order, from frame 0
// without a gap, and written back out as the players' script.
#include <gtest/gtest.h>

#include <sstream>

#include "watcher/session_script.h"
#include "watcher/watch_log.h"

namespace {

SeatInput Keys(std::uint16_t keys) { return SeatInput{keys}; }

// A stretch from `first` of runs given as (seat 1's keys, seat 2's keys, frames).
WatchPacket Stretch(std::int64_t first, std::initializer_list<std::array<int, 3>> runs, std::int64_t players = 0) {
    WatchPacket p;
    p.First = first;
    for (const auto& r : runs)
        p.Runs[p.RunCount++] = {{Keys(std::uint16_t(r[0])), Keys(std::uint16_t(r[1]))}, std::uint16_t(r[2])};
    p.PlayersFrame = players;
    p.Watching = 2;
    return p;
}

// Seat 1's keys then seat 2's of every frame held.
std::string Spelled(const WatchLog& log) {
    std::string text;
    SeatInput a, b;
    for (std::int64_t f = 0; log.InputsOf(f, a, b); ++f) text += std::to_string(a.Keys) + std::to_string(b.Keys) + " ";
    return text;
}

TEST(WatchLog, TakesStretchesInOrderOverlapsOnceAndNoGaps) {
    WatchLog log(64);
    ASSERT_TRUE(log.Take(Stretch(0, {{1, 2, 2}, {3, 0, 1}}, 190)));
    EXPECT_EQ(Spelled(log), "12 12 30 ");
    EXPECT_EQ(log.PlayersFrame(), 190);
    EXPECT_EQ(log.Watching(), 2);

    struct Case {
        const char* name;
        WatchPacket stretch;
        bool taken;
        const char* after;
    };
    const Case cases[] = {
        {"a stretch past a gap is refused", Stretch(4, {{5, 5, 1}}), false, "12 12 30 "},
        {"an empty run is refused", Stretch(3, {{5, 5, 0}}), false, "12 12 30 "},
        {"a stretch sent again changes nothing held", Stretch(1, {{9, 9, 2}, {4, 4, 2}}), true, "12 12 30 44 44 "},
        {"a stretch of nothing new is taken", Stretch(0, {{1, 2, 1}}), true, "12 12 30 44 44 "},
        {"a negative start is refused", Stretch(-1, {{1, 2, 1}}), false, "12 12 30 44 44 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(log.Take(c.stretch), c.taken);
        EXPECT_EQ(Spelled(log), c.after);
    }
    // What the players had reached never goes back with a stretch sent late.
    EXPECT_EQ(log.PlayersFrame(), 190);
}

TEST(WatchLog, ItsScriptIsTheOneTheSessionWouldWrite) {
    // The same inputs as a rollback session's log and as a watcher's: one script.
    WatchLog log(16);
    ASSERT_TRUE(log.Take(Stretch(0, {{0, 0, 3}, {0x11, 0x22, 2}, {0, 0x40, 1}})));
    std::ostringstream fromLog, byHand;
    EXPECT_EQ(
        WriteSessionScript([&](std::int64_t f, SeatInput& a, SeatInput& b) { return log.InputsOf(f, a, b); }, fromLog),
        6);
    const SeatInput frames[6][2] = {{}, {}, {}, {Keys(0x11), Keys(0x22)}, {Keys(0x11), Keys(0x22)}, {{}, Keys(0x40)}};
    WriteSessionScript(
        [&](std::int64_t f, SeatInput& a, SeatInput& b) {
            if (f >= 6) return false;
            a = frames[f][0];
            b = frames[f][1];
            return true;
        },
        byHand);
    EXPECT_EQ(fromLog.str(), byHand.str());
    EXPECT_NE(fromLog.str().find("# both seats of an online session"), std::string::npos);
    // Only the frames it showed: the writer stops where the log's reader says.
    std::ostringstream shown;
    EXPECT_EQ(WriteSessionScript(
                  [&](std::int64_t f, SeatInput& a, SeatInput& b) { return f < 4 && log.InputsOf(f, a, b); }, shown),
              4);
}

}  // namespace
