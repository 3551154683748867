// The host's door, as decisions: the per-second limit, which datagrams are
// connection requests, which attempt makes room and how long a slot is held.
#include <gtest/gtest.h>

#include <vector>

#include "net/admission.h"

namespace {

using std::chrono::milliseconds;
// A fixed start one hour past the LinkClock epoch; every time in these tests is this point plus a
// number of milliseconds.
const LinkClock::time_point T0{std::chrono::hours(1)};

// In the first case the second runs from 0 to 1000 ms. Events at 900 and 950 use its two, 990 is
// refused and 1000 is allowed. In the third case a second opened at 5000 ends at 6000, so a second
// event at 5999 is refused.
TEST(Admission, APerSecondLimitCountsEventsInSecondsThatStartWithAnEvent) {
    const struct {
        const char* what;
        int perSecond;
        std::vector<std::pair<int, bool>> events;  // ms after the limit began, and whether it is allowed
    } cases[] = {
        {"two a second, the first second from the start", 2, {{900, true}, {950, true}, {990, false}, {1000, true}}},
        {"the next second starts with the first event after the last ended",
         2,
         {{0, true}, {100, true}, {999, false}, {1500, true}, {1999, true}}},
        {"a second begun late ends late", 2, {{5000, true}, {5999, true}, {5999, false}, {6000, true}}},
        {"none at all", 0, {{0, false}, {2000, false}}},
    };
    for (const auto& c : cases) {
        // Each case builds its own limit, so no count carries over from the case before.
        PerSecondLimit limit(c.perSecond, T0);
        for (const auto& [ms, allowed] : c.events)
            EXPECT_EQ(limit.Allow(T0 + milliseconds(ms)), allowed) << c.what << " at " << ms;
    }

    // The handshake's five probes in a row, and more, fit in one second's eight.
    PerSecondLimit echoes(8, T0);
    // Eight events within the first 8 ms use the whole second. The ninth, at 999 ms, is refused,
    // and 1000 ms opens the next second.
    for (int ms = 0; ms < 8; ++ms) EXPECT_TRUE(echoes.Allow(T0 + milliseconds(ms))) << ms;
    EXPECT_FALSE(echoes.Allow(T0 + milliseconds(999)));
    EXPECT_TRUE(echoes.Allow(T0 + milliseconds(1000)));
}

// The cases show that the low four bits of byte 0 and all of byte 1 must form 0xFFF. The high four
// bits of byte 0 and any bytes after the first two do not matter.
TEST(Admission, OnlyTheHeaderOfAConnectionRequestNamesThePeerNumberNoConnectionHas) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool request;
    } cases[] = {
        {"the peer number no connection has", {0x0F, 0xFF, 0x00}, true},
        {"with its sent time", {0x8F, 0xFF, 0x12, 0x34}, true},
        {"every flag and session bit", {0xFF, 0xFF}, true},
        {"peer 0", {0x00, 0x00, 0x00}, false},
        {"the highest number a connection has", {0x0F, 0xFE}, false},
        {"the bytes the wrong way round", {0xFF, 0x0F}, false},
        {"too short to tell", {0x0F}, false},
        {"empty", {}, false},
    };
    // For the empty case, data() may be null with size 0, and the answer must still be false.
    for (const auto& c : cases) EXPECT_EQ(IsConnectionRequest(c.bytes.data(), c.bytes.size()), c.request) << c.what;
}

// The order the cases check: no slot is freed while a slot is free or while the sender holds one.
// Otherwise the oldest unfinished attempt goes, then the oldest joiner; the Session holder never
// goes.
TEST(Admission, AnAttemptNobodyCompletedMakesRoomBeforeAJoinerTheOldestFirst) {
    using Who = SlotHolder::Who;
    const auto at = [](Who who, bool completed, int ms) { return SlotHolder{who, completed, T0 + milliseconds(ms)}; };
    const struct {
        const char* what;
        std::vector<SlotHolder> slots;
        // The index into slots that is freed, or -1 when none is.
        int freed;
    } cases[] = {
        {"a free slot: nobody goes", {at(Who::Other, false, 0), at(Who::Nobody, false, 0)}, -1},
        {"a free slot after the attempts",
         {at(Who::Other, false, 0), at(Who::Other, false, 5), at(Who::Nobody, false, 0)},
         -1},
        {"the sender asks again for the slot it holds",
         {at(Who::Other, false, 0), at(Who::Sender, false, 50), at(Who::Other, false, 9)},
         -1},
        {"the oldest unfinished attempt",
         {at(Who::Other, false, 300), at(Who::Other, false, 100), at(Who::Other, false, 200)},
         1},
        {"an unfinished attempt before an older joiner", {at(Who::Other, true, 0), at(Who::Other, false, 500)}, 1},
        {"only joiners: the oldest", {at(Who::Other, true, 300), at(Who::Other, true, 100)}, 1},
        {"the session's peer never goes", {at(Who::Session, false, 0), at(Who::Other, true, 500)}, 1},
        {"only the session's peer: nobody can go", {at(Who::Session, true, 0)}, -1},
        {"as old as each other: the first slot", {at(Who::Other, false, 100), at(Who::Other, false, 100)}, 0},
    };
    // In the tied case both times are 100 ms, and the lower index, 0, is chosen.
    for (const auto& c : cases) EXPECT_EQ(SlotToFree(c.slots), c.freed) << c.what;
}

// Each limit includes its end: exactly 2 s or 5 s is still allowed, and one microsecond more is
// too long.
TEST(Admission, AnUnfinishedConnectionHoldsItsSlot2sAndAJoiner5s) {
    const struct {
        const char* what;
        bool connected;
        LinkClock::duration held;
        bool tooLong;
    } cases[] = {
        {"a new request", false, {}, false},
        {"a request at 2 s", false, std::chrono::seconds(2), false},
        {"a request past 2 s", false, std::chrono::seconds(2) + std::chrono::microseconds(1), true},
        {"a joiner at 2.5 s", true, milliseconds(2500), false},
        {"a joiner at 5 s", true, std::chrono::seconds(5), false},
        {"a joiner past 5 s", true, std::chrono::seconds(5) + std::chrono::microseconds(1), true},
    };
    // connected picks the limit: 5 s when true, 2 s when false.
    for (const auto& c : cases) EXPECT_EQ(HeldTooLong(c.connected, c.held), c.tooLong) << c.what;
}

}  // namespace
