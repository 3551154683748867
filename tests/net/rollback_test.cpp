// Two sides of an online versus game in one process, over a simulated link:
// every confirmed frame ends in the same state on both, and in the state the
// same round reaches when played at one keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "game/frame_step.h"
#include "net/rollback_session.h"
#include "records/state_json.h"
#include "support/run_helpers.h"
#include "watcher/session_script.h"
#include "window/guarded_frame.h"

namespace {

// A link that delays, jitters, drops, duplicates and reorders packets, from a
// generator of its own.
struct LinkTrouble {
    const char* Name;
    int LatencyMs;
    int JitterMs;
    int LossPercent;
    int DuplicatePercent;
};

class SimulatedLink {
public:
    explicit SimulatedLink(const LinkTrouble& trouble, unsigned seed) : trouble_(trouble), state_(seed) {}

    void Send(int nowMs, const InputPacket& p) {
        if (Next(100) < trouble_.LossPercent) return;
        const int copies = Next(100) < trouble_.DuplicatePercent ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            // Jitter lets a later packet overtake an earlier one.
            const int at = nowMs + trouble_.LatencyMs + (trouble_.JitterMs ? Next(trouble_.JitterMs + 1) : 0);
            queue_.push_back({at, p});
        }
    }
    // The packets due by `nowMs`, in the order they arrive.
    template <class F>
    void Deliver(int nowMs, F&& receive) {
        std::stable_sort(queue_.begin(), queue_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        while (!queue_.empty() && queue_.front().first <= nowMs) {
            receive(queue_.front().second);
            queue_.pop_front();
        }
    }

private:
    int Next(int limit) {
        state_ = state_ * 1103515245u + 12345u;
        return int((state_ >> 8) % unsigned(limit));
    }
    LinkTrouble trouble_;
    unsigned state_;
    std::deque<std::pair<int, InputPacket>> queue_;
};

// Key bits of a seat: left, right, up, down, then buttons 1, 4, 7, 2, 3, 5, 6.
constexpr std::uint16_t kLeft = 1, kRight = 2, kUp = 4, kDown = 8, kGuard = 16, kBoost = 32, kFire1 = 128, kFire2 = 256,
                        kFire3 = 512, kFire4 = 1024;

// A versus round for both seats: the host confirms the title, both pick a
// machine, then both fight with every weapon while moving about.
SeatInput Scripted(int seat, std::int64_t f) {
    SeatInput in;
    if (f >= 10 && f < 14 && seat == 0) in.Keys = kGuard;      // title: confirm
    if (f >= 30 && f < 34) in.Keys = seat == 0 ? kDown : kUp;  // select: move on the roster
    if (f >= 40 && f < 44) in.Keys = kGuard;                   // select: confirm
    if (f >= 200) {
        static constexpr std::uint16_t kPlan[] = {kFire1 | kRight, kFire2 | kUp,    kFire3 | kLeft, kGuard,
                                                  kFire4 | kDown,  kBoost | kRight, kFire1,         kFire2 | kBoost};
        in.Keys = kPlan[((f / 7) + seat * 3) % 8];
    }
    return in;
}

constexpr int kFrames = 1500;
constexpr int kDelay = 2;
constexpr double kFrameMs = 1000.0 / 60;

// A game value with what it draws on, as the program holds them.
struct Played {
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<View> view = std::make_unique<View>();
};

Played Started() {
    Played p;
    StartGame(*p.game, Devices(*p.view));
    return p;
}

struct Side {
    Played played;
    std::unique_ptr<RollbackSession> session;
    double nextFrameMs = 0;
};

// Both sides of a round, created as two computers would: the same start.
void Start(Side (&sides)[2]) {
    for (int seat = 0; seat < 2; ++seat) {
        Played& p = sides[seat].played;
        p = Started();
        sides[seat].session = std::make_unique<RollbackSession>(*p.game, *p.view, RunVersusFrame, seat, kDelay,
                                                                platform::NoAudio(), platform::NoClock());
    }
}

// Plays the round over the link until both sides ran kFrames frames and have
// every input of them; `corruptAt` spoils side 2's state once.
void Play(Side (&sides)[2], const LinkTrouble& trouble, std::int64_t corruptAt = -1) {
    SimulatedLink links[2] = {SimulatedLink(trouble, 7), SimulatedLink(trouble, 11)};  // [s] carries s -> 1 - s
    for (int now = 0; now < 120000; ++now) {
        for (int s = 0; s < 2; ++s)
            links[s].Deliver(now, [&](const InputPacket& p) { sides[1 - s].session->Receive(p); });
        bool done = true;
        for (int s = 0; s < 2; ++s) {
            Side& side = sides[s];
            RollbackSession& session = *side.session;
            done = done && session.Frame() == kFrames && session.ConfirmedFrame() >= kFrames - 1;
            if (now < side.nextFrameMs) continue;
            side.nextFrameMs += kFrameMs;
            if (session.Frame() < kFrames && session.Advance(Scripted(s, session.NextInputFrame())) && s == 1 &&
                session.Frame() == corruptAt)
                side.played.game->Seats[0].Player.PosY += 1;
            links[s].Send(now, session.MakePacket());
        }
        if (done) {
            for (Side& side : sides) side.session->Correct();
            return;
        }
    }
    FAIL() << "the round did not finish";
}

// The same round at one keyboard: both seats' inputs as the session confirmed them.
Played PlayedLocally(const RollbackSession& session, std::int64_t frames = kFrames) {
    Played local = Started();
    SharedKeyboard keyboard;
    const Devices devices(*local.view, keyboard, platform::NoAudio(), platform::NoClock());
    for (std::int64_t f = 0; f < frames; ++f) {
        EXPECT_TRUE(session.InputsOf(f, keyboard.Seats[0], keyboard.Seats[1])) << f;
        local.game->Settings.Mode = kVersus;
        RunFrame(*local.game, devices, int(f + 1));
        local.game->Settings.Mode = kVersus;
    }
    return local;
}

std::uint64_t Checksum(const Played& p) {
    const auto state = std::make_unique<RollbackState>();
    SaveState(*p.game, *p.view, *state);
    return StateChecksum(*state);
}

std::vector<std::uint32_t> Pixels(const Played& p) {
    const TCanvas& c = p.view->BackBuffer;
    return {c.Pixels(), c.Pixels() + std::size_t(c.Width()) * c.Height()};
}

// A frame taken back is the frame as it was: every byte of the game value, the
// random source, and the back buffer with its pen, brush, font and pen position.
TEST(Rollback, LoadStateRestoresWhatSaveStateTook) {
    Played p = Started();
    SharedKeyboard keyboard;
    const Devices devices(*p.view, keyboard, platform::NoAudio(), platform::NoClock());
    auto runTo = [&](std::int64_t last, std::int64_t& f) {
        for (; f < last; ++f) {
            for (int seat = 0; seat < 2; ++seat) keyboard.Seats[seat] = Scripted(seat, f);
            RunVersusFrame(*p.game, devices, int(f + 1));
        }
    };
    std::int64_t f = 0;
    runTo(260, f);  // into the fight, with shots in flight

    const auto state = std::make_unique<RollbackState>();
    SaveState(*p.game, *p.view, *state);
    const auto taken = std::make_unique<Game>(*p.game);
    const std::vector<std::uint32_t> takenPixels = Pixels(p);
    const std::uint32_t takenRandom = p.game->RandomState;
    const TCanvas& c = p.view->BackBuffer;
    const TPen pen = c.Pen;
    const TBrush brush = c.Brush;
    const TFont font = c.Font;
    const int penX = c.PenX(), penY = c.PenY();

    runTo(290, f);
    TCanvas& back = p.view->BackBuffer;
    back.Pen.Color = pen.Color == clRed ? clLime : clRed;
    back.Pen.Width = pen.Width + 3;
    back.Brush.Color = brush.Color == clRed ? clLime : clRed;
    back.Font.Height = font.Height - 5;
    back.Font.Color = font.Color == clRed ? clLime : clRed;
    back.MoveTo(penX + 7, penY + 11);
    Random(p.game->RandomState);
    ASSERT_NE(std::memcmp(p.game.get(), taken.get(), sizeof(Game)), 0) << "the game moved on";
    ASSERT_FALSE(Pixels(p) == takenPixels) << "the picture moved on";
    ASSERT_NE(p.game->RandomState, takenRandom);

    LoadState(*p.game, *p.view, *state);
    EXPECT_EQ(std::memcmp(p.game.get(), taken.get(), sizeof(Game)), 0);
    EXPECT_TRUE(Pixels(p) == takenPixels);
    EXPECT_EQ(p.game->RandomState, takenRandom);
    EXPECT_EQ(back.Pen.Color, pen.Color);
    EXPECT_EQ(back.Pen.Width, pen.Width);
    EXPECT_EQ(back.Pen.Style, pen.Style);
    EXPECT_EQ(back.Brush.Color, brush.Color);
    EXPECT_EQ(back.Brush.Style, brush.Style);
    EXPECT_EQ(back.Font.Color, font.Color);
    EXPECT_EQ(back.Font.Height, font.Height);
    EXPECT_EQ(back.Font.Charset, font.Charset);
    EXPECT_EQ(back.Font.Style, font.Style);
    EXPECT_EQ(back.PenX(), penX);
    EXPECT_EQ(back.PenY(), penY);
    EXPECT_EQ(Checksum(p), StateChecksum(*state));
}

TEST(Rollback, BothSidesEndInTheStateOfTheSameRoundPlayedAtOneKeyboard) {
    const LinkTrouble links[] = {
        {"local", 0, 0, 0, 0},
        {"50 ms", 50, 0, 0, 0},
        {"80 ms, jitter 40, 5% loss, 5% duplicates", 80, 40, 5, 5},
        {"150 ms, jitter 30, 5% loss, 5% duplicates", 150, 30, 5, 5},
    };
    for (const LinkTrouble& link : links) {
        SCOPED_TRACE(link.Name);
        Side sides[2];
        Start(sides);
        Play(sides, link);
        const auto reference = PlayedLocally(*sides[0].session);
        EXPECT_GE(reference.game->Screen.Stage, kStageEntrance) << "the round reached the fight";
        for (const Side& side : sides) {
            EXPECT_EQ(Checksum(side.played), Checksum(reference));
            EXPECT_TRUE(Pixels(side.played) == Pixels(reference));
            EXPECT_FALSE(side.session->Desynced());
            EXPECT_EQ(side.session->figures().Refused, 0) << "an honest side's packets, however they travel";
        }
        const auto& f = sides[0].session->figures();
        std::cout << link.Name << ": " << f.Rollbacks << " rollbacks, " << f.RerunFrames
                  << " frames run again, deepest " << f.DeepestRollback << "\n";
    }
}

TEST(Rollback, ACorruptedStateIsCaughtByTheChecksums) {
    Side sides[2];
    Start(sides);
    Play(sides, {"30 ms", 30, 0, 0, 0}, 300);
    EXPECT_TRUE(sides[0].session->Desynced());
    EXPECT_TRUE(sides[1].session->Desynced());
    EXPECT_EQ(sides[0].session->DesyncFrame(), 300);
}

// How a round ends: the frame count at which each side leaves (0: it stays and
// plays on to the other's end), or the side that falls silent instead.
struct Ending {
    const char* Name;
    std::int64_t LeaveAt[2];
    int SilentSide = -1;
    std::int64_t SilentFrom = 0;
};

// Plays the round to its end as the program does: a side that leaves sends its
// last inputs and its goodbye over an ordered, lossless channel and waits for the
// other side's; a side that hears a goodbye plays on to the frame it names (or
// goes back to it), then says its own; a side whose peer is silent ends after the
// last frame it has both sides' inputs of.
void PlayToTheEnd(Side (&sides)[2], const LinkTrouble& trouble, const Ending& ending) {
    struct Final {
        int At;
        InputPacket Packet;
        std::int64_t Goodbye;  // -1: the packet, else the goodbye's frame count
    };
    SimulatedLink links[2] = {SimulatedLink(trouble, 7), SimulatedLink(trouble, 11)};
    std::deque<Final> ordered[2];  // [s] carries s -> 1 - s
    bool saidGoodbye[2] = {false, false};
    const auto sayGoodbye = [&](int s, int now) {
        const RollbackSession& session = *sides[s].session;
        for (InputPacket p = session.MakePacket(); p.Count > 0 && p.First < session.End();
             p = session.PacketFrom(p.First + p.Count))
            ordered[s].push_back({now + trouble.LatencyMs, p, -1});
        ordered[s].push_back({now + trouble.LatencyMs, {}, session.End()});
        saidGoodbye[s] = true;
    };
    for (int now = 0; now < 120000; ++now) {
        for (int s = 0; s < 2; ++s) {
            const bool heard = s != ending.SilentSide || now < ending.SilentFrom;
            links[s].Deliver(now, [&](const InputPacket& p) {
                if (heard) sides[1 - s].session->Receive(p);
            });
            for (; !ordered[s].empty() && ordered[s].front().At <= now; ordered[s].pop_front()) {
                RollbackSession& other = *sides[1 - s].session;
                if (ordered[s].front().Goodbye >= 0)
                    other.EndAfter(ordered[s].front().Goodbye);
                else
                    other.Receive(ordered[s].front().Packet);
            }
        }
        bool done = true;
        for (int s = 0; s < 2; ++s) {
            Side& side = sides[s];
            RollbackSession& session = *side.session;
            if (s == ending.SilentSide) {
                if (now >= ending.SilentFrom) continue;
            } else {
                done = done && session.EndReached() && saidGoodbye[s];
                if (ending.SilentSide >= 0 && now >= ending.SilentFrom + 3000 && !session.EndReached())
                    session.EndAfter(session.ConfirmedFrame() + 1);
            }
            if (now < side.nextFrameMs) continue;
            side.nextFrameMs += kFrameMs;
            if (!saidGoodbye[s] && ending.LeaveAt[s] > 0 && session.Frame() == ending.LeaveAt[s]) {
                session.EndAfter(session.Frame());
                sayGoodbye(s, now);
            }
            if (!saidGoodbye[s] && session.EndReached()) sayGoodbye(s, now);
            if (session.CanAdvance()) session.Advance(Scripted(s, session.NextInputFrame()));
            if (!saidGoodbye[s]) links[s].Send(now, session.MakePacket());
        }
        if (done) {
            for (int s = 0; s < 2; ++s)
                if (s != ending.SilentSide) sides[s].session->Finish();
            return;
        }
    }
    FAIL() << "the round did not end";
}

TEST(Rollback, BothSidesEndAfterTheSameFrameWithEveryInputReal) {
    const LinkTrouble links[] = {
        {"local", 0, 0, 0, 0},
        {"80 ms, jitter 40, 5% loss, 5% duplicates", 80, 40, 5, 5},
    };
    // Fights are on from frame 200; the inputs change every 7 frames, so the last
    // frames a leaving side ran were often predicted wrong.
    const Ending endings[] = {
        {"player 1 leaves, player 2 plays on to its frame", {400, 0}},
        {"player 2 leaves, player 1 plays on to its frame", {0, 403}},
        {"both leave at the frame they reach", {500, 500}},
        {"both leave at once, player 2 a few frames behind", {450, 445}},
        {"player 2 falls silent", {0, 0}, 1, 7000},
    };
    for (const LinkTrouble& link : links) {
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(link.Name) + ": " + ending.Name);
            Side sides[2];
            Start(sides);
            PlayToTheEnd(sides, link, ending);
            const int staying = ending.SilentSide >= 0 ? 1 - ending.SilentSide : 0;
            const RollbackSession& session = *sides[staying].session;
            std::int64_t end = session.End();
            if (ending.SilentSide < 0) {
                const std::int64_t a = ending.LeaveAt[0], b = ending.LeaveAt[1];
                EXPECT_EQ(end, a && b ? std::min(a, b) : a + b);
                EXPECT_EQ(sides[1].session->End(), end);
            } else {
                // Inputs reached the other side for about 7 s at 60 frames a second.
                EXPECT_GT(end, 380);
                EXPECT_LT(end, 440);
            }
            const auto reference = PlayedLocally(session, end);
            for (int s = 0; s < 2; ++s) {
                if (s == ending.SilentSide) continue;
                SCOPED_TRACE(s);
                SeatInput one, two;
                EXPECT_TRUE(sides[s].session->InputsOf(end - 1, one, two));
                EXPECT_FALSE(sides[s].session->InputsOf(end, one, two)) << "the log ends with the session";
                EXPECT_EQ(sides[s].session->Frame(), end);
                EXPECT_EQ(Checksum(sides[s].played), Checksum(reference));
                EXPECT_TRUE(Pixels(sides[s].played) == Pixels(reference));
                EXPECT_EQ(sides[s].session->figures().Refused, 0);
            }
        }
    }
}

