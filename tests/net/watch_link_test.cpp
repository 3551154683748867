// Watchers over a real UDP socket on this machine: a host and a joiner play a
// session in this process while watchers connect to the host, take the
// confirmed inputs, fall silent or lie.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/enet_link.h"
#include "raw_peer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Players and watchers all make this offer. A watcher's copy only sets Watching, so the hashes
// match unless a case changes them.
const Offer kOffer{TextHash("v", 1), 1, 0, 1000.0 / 60};

// A frame callback that does nothing, so the sessions run on their inputs alone.
void NoFrame(Game&, const Devices&, int) {}

// Inputs held for 10 to 30 frames, then changed, as a player's are.
class HeldInputs {
public:
    // The seed fixes the sequence, so every run of the test plays the same inputs.
    explicit HeldInputs(unsigned seed) : state_(seed) {}
    SeatInput Next() {
        // left_ starts at 0, so the first call picks an input. A new one is picked only once the
        // count drawn from Step() has run down.
        if (left_-- <= 0) {
            left_ = 10 + int(Step() % 21);
            // Masked to 11 bits; 0x7FF is the largest input the other tests use.
            input_ = SeatInput{std::uint16_t(Step() & 0x7FF)};
        }
        return input_;
    }

private:
    // A linear congruential step; the low 8 bits are shifted away.
    unsigned Step() { return (state_ = state_ * 1103515245u + 12345u) >> 8; }
    unsigned state_;
    int left_ = 0;
    SeatInput input_;
};

// One side of the session: its game, view and rollback session.
struct Side {
    // The two seats draw from different seeds, so the players' inputs differ. The session is built
    // from *game and *view, which works only because those members are declared, and so
    // constructed, before session.
    Side(int seat, int delay)
        : session(*game, *view, NoFrame, seat, delay, platform::NoAudio(), platform::NoClock(), 60 * 60 * 10),
          inputs(seat == 0 ? 7u : 99u) {}
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<View> view = std::make_unique<View>();
    RollbackSession session;
    HeldInputs inputs;
};

// What a watcher received, joined up frame by frame.
struct Watched {
    // One pair per frame, seat one then seat two, in the order the runs arrived.
    std::vector<std::pair<SeatInput, SeatInput>> frames;
    std::int64_t playersFrame = 0;
    int watching = 0;
    // Each run stands for Frames frames that share one pair of inputs, so it is unrolled into that
    // many entries. The latest packet's PlayersFrame and Watching replace the earlier ones.
    void Take(const WatchPacket& p) {
        for (int r = 0; r < p.RunCount; ++r)
            for (int i = 0; i < p.Runs[r].Frames; ++i) frames.emplace_back(p.Runs[r].Seats[0], p.Runs[r].Seats[1]);
        playersFrame = p.PlayersFrame;
        watching = p.Watching;
    }
};

// A host and a joiner past their handshake, playing in this thread as fast as it goes.
class Session {
public:
    // Listening on port 0 lets the system pick a free port, which is read back with Port().
    explicit Session(const EnetLink::WatcherSettings& settings) {
        std::string error;
        host = EnetLink::Listen(0, {}, error);
        EXPECT_TRUE(host) << error;
        if (!host) return;
        bool hosted = false;
        // The host's Handshake waits for a joiner, so it runs on its own thread while this thread
        // connects and handshakes as the joiner.
        std::thread hostSide([&] {
            int delay = -1;
            std::string said;
            hosted = host->Handshake(
                kOffer, [] { return true; }, delay, said);
        });
        joiner = EnetLink::Connect("127.0.0.1", host->Port(), {}, error);
        int delay = -1;
        std::string message;
        const bool joined = joiner && joiner->Handshake(
                                          kOffer, [] { return true; }, delay, message);
        // The thread writes hosted, so it is joined before hosted is read.
        hostSide.join();
        EXPECT_TRUE(hosted && joined) << message;
        if (!hosted || !joined) return;
        // Watchers are served only after the players' handshake. Each news line the host reports
        // is kept for the tests to search.
        host->ServeWatchers(settings, [this](const std::string& line) { news.push_back(line); });
        // Both sides take the delay from the joiner's handshake.
        sides[0] = std::make_unique<Side>(0, delay);
        sides[1] = std::make_unique<Side>(1, delay);
    }
    // sides[1] is set last, so its presence means every step above succeeded.
    bool Ready() const { return sides[1] != nullptr; }

