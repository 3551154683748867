// The host's watchers, as decisions: who gets a place, what each is sent and
// when, what a watcher is believed, and who is let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "net/watcher_feed.h"

namespace {

using Kind = WatcherFeed::Action::Kind;
// The hashes the feed expects; a hello with any other value is refused.
constexpr std::uint64_t kProgram = 0x11, kCatalogue = 0x22;
// One frame at 60 frames a second, in microseconds.
constexpr std::uint64_t kFrameUs = 16'667;

// Settings in order: program hash, catalogue hash, open to watchers, places, and watch delay in
// frames, as the closed cases spell out.
WatcherFeed::Settings Open(int capacity = 8, int delay = 180) { return {kProgram, kCatalogue, true, capacity, delay}; }

Message Hello(std::uint64_t program = kProgram, std::uint64_t catalogue = kCatalogue) {
    Message m;
    m.Kind = MessageKind::WatchHello;
    m.ProgramHash = program;
    m.CatalogueHash = catalogue;
    return m;
}

Message Ack(std::int64_t held) {
    Message m;
    m.Kind = MessageKind::WatchAck;
    m.Held = held;
    return m;
}

// A session's log: both seats' inputs held for a few frames, then changed.
class Log {
public:
    // Frame f has change f / hold. Seat one gets change and seat two change * 7, each kept to 11
    // bits. With hold 20, frames 0 to 19 are (0, 0) and frames 20 to 39 are (1, 7); with hold 1
    // every frame differs, so every frame is its own run.
    explicit Log(std::int64_t frames, int hold) {
        for (std::int64_t f = 0; f < frames; ++f) {
            const auto change = std::uint16_t(f / hold);
            seats_.push_back(
                {SeatInput{std::uint16_t(change & 0x7FF)}, SeatInput{std::uint16_t((change * 7) & 0x7FF)}});
        }
    }
    WatcherFeed::ReadInputs Reader() const {
        // Captures this, so the Log must outlive the reader. Frames outside 0 to Frames()-1 report
        // false, like frames not yet logged.
        return [this](std::int64_t f, SeatInput& one, SeatInput& two) {
            if (f < 0 || f >= std::int64_t(seats_.size())) return false;
            one = seats_[std::size_t(f)].first;
            two = seats_[std::size_t(f)].second;
            return true;
        };
    }
    std::int64_t Frames() const { return std::int64_t(seats_.size()); }
    const std::pair<SeatInput, SeatInput>& At(std::int64_t f) const { return seats_[std::size_t(f)]; }

private:
    std::vector<std::pair<SeatInput, SeatInput>> seats_;
};

// A watcher welcomed in `slot`.
void Welcome(WatcherFeed& feed, std::size_t slot) {
    // A slot is a watcher only once its hello is taken; Connected alone makes a newcomer.
    WatcherFeed::Actions out;
    feed.Connected(slot);
    ASSERT_TRUE(feed.Received(slot, Hello(), out));
    ASSERT_TRUE(feed.IsWatcher(slot));
}

// Pointers into out, valid only while out is unchanged.
std::vector<const WatcherFeed::Action*> Of(const WatcherFeed::Actions& out, Kind kind) {
    std::vector<const WatcherFeed::Action*> found;
    for (const auto& a : out)
        if (a.What == kind) found.push_back(&a);
    return found;
}

// Every hello draws exactly one answer and one news line. A refusal also hangs up and forgets the
// slot. The version is checked before the door, so a closed host still answers a wrong version
// with Version.
TEST(WatcherFeed, AHelloIsCheckedAndAnsweredWithTheDelayOrWhyNot) {
    const struct {
        const char* what;
        WatcherFeed::Settings settings;
        int watchersBefore;
        Message hello;
        MessageKind answer;
        RejectReason reason;
        const char* news;
    } cases[] = {
        {"welcomed with the delay", Open(8, 240), 0, Hello(), MessageKind::WatchWelcome, {}, "came (1 watching)"},
        {"the last place", Open(3), 2, Hello(), MessageKind::WatchWelcome, {}, "came (3 watching)"},
        {"every place taken", Open(3), 3, Hello(), MessageKind::Reject, RejectReason::WatchersFull,
         "was refused: every watcher's place at the host is taken"},
        {"no places at all", Open(0), 0, Hello(), MessageKind::Reject, RejectReason::WatchersFull, nullptr},
        {"closed",
         {kProgram, kCatalogue, false, 8, 180},
         0,
         Hello(),
         MessageKind::Reject,
         RejectReason::NoWatchers,
         "was refused: the host lets nobody watch its games"},
        {"another version", Open(), 0, Hello(7), MessageKind::Reject, RejectReason::Version, nullptr},
        {"another catalogue", Open(), 0, Hello(kProgram, 7), MessageKind::Reject, RejectReason::Catalogue, nullptr},
        {"a version is told before a closed door",
         {kProgram, kCatalogue, false, 8, 180},
         0,
         Hello(7),
         MessageKind::Reject,
         RejectReason::Version,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WatcherFeed feed(c.settings);
        // Earlier watchers take slots 0 upward, so slot 12 never collides with them.
        for (int i = 0; i < c.watchersBefore; ++i) Welcome(feed, std::size_t(i));
        const std::size_t slot = 12;
        feed.Connected(slot);
        WatcherFeed::Actions out;
        ASSERT_TRUE(feed.Received(slot, c.hello, out));
        const auto sent = Of(out, Kind::Send);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->Slot, slot);
        EXPECT_EQ(sent[0]->Sent.Kind, c.answer);
        const auto news = Of(out, Kind::News);
        ASSERT_EQ(news.size(), 1u);
        // A welcome carries the delay from the settings, and the count now includes the newcomer.
        if (c.answer == MessageKind::WatchWelcome) {
            EXPECT_EQ(sent[0]->Sent.WatchDelay, c.settings.DelayFrames);
            EXPECT_TRUE(Of(out, Kind::HangUp).empty());
            EXPECT_EQ(feed.Watching(), c.watchersBefore + 1);
        } else {
            EXPECT_EQ(sent[0]->Sent.Reason, c.reason);
            EXPECT_EQ(Of(out, Kind::HangUp).size(), 1u);
            EXPECT_FALSE(feed.Knows(slot));
            EXPECT_EQ(feed.Watching(), c.watchersBefore);
            // Refusal news is "was refused: " followed by the reason's RejectText.
            EXPECT_EQ(news[0]->Why, "was refused: " + RejectText(c.reason));
        }
        // Cases with null news check only the general form above.
        if (c.news) {
            EXPECT_EQ(news[0]->Why, c.news);
        }
    }
}

// A player's hello, an ack or inputs from a newcomer, a second hello, and a goodbye or inputs from
// a watcher are each refused. Refusal does nothing and leaves the slot's standing as it was.
TEST(WatcherFeed, OnlyAHelloFromANewcomerAndAcksFromAWatcherAreTaken) {
    const struct {
        const char* what;
        bool welcomed;
        Message m;
    } cases[] = {
        {"a player's hello", false,
         [] {
             Message m = Hello();
             m.Kind = MessageKind::Hello;
             return m;
         }()},
        {"an ack before the hello", false, Ack(0)},
        {"inputs from a newcomer", false,
         [] {
             Message m;
             m.Kind = MessageKind::Inputs;
             return m;
         }()},
        {"a second hello", true, Hello()},
        {"a goodbye from a watcher", true, Message{}},
        {"inputs from a watcher", true,
         [] {
             Message m;
             m.Kind = MessageKind::WatchInputs;
             return m;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WatcherFeed feed(Open());
        if (c.welcomed)
            Welcome(feed, 3);
        else
            feed.Connected(3);
        WatcherFeed::Actions out;
        EXPECT_FALSE(feed.Received(3, c.m, out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(feed.IsWatcher(3), c.welcomed);
    }
    WatcherFeed feed(Open());
    WatcherFeed::Actions out;
    // Slot 4 never connected, and kSlots is one past the last slot; a hello to either is refused.
    EXPECT_FALSE(feed.Received(4, Hello(), out)) << "a slot with no connection";
    EXPECT_FALSE(feed.Received(WatcherFeed::kSlots, Hello(), out)) << "past the slots";
    EXPECT_TRUE(out.empty());
}

// Plays host frames `from` to `to` of `log` with one watcher, come at `from`,
// that acknowledges what it holds every `ackEvery` frames; what it was sent,
// in order, joined up.
struct Played {
    // gap is set if any packet's First differs from the frames gathered so far. mostInAFrame is
    // the most packets in one tick, and mostRuns the most runs in one packet.
    std::vector<std::pair<SeatInput, SeatInput>> frames;
    int messages = 0;
    int mostInAFrame = 0;
    int mostRuns = 0;
    bool gap = false;
};
// The watcher sits in slot 5, and each host frame is one tick at frame * kFrameUs.
Played Play(const Log& log, std::int64_t from, std::int64_t to, std::int64_t delay, int ackEvery) {
    WatcherFeed feed(Open(8, int(delay)));
    Welcome(feed, 5);
    Played played;
    std::int64_t held = 0;
    for (std::int64_t frame = from; frame <= to; ++frame) {
        WatcherFeed::Actions out;
        // The confirmed frame passed is the log's reach minus the delay. At frame 200 with delay
        // 180 it is 20; early on it is negative, and there is nothing to send.
        feed.Tick(std::uint64_t(frame) * kFrameUs, std::min(frame, log.Frames()) - delay, frame, log.Reader(), out);
        int now = 0;
        for (const auto& a : out) {
            if (a.What != Kind::Send) continue;
            const WatchPacket& w = a.Sent.Watched;
            EXPECT_EQ(a.Sent.Kind, MessageKind::WatchInputs);
            // Packets must follow on: each starts at the count already held.
            played.gap |= w.First != std::int64_t(played.frames.size());
            for (int r = 0; r < w.RunCount; ++r)
                for (int i = 0; i < w.Runs[r].Frames; ++i)
                    played.frames.emplace_back(w.Runs[r].Seats[0], w.Runs[r].Seats[1]);
            // With delay 180, at most 20 frames may have arrived by frame 200.
            EXPECT_LE(std::int64_t(played.frames.size()), frame - delay) << "nothing comes before its delay";
            EXPECT_EQ(w.PlayersFrame, frame);
            EXPECT_EQ(w.Watching, 1);
            played.mostRuns = std::max(played.mostRuns, w.RunCount);
            ++now;
        }
        played.messages += now;
        played.mostInAFrame = std::max(played.mostInAFrame, now);
        // Every ackEvery frames the watcher acknowledges all it holds, only when that has grown,
        // and Received must take the ack.
        if (frame % ackEvery == 0 && std::int64_t(played.frames.size()) > held) {
            held = std::int64_t(played.frames.size());
            EXPECT_TRUE(feed.Received(5, Ack(held), out));
        }
    }
    return played;
}

TEST(WatcherFeed, AWatcherGetsEveryConfirmedFrameInOrderAsRunsWithinItsLimits) {
    const struct {
        const char* what;
        std::int64_t logFrames, from, to, delay;
        int hold, ackEvery;
        int mostMessages;  // messages in all, at most
    } cases[] = {
        // Live, a part message waits 100 ms for more: some ten messages a second.
        {"following live, inputs held 20 frames", 1200, 1, 1200, 180, 20, 6, 12 * 20 + 1},
        {"without a delay", 600, 1, 600, 0, 15, 6, 12 * 10 + 1},
        // A new input every frame: every message is full, 48 frames each.
        {"inputs that change every frame", 1200, 1, 1200, 60, 1, 6, 1140 / 48 + 12 * 20 + 1},
        // The session had run an hour of held inputs before the watcher came: a
        // few hundred runs, taken in well under the 60 s a backlog may take.
        {"joining an hour late", 60 * 60 * 60, 60 * 60 * 60, 60 * 60 * 60 + 600, 180, 20, 6,
         60 * 60 * 60 / 20 / 48 + 12 * 10 + 20},
        {"an hour of idle play, joined late: runs of a message's most frames", 60 * 60 * 60, 60 * 60 * 60,
         60 * 60 * 60 + 60, 0, 1 << 30, 6, 60 * 60 * 60 / 2048 + 12},
    };
    // The bounds allow 12 messages a second of live play: 1200 frames are 20 s, so 241. Changes
    // every frame add 1140/48 = 23 full messages. An hour's backlog in runs of 20 is 10800 runs,
    // 225 messages of 48. Idle play allows 216000/2048 = 105 messages for its backlog.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Log log(c.logFrames, c.hold);
        const Played played = Play(log, c.from, c.to, c.delay, c.ackEvery);
        EXPECT_FALSE(played.gap);
        // With 1200 frames and delay 180 that is 1020; up to 6 may still be gathering at the last
        // tick.
        const std::int64_t expected = std::min(c.to, c.logFrames) - c.delay;
        ASSERT_GE(std::int64_t(played.frames.size()), expected - 6) << "all but the last moment's frames";
        // Frames must match the log from frame 0, even for a watcher that joined an hour in.
        for (std::size_t f = 0; f < played.frames.size(); ++f)
            ASSERT_TRUE(played.frames[f] == log.At(std::int64_t(f))) << "frame " << f;
        EXPECT_LE(played.messages, c.mostMessages);
        // kPerTick caps the packets one watcher gets in a tick, and kMaxRuns caps the runs in a
        // packet.
        EXPECT_LE(played.mostInAFrame, WatcherFeed::kPerTick);
        EXPECT_LE(played.mostRuns, WatchPacket::kMaxRuns);
    }
}

// Each case sends the watcher frames 0 to 95, then acknowledges twice.
TEST(WatcherFeed, AnAckIsBelievedOnlyUpToWhatWasSentAndNeverBackwards) {
    const Log log(3000, 1);
    const struct {
        const char* what;
        std::int64_t first, second;
        bool firstTaken, secondTaken;
    } cases[] = {
        {"what was sent", 96, 96, true, true},
        {"part of a message, then the rest", 50, 96, true, true},
        {"beyond what was sent", 97, 96, false, true},
        {"far beyond", std::int64_t(1) << 40, 0, false, true},
        {"backwards", 96, 48, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WatcherFeed feed(Open(8, 0));
        Welcome(feed, 0);
        WatcherFeed::Actions out;
        // Two whole messages of one-frame runs, then the frames wait on the ticks' gathering.
        feed.Tick(0, 96, 96, log.Reader(), out);
        ASSERT_EQ(Of(out, Kind::Send).size(), 2u);
        out.clear();
        // An ack past 96 is refused and does not move the mark, so a later 96 still counts. An ack
        // below one already taken is refused. An ack of 50 is taken though no message ended there,
        // and so is a repeat of 96.
        EXPECT_EQ(feed.Received(0, Ack(c.first), out), c.firstTaken);
        EXPECT_EQ(feed.Received(0, Ack(c.second), out), c.secondTaken);
        // Taking or refusing an ack adds no actions.
        EXPECT_TRUE(out.empty());
    }
}

// The watcher in slot 0 never reads; the one in slot 1 reads and acknowledges every frame.
TEST(WatcherFeed, AWatcherThatStopsReadingHoldsAFewMessagesAndIsLetGoAfter60sBehind) {
    // Three minutes of one-frame runs at delay 0, so every tick has frames to send.
    const Log log(60 * 60 * 3, 1);
    WatcherFeed feed(Open(8, 0));
    Welcome(feed, 0);
    Welcome(feed, 1);
    int unread = 0;
    std::int64_t held = 0;
    std::uint64_t droppedAt = 0;
    for (std::int64_t frame = 1; frame <= log.Frames() && !droppedAt; ++frame) {
        WatcherFeed::Actions out;
        const std::uint64_t now = std::uint64_t(frame) * kFrameUs;
        feed.Tick(now, frame, frame, log.Reader(), out);
        for (const auto& a : out) {
            // unread counts packets sent to slot 0, which never acks.
            if (a.What == Kind::Send && a.Slot == 0) ++unread;
            if (a.What == Kind::Send && a.Slot == 1) {
                // held becomes the end of the latest packet to slot 1: First plus the frames of
                // its runs.
                held = a.Sent.Watched.First;
                for (int r = 0; r < a.Sent.Watched.RunCount; ++r) held += a.Sent.Watched.Runs[r].Frames;
            }
            if (a.What == Kind::Disconnect) {
                EXPECT_EQ(a.Slot, 0u);
                droppedAt = now;
            }
            if (a.What == Kind::News) {
                EXPECT_EQ(a.Why, "was dropped: over 60 s behind");
            }
        }
        // Without acks, a watcher never has more than kUnacked packets out at once.
        EXPECT_LE(unread, WatcherFeed::kUnacked);
        // Slot 1 acknowledges all it has every frame, which keeps it from ever falling behind.
        ASSERT_TRUE(feed.Received(1, Ack(held), out));
    }
    // It was behind from the moment its sixteen messages were out, a few frames in.
    EXPECT_GT(droppedAt, WatcherFeed::kBehindLimitUs);
    // The drop comes after the limit, and within 2 s more.
    EXPECT_LT(droppedAt, WatcherFeed::kBehindLimitUs + 2'000'000);
    EXPECT_EQ(feed.Dropped(), 1);
    EXPECT_FALSE(feed.Knows(0));
    EXPECT_TRUE(feed.IsWatcher(1)) << "the one that reads stays";
    EXPECT_EQ(feed.Watching(), 1);
}

// The stall counts from time 0. Up to 59 s the watcher catches up and stays; at 63 s it has been
// behind past the limit and is dropped.
TEST(WatcherFeed, BehindIsOverOnceTheWatcherHoldsWhatWaitedForIt) {
    const Log log(60 * 60 * 2, 1);
    // A watcher that stalls for `stall`, then acknowledges all it was sent each frame.
    const struct {
        const char* what;
        std::uint64_t stallUs;
        bool dropped;
    } cases[] = {
        {"a 10 s stall", 10'000'000, false},
        {"a 59 s stall", 59'000'000, false},
        {"a 63 s stall", 63'000'000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WatcherFeed feed(Open(8, 0));
        Welcome(feed, 0);
        std::int64_t sent = 0;
        bool dropped = false;
        for (std::int64_t frame = 1; frame <= log.Frames() && !dropped; ++frame) {
            WatcherFeed::Actions out;
            const std::uint64_t now = std::uint64_t(frame) * kFrameUs;
            feed.Tick(now, frame, frame, log.Reader(), out);
            for (const auto& a : out) {
                if (a.What == Kind::Send) {
                    sent = a.Sent.Watched.First;
                    for (int r = 0; r < a.Sent.Watched.RunCount; ++r) sent += a.Sent.Watched.Runs[r].Frames;
                }
                dropped |= a.What == Kind::Disconnect;
            }
            // After the stall, each frame the watcher acknowledges up to the end of the last
            // packet sent to it.
            if (now > c.stallUs) feed.Received(0, Ack(sent), out);
        }
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(feed.IsWatcher(0), !c.dropped);
    }
}

// Heard counts each message from a slot and returns whether it is still within the limit. A slot
// past the limit is reset and counted, whether a newcomer or a watcher.
TEST(WatcherFeed, AWatcherThatSendsTooMuchIsResetAndCounted) {
    const struct {
        const char* what;
        int perSecond;
        int seconds;
        bool dropped;
    } cases[] = {
        {"ten a second, as an honest watcher", 10, 5, false},
        {"the limit, every second", WatcherFeed::kMessagesPerSecond, 5, false},
        {"one past the limit", WatcherFeed::kMessagesPerSecond + 1, 1, true},
        {"a flood", 1000, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool welcomed : {false, true}) {
            WatcherFeed feed(Open());
            if (welcomed)
                Welcome(feed, 2);
            else
                feed.Connected(2);
            WatcherFeed::Actions out;
            int heard = 0;
            // Each second's messages come 100 us apart, starting on a whole second from 1 s
            // onward.
            for (int s = 0; s < c.seconds; ++s)
                for (int i = 0; i < c.perSecond; ++i)
                    heard += feed.Heard(2, 1'000'000 + std::uint64_t(s) * 1'000'000 + std::uint64_t(i) * 100, out);
            // Once over the limit the slot is reset at once, so heard stops at exactly
            // kMessagesPerSecond.
            EXPECT_EQ(heard, c.dropped ? WatcherFeed::kMessagesPerSecond : c.perSecond * c.seconds);
            EXPECT_EQ(feed.Knows(2), !c.dropped);
            EXPECT_EQ(feed.Dropped(), c.dropped ? 1 : 0);
            if (c.dropped) {
                ASSERT_EQ(Of(out, Kind::Reset).size(), 1u);
                ASSERT_EQ(Of(out, Kind::News).size(), 1u);
                EXPECT_EQ(Of(out, Kind::News)[0]->Why, "was dropped: it sent too much");
            }
        }
    }
}

// Two watchers follow 1000 host frames at delay 180, acknowledging every packet, and must end
// holding all 1000 before the goodbye.
TEST(WatcherFeed, AtTheEndEveryWatcherGetsTheTailThenTheGoodbye) {
    const Log log(1000, 7);
    WatcherFeed feed(Open(8, 180));
    Welcome(feed, 0);
    Welcome(feed, 7);
    feed.Connected(9);  // a newcomer that never said hello hears nothing
    // Indexed by slot: 10 entries cover slots 0 to 9.
    std::vector<std::int64_t> sent(10, 0);
    std::uint64_t now = 0;
    for (std::int64_t frame = 1; frame <= 1000; ++frame) {
        WatcherFeed::Actions out;
        // Confirmed frames trail by 180, so at host frame 1000 only 820 are confirmed and
        // AllSent(1000) is still false.
        feed.Tick(now += kFrameUs, frame - 180, frame, log.Reader(), out);
        for (const auto& a : out)
            if (a.What == Kind::Send) {
                sent[a.Slot] = a.Sent.Watched.First;
                for (int r = 0; r < a.Sent.Watched.RunCount; ++r) sent[a.Slot] += a.Sent.Watched.Runs[r].Frames;
                feed.Received(a.Slot, Ack(sent[a.Slot]), out);
            }
    }
    EXPECT_FALSE(feed.AllSent(1000));
    // The delay no longer holds anything back; a part message still gathers 100 ms.
    for (int tick = 0; tick < 30 && !feed.AllSent(1000); ++tick) {
        WatcherFeed::Actions out;
        // Confirmed is now 1000. Up to 30 ticks, about half a second, leave room for the 100 ms
        // gathering.
        feed.Tick(now += kFrameUs, 1000, 1000, log.Reader(), out);
        for (const auto& a : out)
            if (a.What == Kind::Send) {
                sent[a.Slot] = a.Sent.Watched.First;
                for (int r = 0; r < a.Sent.Watched.RunCount; ++r) sent[a.Slot] += a.Sent.Watched.Runs[r].Frames;
                feed.Received(a.Slot, Ack(sent[a.Slot]), out);
            }
    }
    EXPECT_TRUE(feed.AllSent(1000));
    EXPECT_EQ(sent[0], 1000);
    EXPECT_EQ(sent[7], 1000);
    WatcherFeed::Actions out;
    // Each watcher gets a Send of the goodbye, then a HangUp for the same slot: two watchers make
    // four actions. The newcomer in slot 9 gets none.
    feed.Goodbye(1000, out);
    ASSERT_EQ(out.size(), 4u);
    for (std::size_t i = 0; i < 4; i += 2) {
        EXPECT_EQ(out[i].What, Kind::Send);
        EXPECT_EQ(out[i].Sent.Kind, MessageKind::Goodbye);
        EXPECT_EQ(out[i].Sent.LastFrame, 1000);
        EXPECT_EQ(out[i + 1].What, Kind::HangUp);
        EXPECT_EQ(out[i + 1].Slot, out[i].Slot);
    }
    // After the goodbye no watcher remains.
    EXPECT_EQ(feed.Watching(), 0);
}

// There is one place only, so the later welcome in slot 6 passes only if slot 4's leaving freed
// it.
TEST(WatcherFeed, AWatcherThatLeavesFreesItsPlaceForTheNext) {
    WatcherFeed feed(Open(1));
    Welcome(feed, 4);
    WatcherFeed::Actions out;
    feed.Left(4, out);
    ASSERT_EQ(Of(out, Kind::News).size(), 1u);
    // A watcher's leaving is news, with the new count.
    EXPECT_EQ(Of(out, Kind::News)[0]->Why, "left (0 watching)");
    out.clear();
    // The freed slot comes back as a newcomer; leaving before its hello makes no news.
    feed.Connected(4);
    feed.Left(4, out);
    EXPECT_TRUE(out.empty()) << "a newcomer that goes is no news";
    Welcome(feed, 6);
    EXPECT_EQ(feed.Watching(), 1);
}

}  // namespace