// What no honest side sends is not taken, and is counted once a packet; the
// inputs before the first that cannot be taken are kept.
TEST(Rollback, PacketsThatCannotBeTrueAreDroppedAndCounted) {
    struct Lie {
        const char* Name;
        void (*Twist)(InputPacket&);
    };
    const Lie lies[] = {
        {"a negative count", [](InputPacket& p) { p.Count = -1; }},
        {"more inputs than a packet holds", [](InputPacket& p) { p.Count = InputPacket::kMaxInputs + 1; }},
        {"a frame before the first", [](InputPacket& p) { p.First = -3; }},
        {"an acknowledgement of inputs not yet made", [](InputPacket& p) { p.Ack = 1000; }},
        {"a gap before its first input", [](InputPacket& p) { p.First += 2; }},
    };
    Side sides[2];
    Start(sides);
    RollbackSession& host = *sides[0].session;
    RollbackSession& joiner = *sides[1].session;
    for (int f = 0; f < 5; ++f) joiner.Advance(Scripted(1, joiner.NextInputFrame()));
    const InputPacket honest = joiner.MakePacket();
    ASSERT_GT(honest.Count, 0);
    long refused = 0;
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.Name);
        InputPacket p = honest;
        lie.Twist(p);
        host.Receive(p);
        EXPECT_EQ(host.figures().Refused, ++refused);
        EXPECT_EQ(host.ConfirmedFrame(), -1) << "nothing of it was taken";
    }
    host.Receive(honest);
    host.Receive(honest);  // again, as a duplicated datagram brings it
    EXPECT_EQ(host.figures().Refused, refused);
    EXPECT_EQ(host.ConfirmedFrame(), honest.First + honest.Count - 1);

    // A side 120 frames ahead of a host that has run none: the inputs up to the
    // ring's edge are taken, the rest of the packet is not.
    InputPacket far;
    far.Count = InputPacket::kMaxInputs;
    for (far.First = host.ConfirmedFrame() + 1; far.First <= 120; far.First += far.Count) host.Receive(far);
    EXPECT_EQ(host.figures().Refused, refused + 1);
    EXPECT_EQ(host.ConfirmedFrame(), 119);
}