    // One round: both links heard, both sides a frame on where they can, the watchers fed.
    void Round() {
        // Packets each link heard go into its own side's session.
        host->Service(0, [&](const InputPacket& p) { sides[0]->session.Receive(p); });
        joiner->Service(0, [&](const InputPacket& p) { sides[1]->session.Receive(p); });
        for (int i = 0; i < 2; ++i) {
            RollbackSession& s = sides[i]->session;
            // A side advances only when its session allows, taking its next held input. It sends a
            // packet every round either way, which keeps the other side fed.
            if (s.CanAdvance()) s.Advance(sides[i]->inputs.Next());
            (i == 0 ? host : joiner)->Send(s.MakePacket());
        }
        // Only the host's session feeds watchers.
        host->FeedWatchers(sides[0]->session);
    }
    // Both sides end after `frames`; the host's watchers get the tail and the goodbye.
    void End(
        std::int64_t frames, const std::function<void()>& meanwhile = [] {}) {
        // Both sessions get the same last frame. Rounds go on, at most 5000, until both reach it,
        // with meanwhile run after each round so watchers keep reading.
        for (auto& side : sides) side->session.EndAfter(frames);
        for (int i = 0; i < 5000 && !(sides[0]->session.EndReached() && sides[1]->session.EndReached()); ++i) {
            Round();
            meanwhile();
        }
        // Once both sides finish, EndWatchers hands the host's watchers the remaining frames and
        // the goodbye.
        for (auto& side : sides) side->session.Finish();
        host->EndWatchers(sides[0]->session);
    }
    RollbackSession& Hosted() { return sides[0]->session; }
    RollbackSession& Joined() { return sides[1]->session; }

    std::unique_ptr<EnetLink> host, joiner;
    std::unique_ptr<Side> sides[2];
    std::vector<std::string> news;
};

// A watcher's link past its handshake with the host at `port`.
std::unique_ptr<EnetLink> Watcher(int port, const std::function<void()>& meanwhile, std::string& message, int& delay,
                                  const Offer& offer = kOffer) {
    // Returns null with message set on failure; on success delay holds the host's watch delay.
    std::string error;
    auto link = EnetLink::Connect("127.0.0.1", port, {}, error);
    if (!link) {
        message = error;
        return nullptr;
    }
    // The same offer, marked as a watcher's, so the host takes it as a watcher and not a player.
    Offer watching = offer;
    watching.Watching = true;
    // The handshake is stepped rather than awaited, at most 400 times. meanwhile runs between
    // steps so the host, on this same thread, gets the chance to answer.
    for (int i = 0; i < 400; ++i) {
        const EnetLink::Handshaking now = link->StepHandshake(watching, delay, message);
        if (now == EnetLink::Handshaking::Playing) return link;
        if (now == EnetLink::Handshaking::Failed) return nullptr;
        meanwhile();
    }
    message = "no answer";
    return nullptr;
}

// True if any line contains text anywhere, so news can be matched by a part.
bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Every frame the host's session ran, as its log says them.
void ExpectAllOf(const RollbackSession& session, const Watched& watched) {
    // The watcher must hold exactly End() frames, each equal to the pair the host's session logged
    // for that frame.
    ASSERT_EQ(std::int64_t(watched.frames.size()), session.End());
    for (std::int64_t f = 0; f < session.End(); ++f) {
        SeatInput one, two;
        ASSERT_TRUE(session.InputsOf(f, one, two));
        ASSERT_TRUE(watched.frames[std::size_t(f)] == std::pair(one, two)) << "frame " << f;
    }
}

