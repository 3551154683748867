// The link's round trips: which echoes are believed, and the ping and jitter they make.
#include <gtest/gtest.h>

#include "net/round_trips.h"

namespace {

// Builds the echo a peer sends back: the id of the probe it answers and that probe's send time,
// carried back unchanged.
Message EchoOf(std::uint32_t id, std::uint64_t sentUs) {
    Message m;
    m.Kind = MessageKind::Echo;
    m.ProbeId = id;
    m.ProbeTime = sentUs;
    return m;
}

// Each case uses a fresh RoundTrips that has sent ids 0 to 2, so id 2 is believed and id 3 is not.
// The round trip is heard minus the carried time: 1'040'000 - 1'000'000 gives 40 ms. Exactly
// 10'000'000 us still counts, but 10'000'001 does not. A disbelieved echo leaves ping at -1, and
// one sample alone makes no jitter.
TEST(RoundTrips, OnlyAnEchoOfAProbeThisSideSentInTheLast10sIsBelieved) {
    const struct {
        const char* what;
        std::uint32_t id;
        std::uint64_t sentUs, heardUs;
        bool believed;
        int pingMs;
    } cases[] = {
        {"the first probe, 40 ms later", 0, 1'000'000, 1'040'000, true, 40},
        {"the last probe sent", 2, 1'000'000, 1'040'000, true, 40},
        {"a probe never sent", 3, 1'000'000, 1'040'000, false, -1},
        {"an id far past any sent", 0xFFFFFFFF, 1'000'000, 1'040'000, false, -1},
        {"a time still to come", 1, 2'000'000, 1'040'000, false, -1},
        {"heard the moment it was sent", 1, 1'000'000, 1'000'000, true, 0},
        {"10 s on: still believed", 1, 1'000'000, 11'000'000, true, 10'000},
        {"older than 10 s", 1, 1'000'000, 11'000'001, false, -1},
        {"rounded to the nearest ms", 1, 0, 1'499, true, 1},
        {"rounded down below half a ms", 1, 0, 499, true, 0},
    };
    for (const auto& c : cases) {
        RoundTrips trips;
        // All three probes are stamped 0, yet pings follow each case's sentUs, so the echo's
        // carried ProbeTime is what gets measured, not the stamp given to Probe.
        for (int i = 0; i < 3; ++i) trips.Probe(0);
        EXPECT_EQ(trips.Echo(EchoOf(c.id, c.sentUs), c.heardUs), c.believed) << c.what;
        EXPECT_EQ(trips.PingMs(), c.pingMs) << c.what;
        EXPECT_EQ(trips.JitterMs(), 0) << c.what;
    }
}

// ProbeSent takes ids in any order. The session's next probe is 7, one past the highest recorded
// (6), not one past the last recorded (2).
TEST(RoundTrips, TheHandshakesProbesAndItsRoundTripCarryOverToTheSession) {
    RoundTrips trips;
    EXPECT_FALSE(trips.Echo(EchoOf(6, 0), 1000)) << "before the handshake probed";
    trips.ProbeSent(6);
    trips.ProbeSent(2);  // ids of the handshake's joiners come in any order
    EXPECT_TRUE(trips.Echo(EchoOf(6, 0), 1000));
    EXPECT_EQ(trips.Probe(0).ProbeId, 7u) << "the session's probes follow the handshake's";

    RoundTrips started;
    // Start seeds ping from a round trip in microseconds: 29'500 rounds to 30 ms. It takes no
    // probe id, so the next probe is still 0.
    started.Start(29'500);
    EXPECT_EQ(started.PingMs(), 30);
    ASSERT_EQ(started.Probe(0).ProbeId, 0u);
    // A 70 ms trip smooths ping to (3*30 + 70)/4 = 40 and jitter to (3*0 + |70 - 30|)/4 = 10.
    EXPECT_TRUE(started.Echo(EchoOf(0, 0), 70'000));
    EXPECT_EQ(started.PingMs(), 40) << "three parts the handshake's, one the new";
    EXPECT_EQ(started.JitterMs(), 10);
}

// Nothing is probed between these calls, so ProbeDue alone moves the schedule. It is false at
// 3'499'999 after being true at 3'000'000, so a long gap yields one due probe, not a burst that
// catches up the missed ones.
TEST(RoundTrips, AProbeIsDueAtOnceThenEvery500Ms) {
    RoundTrips trips;
    const struct {
        std::uint64_t nowUs;
        bool due;
    } steps[] = {{0, true},        {1, false},        {499'999, false},   {500'000, true},
                 {700'000, false}, {3'000'000, true}, {3'499'999, false}, {3'500'000, true}};
    for (const auto& s : steps) EXPECT_EQ(trips.ProbeDue(s.nowUs), s.due) << s.nowUs;

    // Probe stamps the given time into ProbeTime and numbers its probes one after another.
    const Message probe = trips.Probe(1234);
    EXPECT_EQ(probe.Kind, MessageKind::Probe);
    EXPECT_EQ(probe.ProbeTime, 1234u);
    EXPECT_EQ(trips.Probe(0).ProbeId, probe.ProbeId + 1);
}

// New ping is (3*old + sample)/4, rounded to nearest: 40 and 42 give 40.5, so 41. New jitter is
// (3*old jitter + |sample - old ping|)/4, measured against the ping before this sample: jitter 8
// with sample 48 gives (24 + 8)/4 = 8, and jitter 1 with sample 40 gives 0.75, so 1.
TEST(RoundTrips, PingAndJitterAreSmoothedThreePartsOldToOneNew) {
    const struct {
        const char* what;
        int ping, jitter, sample;
        int newPing, newJitter;
    } cases[] = {
        {"a steady link", 40, 0, 40, 40, 0},          {"one slow trip", 40, 0, 80, 50, 10},
        {"one quick trip", 40, 0, 0, 30, 10},         {"rounded to the nearest", 40, 0, 42, 41, 1},
        {"a swing calming down", 40, 20, 40, 40, 15}, {"the rounding holds a jitter of 1", 40, 1, 40, 40, 1},
        {"a swing that stays", 40, 8, 48, 42, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SmoothedPing(c.ping, c.sample), c.newPing) << c.what;
        EXPECT_EQ(SmoothedJitter(c.jitter, c.ping, c.sample), c.newJitter) << c.what;
    }
    // A ping of -1 means no sample yet, so the first sample is taken as it is.
    EXPECT_EQ(SmoothedPing(-1, 73), 73) << "the first sample stands alone";
}

}  // namespace