// What a session's frames play and sleep, one line each.
class HeardDevices : public platform::AudioDevice, public platform::Clock {
public:
    std::vector<std::string> heard;

    void effect(const char* name, unsigned) override { heard.push_back(std::string("effect ") + (name ? name : "-")); }
    void musicOpen(const std::string& file) override { heard.push_back("music-open " + file); }
    void musicPlay() override { heard.push_back("music-play"); }
    void musicStop() override { heard.push_back("music-stop"); }
    void musicClose() override { heard.push_back("music-close"); }
    TMPModes musicMode() const override { return mpNotReady; }
    void sleep(unsigned ms) override { heard.push_back("sleep " + std::to_string(ms)); }
};

// The frames run again after a wrong prediction have their own silent audio
// and no clock: the host's late confirm of the title takes the game to the
// select screen in a re-run without a sound or a wait, which the shown frames
// would have made.
TEST(Rollback, FramesRunAgainPlayAndSleepNothing) {
    Played p = Started();
    HeardDevices devices;
    RollbackSession session(*p.game, *p.view, RunVersusFrame, 1, 0, devices, devices);
    InputPacket early;
    early.Count = 10;  // the host holds nothing in frames 0..9, and says so in time
    session.Receive(early);
    while (session.Frame() < 16) ASSERT_TRUE(session.Advance(Scripted(1, session.NextInputFrame())));
    ASSERT_EQ(p.game->Screen.Stage, kStageTitle) << "frames 10..15 ran on the prediction: nothing held";
    EXPECT_EQ(std::count(devices.heard.begin(), devices.heard.end(), "sleep 0"), 16) << "each shown frame sleeps";

    devices.heard.clear();
    InputPacket late;
    late.First = 10;
    late.Count = 6;
    for (int i = 0; i < late.Count; ++i) late.Inputs[i] = Scripted(0, late.First + i);
    session.Receive(late);
    session.Correct();
    EXPECT_EQ(session.figures().RerunFrames, 6);
    EXPECT_EQ(p.game->Screen.Stage, kStageSelect) << "the re-run took the host's confirm";
    EXPECT_TRUE(devices.heard.empty()) << devices.heard.front();
}

TEST(Rollback, ASessionsLogReplaysHeadlessToTheSessionsState) {
    Side sides[2];
    Start(sides);
    Play(sides, {"80 ms, jitter 40, 5% loss", 80, 40, 5, 0});
    const std::filesystem::path dir = TestDir();
    for (int seat = 0; seat < 2; ++seat) {
        SCOPED_TRACE(seat);
        const std::string log = "player" + std::to_string(seat + 1) + ".txt";
        std::ofstream out(dir / log);
        ASSERT_GE(WriteSessionScript(*sides[seat].session, out), kFrames);
        out.close();
        const Result replay = RunCommand(dir, std::string(KRAVOLT_BIN) + " --headless --versus --script " + log +
                                                  " --frames " + std::to_string(kFrames) + " --dump -");
        ASSERT_EQ(replay.exitCode, 0) << replay.err;
        // The music player's mode is the audio device's, which the sessions here do not have.
        const Played& played = sides[seat].played;
        nlohmann::json replayed = nlohmann::json::parse(replay.out),
                       session = StateJson(*played.game, Devices(*played.view), kFrames);
        replayed.erase("Music");
        session.erase("Music");
        EXPECT_EQ(replayed, session);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