TEST(Watchers, AWatcherFromTheStartAndOneFromFrame300GetEveryFrameOfTheSession) {
    // Open to watchers, with 8 places and a watch delay of 30 frames, which the first watcher is
    // told.
    Session s({true, 8, 30});
    ASSERT_TRUE(s.Ready());
    Watched early, late;
    std::unique_ptr<EnetLink> first, second;
    EnetLink::Event firstEnd = EnetLink::Event::None, secondEnd = EnetLink::Event::None;
    // Each watcher is read until Watch reports an event, then left alone, so its end event is
    // kept.
    const auto watch = [&] {
        if (first && firstEnd == EnetLink::Event::None)
            firstEnd = first->Watch(0, [&](const WatchPacket& p) { early.Take(p); });
        if (second && secondEnd == EnetLink::Event::None)
            secondEnd = second->Watch(0, [&](const WatchPacket& p) { late.Take(p); });
    };
    std::string message;
    int delay = -1;
    first = Watcher(
        s.host->Port(), [&] { s.Round(); }, message, delay);
    ASSERT_TRUE(first) << message;
    EXPECT_EQ(delay, 30);
    while (s.Hosted().Frame() < 300) s.Round(), watch();
    // The second watcher joins once the host has passed frame 300, while the first keeps reading.
    second = Watcher(
        s.host->Port(), [&] { s.Round(), watch(); }, message, delay);
    ASSERT_TRUE(second) << message;
    // Two seconds of play with both watchers reading let the host count both and pass that count
    // to the joiner and the watchers.
    for (const auto until = Clock::now() + 2s; Clock::now() < until;) s.Round(), watch();
    EXPECT_EQ(s.host->Watching(), 2);
    EXPECT_EQ(s.joiner->Watching(), 2) << "the joiner hears of the watchers with the inputs";
    EXPECT_EQ(late.watching, 2);
    EXPECT_GT(early.frames.size(), 300u);
    // The first watcher must stay at least 30 frames behind: with confirmed frame 500 it holds at
    // most 471 frames, 0 to 470.
    EXPECT_LE(std::int64_t(early.frames.size()), s.Hosted().ConfirmedFrame() + 1 - 30) << "kept the delay behind";

    // The session ends ten frames on. Then the test waits up to 200 times 5 ms, one second in all,
    // for both watchers' Left events.
    s.End(s.Hosted().Frame() + 10, watch);
    for (int i = 0; i < 200 && (firstEnd == EnetLink::Event::None || secondEnd == EnetLink::Event::None); ++i) {
        std::this_thread::sleep_for(5ms);
        watch();
    }
    EXPECT_EQ(firstEnd, EnetLink::Event::Left);
    EXPECT_EQ(secondEnd, EnetLink::Event::Left);
    // Each watcher's last frame, as its goodbye named it, is the host session's End.
    EXPECT_EQ(first->PeerLastFrame(), s.Hosted().End());
    EXPECT_EQ(second->PeerLastFrame(), s.Hosted().End());
    ExpectAllOf(s.Hosted(), early);
    ExpectAllOf(s.Hosted(), late);
    EXPECT_EQ(first->Dropped(), 0);
    EXPECT_TRUE(Has(s.news, "came (1 watching)"));
    EXPECT_TRUE(Has(s.news, "came (2 watching)"));
}

// Watchers are refused when the host is closed, when it has no places (capacity 0), or when the
// program hash differs. The watcher gets the reason's text, and the host's news puts "refused: "
// before it.
TEST(Watchers, ARefusedWatcherGetsOneLineAndTheHostNamesIt) {
    const struct {
        const char* what;
        EnetLink::WatcherSettings settings;
        bool otherVersion;
        const char* message;
    } cases[] = {
        {"closed", {false, 8, 30}, false, "the host lets nobody watch its games"},
        {"full", {true, 0, 30}, false, "every watcher's place at the host is taken"},
        {"another version", {true, 8, 30}, true, "the two computers run different versions of Kravolt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(c.settings);
        ASSERT_TRUE(s.Ready());
        std::string message;
        int delay = -1;
        Offer offer = kOffer;
        if (c.otherVersion) offer.ProgramHash = TextHash("w", 1);
        EXPECT_FALSE(Watcher(
            s.host->Port(), [&] { s.Round(); }, message, delay, offer));
        EXPECT_EQ(message, c.message);
        // The host reports news during rounds, so a few more run before the news is searched.
        for (int i = 0; i < 10; ++i) s.Round();
        EXPECT_TRUE(Has(s.news, std::string("refused: ") + c.message)) << (s.news.empty() ? "" : s.news[0]);
        EXPECT_EQ(s.host->Watching(), 0);
    }
    // Before the host's game plays it serves no watcher.
    std::string error;
    auto host = EnetLink::Listen(0, {}, error);
    ASSERT_TRUE(host) << error;
    std::string message;
    int delay = -1;
    // The host has only listened and never finished a handshake with a player. Stepping that
    // handshake is what lets it hear the watcher at all.
    EXPECT_FALSE(Watcher(
        host->Port(), [&] { host->StepHandshake(kOffer, delay, error); }, message, delay));
    EXPECT_EQ(message, "the host's game has not begun yet");
}

// Carries the right hashes, so only the message's kind makes it out of place.
Message Said(MessageKind kind) {
    Message m;
    m.Kind = kind;
    m.ProgramHash = kOffer.ProgramHash;
    m.CatalogueHash = kOffer.CatalogueHash;
    return m;
}

// A watcher that says what no watcher says, then floods: the session plays on as
// if it were not there, the host lets the flooder go and counts it.
TEST(Watchers, NothingAWatcherSendsReachesTheSessionAndAFlooderIsDroppedAndCounted) {
    // Delay 0 sends confirmed frames to watchers at once.
    Session s({true, 8, 0});
    ASSERT_TRUE(s.Ready());
    // RawPeer talks to enet directly, outside EnetLink, so enet is set up here and torn down at
    // the end.
    enet_initialize();
    RawPeer liar(s.host->Port());
    // The raw peer is pumped alongside the rounds until it connects. It then says hello and must
    // hear exactly one welcome.
    for (int i = 0; i < 200 && !liar.connected; ++i) s.Round(), liar.PumpNow();
    ASSERT_TRUE(liar.connected);
    liar.Send(Said(MessageKind::WatchHello));
    for (int i = 0; i < 200 && liar.Heard(MessageKind::WatchWelcome) == 0; ++i) s.Round(), liar.PumpNow();
    ASSERT_EQ(liar.Heard(MessageKind::WatchWelcome), 1u);

    // Dropped counts messages the host discarded; only the lies below may add to it.
    const long droppedBefore = s.host->Dropped();
    Message inputs = Said(MessageKind::Inputs);
    // Inputs for the frames right after the confirmed ones, all 0x7FF. If the session took them,
    // the loop at the end would find 0x7FF in seat two.
    inputs.Inputs.First = s.Hosted().ConfirmedFrame() + 1;
    inputs.Inputs.Count = InputPacket::kMaxInputs;
    for (int i = 0; i < inputs.Inputs.Count; ++i) inputs.Inputs.Inputs[i] = SeatInput{0x7FF};
    Message bye = Said(MessageKind::Goodbye);
    bye.LastFrame = 1;
    Message ack = Said(MessageKind::WatchAck);
    // An ack of 2^40 frames, far past anything sent.
    ack.Held = std::int64_t(1) << 40;
    const Message lies[] = {inputs, bye, Said(MessageKind::Hello), ack, Said(MessageKind::WatchHello)};
    for (const Message& m : lies) {
        liar.Send(m);
        // Each lie goes twice, the second time with Send's second argument false. Both copies must
        // be discarded: 5 lies make 10.
        liar.Send(m, false);
        for (int i = 0; i < 20; ++i) s.Round(), liar.PumpNow();
    }
    EXPECT_EQ(s.host->Dropped() - droppedBefore, 2 * long(std::size(lies)));
    EXPECT_EQ(s.host->Watching(), 1) << "a liar within its limits is still a watcher";
    // The liar's goodbye with LastFrame 1 did not end the session; End is still the largest int64.
    EXPECT_EQ(s.Hosted().End(), std::numeric_limits<std::int64_t>::max()) << "no goodbye but the joiner's ends it";

    // 300 acks at once go past the host's limit on what a watcher may send, so the watcher is let
    // go and counted.
    for (int i = 0; i < 300; ++i) liar.Send(ack, false);
    for (int i = 0; i < 50; ++i) s.Round(), liar.PumpNow();
    EXPECT_EQ(s.host->WatchersDropped(), 1);
    EXPECT_EQ(s.host->Watching(), 0);
    EXPECT_TRUE(Has(s.news, "was dropped: it sent too much"));
    // The news names the watcher by address and port.
    EXPECT_TRUE(Has(s.news, "a watcher at 127.0.0.1:" + std::to_string(liar.Port()) + " came (1 watching)"));

    // After the session ends, both sides agree on every frame, and seat two never held the
    // watcher's 0x7FF.
    s.End(s.Hosted().Frame() + 10);
    EXPECT_FALSE(s.Hosted().Desynced() || s.Joined().Desynced());
    for (std::int64_t f = 0; f < s.Hosted().End(); ++f) {
        SeatInput a1, a2, b1, b2;
        ASSERT_TRUE(s.Hosted().InputsOf(f, a1, a2) && s.Joined().InputsOf(f, b1, b2));
        ASSERT_TRUE(a1 == b1 && a2 == b2) << "frame " << f;
        ASSERT_FALSE(a2 == SeatInput{0x7FF}) << "frame " << f << " took the watcher's inputs";
    }
    enet_deinitialize();
}

// Frames the players run in `time`, as fast as they go.
double FramesPerSecond(Session& s, Clock::duration time) {
    const std::int64_t from = s.Hosted().Frame();
    const auto start = Clock::now();
    while (Clock::now() - start < time) s.Round();
    // Rounds run back to back, so frames over elapsed seconds shows how much a watcher slows the
    // players.
    return double(s.Hosted().Frame() - from) / std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(Watchers, AWatcherThatStopsReadingFor10sDoesNotSlowThePlayers) {
    Session s({true, 8, 0});
    ASSERT_TRUE(s.Ready());
    // The rate with no watcher is the baseline.
    const double alone = FramesPerSecond(s, 2s);
    std::string message;
    int delay = -1;
    auto stalled = Watcher(
        s.host->Port(), [&] { s.Round(); }, message, delay);
    ASSERT_TRUE(stalled) << message;
    Watched watched;
    // One Watch call, then none for ten seconds: the watcher stops reading while the host keeps
    // sending.
    stalled->Watch(0, [&](const WatchPacket& p) { watched.Take(p); });
    const double watchedStalled = FramesPerSecond(s, 10s);
    std::cout << "frames a second: " << alone << " alone, " << watchedStalled << " with a stalled watcher\n";
    // The players must keep more than half their unwatched rate.
    EXPECT_GT(watchedStalled / alone, 0.5);

    // Back, it takes what waited for it.
    EnetLink::Event event = EnetLink::Event::None;
    const auto until = Clock::now() + 20s;
    // The watcher reads again until an event arrives, 20 s pass, the host stops serving it, or it
    // is within 60 frames of the confirmed frame.
    while (event == EnetLink::Event::None && Clock::now() < until && s.host->Watching() == 1 &&
           std::int64_t(watched.frames.size()) < s.Hosted().ConfirmedFrame() - 60) {
        s.Round();
        event = stalled->Watch(0, [&](const WatchPacket& p) { watched.Take(p); });
    }
    // Caught up means within 60 frames of the confirmed frame, the same bound that ends the loop.
    const bool caughtUp = std::int64_t(watched.frames.size()) >= s.Hosted().ConfirmedFrame() - 60;
    EXPECT_TRUE(caughtUp) << "it holds " << watched.frames.size() << " frames of " << s.Hosted().ConfirmedFrame() + 1
                          << " confirmed; the host serves " << s.host->Watching() << " watchers";
}

}  // namespace
