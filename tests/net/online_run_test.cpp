// Online versus with the real program: two windows on a virtual display, one
// hosting and one joining over this machine's loopback, driven by scripts.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include "game/frame_step.h"
#include "net/enet_link.h"
#include "net/rollback_session.h"
#include "raw_peer.h"
#include "records/catalogue_json.h"
#include "records/version.h"
#include "support/game_process.h"
#include "window/guarded_frame.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Online : public DisplayTest {
protected:
    // Host and joiner side by side; each result once both have ended. With
    // `closeAfter`, the joiner's window is closed that long after its session began.
    std::pair<Result, Result> Play(const std::string& hostArgs, const std::string& joinArgs,
                                   std::optional<std::chrono::seconds> closeAfter = {}) {
        const std::string env = WindowEnv(display_->name());
        const int port = FreePort();
        // The joiner writes files of its own: the host's run uses the folder's standard output files.
        // A busy machine may take seconds to open the host's window; the joiner comes once it listens.
        std::thread joiner([&] {
            EXPECT_TRUE(WaitForListener(port, 60s)) << "the host never listened";
            const std::string run = std::string(KRAVOLT_BIN) + " --join 127.0.0.1:" + std::to_string(port) + " " +
                                    joinArgs + " < /dev/null > join.out 2> join.err";
            // The window manager's close is a quit request to the game, as SIGTERM is.
            const std::string close =
                closeAfter ? env + run +
                                 " & p=$!; for i in $(seq 600); do grep -q 'playing online' join.err && break; "
                                 "sleep 0.1; done; sleep " +
                                 std::to_string(closeAfter->count()) +
                                 "; kill -TERM $p; for i in $(seq 600); do kill -0 $p 2> /dev/null || break; "
                                 "sleep 0.1; done; kill -KILL $p 2> /dev/null; wait $p"
                           : env + "timeout 120 " + run;
            const std::string command = "cd '" + dir_.string() + "' && { " + close + "; echo $? > join.code; }";
            EXPECT_EQ(std::system(command.c_str()), 0);
        });
        const Result hosted = RunCommand(
            dir_, env + "timeout 120 " + KRAVOLT_BIN + " --no-upnp --host " + std::to_string(port) + " " + hostArgs);
        joiner.join();
        const Result joined = {std::stoi(ReadFile(dir_ / "join.code")), ReadFile(dir_ / "join.out"),
                               ReadFile(dir_ / "join.err")};
        return {hosted, joined};
    }

    Result Replay(const std::string& log, int frames, const std::string& out) {
        return RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --versus --script " + log + " --frames " +
                                    std::to_string(frames) + " --trace " + out);
    }
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(Online, TwoWindowsPlayAVersusFightToItsResultOver50MsEachWay) {
    // The host confirms VS_Mode and both take LIZARD; player 1 fires weapon 4 every
    // sixth frame, player 2 every other frame, each with its own player-1 keys.
    std::string host = "1 D\n1 V\n1\n1 V\n1\n130\n", join = "4\n1 V\n130\n";
    for (int n = 0; n < 100; ++n) host += "1 K\n5\n";
    for (int n = 0; n < 300; ++n) join += "1 K\n1\n";
    std::ofstream(dir_ / "host.txt") << host;
    std::ofstream(dir_ / "join.txt") << join;
    const std::string common = " --sim-latency 50 --exit-after 900";
    const auto [hosted, joined] =
        Play("--replay host.txt --record host.log" + common, "--replay join.txt --record join.log" + common);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    // 50 ms each way is three frames, or four when a busy machine is slow to answer.
    const std::regex settled("input delay ([34])\n");
    std::smatch hostDelay, joinDelay;
    ASSERT_TRUE(std::regex_search(hosted.err, hostDelay, settled)) << hosted.err << "joiner:\n" << joined.err;
    ASSERT_TRUE(std::regex_search(joined.err, joinDelay, settled)) << joined.err;
    EXPECT_EQ(hostDelay[1], joinDelay[1]);
    for (const Result* side : {&hosted, &joined}) EXPECT_EQ(Count(side->err, "out of step"), 0u) << side->err;

    // Both logs replay headless to the same frames, through the fight to its result.
    constexpr int kFrames = 850;
    ASSERT_EQ(Replay("host.log", kFrames, "host.trace").exitCode, 0);
    ASSERT_EQ(Replay("join.log", kFrames, "join.trace").exitCode, 0);
    const std::string trace = ReadFile(dir_ / "host.trace");
    EXPECT_EQ(trace, ReadFile(dir_ / "join.trace"));
    const std::vector<nlohmann::json> frames = Lines(trace);
    ASSERT_EQ(frames.size(), std::size_t(kFrames));
    int won = 0;
    for (const nlohmann::json& f : frames)
        if (!won && f.at("Winner") != 0) won = f.at("frame");
    EXPECT_GT(won, 300) << "the fight came to its result";
    EXPECT_EQ(frames.back().at("Stage"), int(kStageSelect)) << "and versus went back to the select screen";
}

// Both sides' inputs of a round, the host's first: it confirms VS_Mode and both
// take LIZARD; then each moves and fires with its own player-1 keys in a pattern
// that changes every frame or two, so the last frames either side runs before
// the other's inputs arrive are often predicted wrong.
void WriteFightScripts(const fs::path& dir) {
    std::string host = "1 D\n1 V\n1\n1 V\n1\n130\n", join = "4\n1 V\n130\n";
    for (int n = 0; n < 300; ++n) host += "1 K W\n2 A\n1 D G\n";
    for (int n = 0; n < 300; ++n) join += "1 K S\n1 D\n2 A H\n";
    std::ofstream(dir / "host.txt") << host;
    std::ofstream(dir / "join.txt") << join;
}

// The frames a recorded script holds.
long ScriptFrames(const std::string& script) {
    long frames = 0;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) frames += std::stol(line);
    return frames;
}

TEST_F(Online, BothWindowsEndOnTheSameFrameWithTheSamePicture) {
    WriteFightScripts(dir_);
    // No input delay and 30 ms each way: each side's last frames ran on predictions.
    const std::string common = " --delay 0 --sim-latency 30 --exit-after 400";
    // A few runs here; the same loop ran many times by hand before this was settled.
    constexpr int kRuns = 3;
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        const auto [hosted, joined] = Play("--replay host.txt --record host.log --screenshot host.png" + common,
                                           "--replay join.txt --record join.log --screenshot join.png" + common);
        ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
        ASSERT_EQ(joined.exitCode, 0) << joined.err;
        for (const Result* side : {&hosted, &joined}) EXPECT_EQ(Count(side->err, "left the game"), 0u) << side->err;
        EXPECT_EQ(ScriptFrames(ReadFile(dir_ / "host.log")), 400);
        EXPECT_EQ(ReadFile(dir_ / "host.log"), ReadFile(dir_ / "join.log"));
        const std::string picture = ReadFile(dir_ / "host.png");
        EXPECT_EQ(PngSize(dir_ / "host.png"), std::make_pair(795, 580));
        EXPECT_TRUE(picture == ReadFile(dir_ / "join.png")) << "the two windows' last pictures differ";
    }
}

TEST_F(Online, AWindowClosedMidRoundEndsTheSessionOnItsLastFrameOnBothSides) {
    WriteFightScripts(dir_);
    // The joiner's window is closed some seconds into the round; the host's plays on from the title.
    const auto [hosted, joined] =
        Play("--replay host.txt --record host.log --exit-after 800", "--replay join.txt --record join.log", 7s);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    std::smatch left;
    const std::regex said("kravolt: the other player left the game after frame ([0-9]+)\n");
    ASSERT_TRUE(std::regex_search(hosted.err, left, said)) << hosted.err;
    EXPECT_EQ(Count(hosted.err, "kravolt: the other"), 1u) << hosted.err;
    const long last = std::stol(left[1]);
    EXPECT_EQ(ScriptFrames(ReadFile(dir_ / "join.log")), last);
    EXPECT_EQ(ScriptFrames(ReadFile(dir_ / "host.log")), last);

    // Both recordings replay headless to the same state: the one the leaver's window ended in.
    const auto dump = [&](const std::string& log) {
        const Result replayed =
            RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --versus --script " + log + " --dump -");
        EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
        return replayed.exitCode == 0 ? nlohmann::json::parse(replayed.out) : nlohmann::json();
    };
    const nlohmann::json leaver = dump("join.log"), stayer = dump("host.log");
    EXPECT_EQ(leaver, stayer);
    EXPECT_EQ(leaver.value("frame", 0), last);
    // Nine seconds are some 540 frames, well into the fight; a busy machine runs fewer.
    EXPECT_GE(leaver.value("Stage", 0), int(kStageEntrance)) << "closed in the middle of the round";
}

// This test as the joining computer: the program's own handshake, then a
// session of its own at the game's pace with no key held.
class TestJoiner {
public:
    bool Join(int port) {
        std::string error;
        link_ = EnetLink::Connect("127.0.0.1", port, {}, error);
        if (!link_) {
            message = error;
            return false;
        }
        StartGame(*game_, Devices(*view_));
        const std::string version = kProgramVersion, catalogue = CatalogueText();
        const Offer offer{TextHash(version.data(), version.size()), TextHash(catalogue.data(), catalogue.size())};
        int delay = 0;
        if (!link_->Handshake(
                offer, [] { return true; }, delay, message))
            return false;
        session_ = std::make_unique<RollbackSession>(*game_, *view_, RunVersusFrame, 1, delay, platform::NoAudio(),
                                                     platform::NoClock());
        return true;
    }

    // Plays to frame `until` unless the link ends the session first; `spoilAt`
    // moves player 1 a pixel on this side only, as a fault in one computer would.
    // A host that leaves is answered as the program answers: this side plays on
    // to the host's last frame, then sends its last inputs and its goodbye.
    EnetLink::Event Play(std::int64_t until, std::int64_t spoilAt = -1) {
        const auto receive = [&](const InputPacket& p) { session_->Receive(p); };
        auto next = std::chrono::steady_clock::now();
        while (session_->Frame() < until) {
            const EnetLink::Event e = link_->Service(1, receive);
            if (e == EnetLink::Event::Left) session_->EndAfter(link_->PeerLastFrame());
            if (e != EnetLink::Event::None && e != EnetLink::Event::Left) return e;
            if (session_->EndReached()) {
                session_->Finish();
                for (InputPacket p = session_->MakePacket(); p.Count > 0 && p.First < session_->End();
                     p = session_->PacketFrom(p.First + p.Count))
                    link_->SendFinal(p);
                link_->Goodbye(session_->End());
                link_->Hangup();
                return EnetLink::Event::Left;
            }
            if (std::chrono::steady_clock::now() < next) continue;
            next += std::chrono::microseconds(16667);
            if (session_->Advance(SeatInput{}) && session_->Frame() == spoilAt) game_->Seats[0].Player.PosY += 1;
            played = session_->Frame();
            link_->Send(session_->MakePacket());
        }
        return EnetLink::Event::None;
    }
    bool Joined() const { return session_ != nullptr; }
    // Why Join failed, in the program's words.
    std::string message;
    // Says nothing and hears nothing for a while, as a computer that hangs.
    void FallSilent(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }
    void Leave() { link_.reset(); }
    // The frames run so far, for another thread to read.
    std::atomic<std::int64_t> played = 0;
    // Where the two went apart, as this side knows it: from its own comparison, or
    // from the host's goodbye when the host compared first.
    std::int64_t OutOfStepAt() const {
        return session_->Desynced() ? session_->DesyncFrame() : link_->OutOfStepFrame();
    }

private:
    std::unique_ptr<EnetLink> link_;
    std::unique_ptr<Game> game_ = std::make_unique<Game>();
    std::unique_ptr<View> view_ = std::make_unique<View>();
    std::unique_ptr<RollbackSession> session_;
};

class OnlineWithTestJoiner : public Online {
protected:
    // The real program hosts for `frames` frames in a window while `join` plays the other side.
    template <class Join>
    Result Host(int frames, Join&& join) {
        const int port = FreePort();
        Result hosted{};
        std::thread host([&] {
            hosted =
                RunCommand(dir_, WindowEnv(display_->name()) + "timeout 120 " + KRAVOLT_BIN + " --no-upnp --host " +
                                     std::to_string(port) + " --exit-after " + std::to_string(frames));
        });
        if (WaitForListener(port, 60s)) {
            TestJoiner joiner;
            const bool joined = joiner.Join(port);
            EXPECT_TRUE(joined) << "the handshake with the program failed";
            if (joined) join(joiner);
        } else {
            ADD_FAILURE() << "the host never listened";
        }
        host.join();
        return hosted;
    }
};

TEST_F(OnlineWithTestJoiner, DifferingChecksumsEndTheSessionOnBothSidesAndTheHostWritesItsLog) {
    EnetLink::Event seen = EnetLink::Event::None;
    std::int64_t joinerSaw = 0;
    const Result hosted = Host(400, [&](TestJoiner& joiner) {
        seen = joiner.Play(600, 100);
        joinerSaw = joiner.OutOfStepAt();
    });
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    // Spoiled in frame 100, caught at the next comparison, frame 120, on both sides.
    EXPECT_EQ(seen, EnetLink::Event::OutOfStep);
    EXPECT_EQ(joinerSaw, 120);
    std::smatch named;
    ASSERT_TRUE(std::regex_search(hosted.err, named,
                                  std::regex("kravolt: the two computers went out of step at frame 120; the "
                                             "session's inputs are in (kravolt-desync-player1-[0-9-]+\\.txt) "
                                             "\\(kravolt --headless --versus --script\\)\n")))
        << hosted.err;
    const std::string log = named[1];
    // The log replays headless past the frame where the two went apart.
    const Result replayed = Replay(log, 120, "host.trace");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(Lines(ReadFile(dir_ / "host.trace")).size(), 120u);
}

TEST_F(OnlineWithTestJoiner, APeerSilentFor3SecondsEndsTheSessionAndTheWindowPlaysOn) {
    std::chrono::steady_clock::duration silentFor{};
    const Result hosted = Host(300, [&](TestJoiner& joiner) {
        EXPECT_EQ(joiner.Play(60), EnetLink::Event::None);
        const auto start = std::chrono::steady_clock::now();
        joiner.FallSilent(4s);
        silentFor = std::chrono::steady_clock::now() - start;
        joiner.Leave();
    });
    // The host's 300 frames came to an end: the session ended and the title played on.
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    EXPECT_GE(silentFor, 4s);
    EXPECT_EQ(Count(hosted.err,
                    "kravolt: the other player sent no new input for 3 s; the session ended after "
                    "frame "),
              1u)
        << hosted.err;
    EXPECT_EQ(Count(hosted.err, "left the game"), 0u) << hosted.err;
}

// A hello with this program's version and catalogue, or another version's.
Message HelloOf(bool sound) {
    const std::string version = sound ? kProgramVersion : "another version", catalogue = CatalogueText();
    Message hello;
    hello.Kind = MessageKind::Hello;
    hello.ProgramHash = TextHash(version.data(), version.size());
    hello.CatalogueHash = TextHash(catalogue.data(), catalogue.size());
    return hello;
}

// The real program hosts in a window while the test plays strangers and an honest joiner against it.
class HostileJoiners : public Online {
protected:
    template <class Attack>
    // `env` adds to the host's environment, and wins over what it repeats.
    Result Host(const std::string& args, Attack&& attack, const std::string& env = "") {
        const int port = FreePort();
        Result hosted{};
        std::thread host([&] {
            hosted = RunCommand(dir_, WindowEnv(display_->name()) + env + "timeout 120 " + KRAVOLT_BIN +
                                          " --no-upnp --host " + std::to_string(port) + " " + args);
        });
        if (WaitForListener(port, 60s)) {
            enet_initialize();
            attack(port);
            enet_deinitialize();
        } else {
            ADD_FAILURE() << "the host never listened";
        }
        host.join();
        return hosted;
    }
    // `count` connection requests to the host, none ever completed: the request goes out, nothing more ever does.
    static void Forge(int port, int count, std::vector<std::unique_ptr<RawPeer>>& forged) {
        for (int i = 0; i < count; ++i) {
            forged.push_back(std::make_unique<RawPeer>(port));
            forged.back()->Flush();
        }
    }
    // An honest joiner gets in and plays until the host's window ends the session. Like a player, it tries
    // again when an attempt fails: on a machine so busy that its connection outlasts the host's 2 s for an
    // unfinished one, a stranger's requests may take the slot, but they must not keep it out for good.
    static void JoinHonestly(int port) {
        TestJoiner joiner;
        std::string failures;
        for (int attempt = 0; attempt < 3 && !joiner.Join(port); ++attempt) failures += joiner.message + "\n";
        ASSERT_TRUE(joiner.Joined()) << "the honest joiner was kept out:\n" << failures;
        if (!failures.empty()) std::cout << "the honest joiner tried again after:\n" << failures;
        EXPECT_EQ(joiner.Play(100000), EnetLink::Event::Left);
    }
};

TEST_F(HostileJoiners, AHandshakeThatFailsOrIsAbandonedEndsThatAttemptOnly) {
    const Result hosted = Host("--exit-after 60", [](int port) {
        // Another version: refused with the reason, which the stranger reads.
        RawPeer other(port);
        ASSERT_TRUE(other.Connect());
        other.Send(HelloOf(false));
        other.Pump(1s, false);
        EXPECT_EQ(other.Heard(MessageKind::Reject), 1u);
        // A sound hello, then no answer to the probe, and gone after 2 s.
        RawPeer quiet(port);
        ASSERT_TRUE(quiet.Connect());
        quiet.Send(HelloOf(true));
        quiet.Pump(2s, false);
        EXPECT_GE(quiet.Heard(MessageKind::Probe), 1u);
        quiet.Hangup();
        JoinHonestly(port);
    });
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    const std::regex refusals(
        "kravolt: refused the player at 127\\.0\\.0\\.1:[0-9]+: "
        "the two computers run different versions of Kravolt\n"
        // Gone, or past its 5 s when a busy machine was slow to let it go.
        "kravolt: refused the player at 127\\.0\\.0\\.1:[0-9]+: it (left|stopped answering) during the handshake\n"
        "kravolt: playing online as player 1");
    EXPECT_TRUE(std::regex_search(hosted.err, refusals)) << hosted.err;
}

TEST_F(HostileJoiners, AJoinerWithOtherSettingsEndsWithOneMessageAndTheHostWaitsOn) {
    Result joined{};
    const Result hosted = Host("--delay 1 --exit-after 60", [&](int port) {
        fs::create_directory(dir_ / "joiner");
        joined = RunCommand(dir_ / "joiner", WindowEnv(display_->name()) + "timeout 60 " + KRAVOLT_BIN +
                                                 " --join 127.0.0.1:" + std::to_string(port) + " --delay 2");
        JoinHonestly(port);
    });
    const std::string why = "the two computers asked for different input delays (--delay)\n";
    EXPECT_EQ(joined.exitCode, 1);
    EXPECT_EQ(Count(joined.err, "kravolt:"), Count(joined.err, "no audio device") + 1) << joined.err;
    EXPECT_EQ(Count(joined.err, "kravolt: cannot play online: " + why), 1u) << joined.err;
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    const std::size_t refusal = hosted.err.find("kravolt: refused the player at 127.0.0.1:");
    ASSERT_NE(refusal, std::string::npos) << hosted.err;
    EXPECT_TRUE(hosted.err.substr(refusal, hosted.err.find('\n', refusal) + 1 - refusal).ends_with(": " + why))
        << hosted.err;
    EXPECT_GT(hosted.err.find("kravolt: playing online as player 1"), refusal) << "and the next joiner played";
}

TEST_F(HostileJoiners, HalfOpenConnectionsDoNotKeepAnHonestJoinerOut) {
    const Result hosted = Host("--exit-after 60", [](int port) {
        // Connection requests never completed, from many ports: more than the host has slots
        // for, then one every 200 ms while the honest joiner comes.
        std::vector<std::unique_ptr<RawPeer>> forged;
        Forge(port, 20, forged);
        std::atomic<bool> joining = true;
        std::thread more([&] {
            for (int i = 0; i < 100 && joining; ++i) {
                Forge(port, 1, forged);
                std::this_thread::sleep_for(200ms);
            }
        });
        JoinHonestly(port);
        joining = false;
        more.join();
    });
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    EXPECT_EQ(Count(hosted.err, "kravolt: playing online as player 1"), 1u) << hosted.err;
}

TEST_F(HostileJoiners, RequestsFromStrangersNeverPushOutAJoinerWhoseConnectionCompleted) {
    bool welcomed = false;
    const Result hosted = Host("--exit-after 60", [&](int port) {
        // A joiner slow to say hello, as on a busy machine: long enough for the host to have noted it.
        RawPeer slow(port);
        ASSERT_TRUE(slow.Connect());
        slow.Pump(300ms, false);
        // More connection requests than the host has slots, none ever completed.
        std::vector<std::unique_ptr<RawPeer>> forged;
        Forge(port, 20, forged);
        slow.Pump(300ms, false);
        slow.Send(HelloOf(true));
        for (int i = 0; i < 60 && slow.Heard(MessageKind::Welcome) == 0; ++i) slow.Pump(50ms, true);
        welcomed = slow.Heard(MessageKind::Welcome) == 1;
        slow.Hangup();
    });
    EXPECT_TRUE(welcomed) << hosted.err;
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    EXPECT_EQ(Count(hosted.err, "kravolt: playing online as player 1"), 1u) << hosted.err;
}

TEST_F(HostileJoiners, AJoinerLetGoToMakeRoomIsForgottenWithItsSlot) {
    int forgedPort = 0;
    const Result hosted = Host("--exit-after 60", [&](int port) {
        // Every slot taken by a completed connection, the oldest one greeted and then silent.
        std::vector<std::unique_ptr<RawPeer>> joiners;
        const auto first = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < HostHandshake::kSlots; ++i) {
            joiners.push_back(std::make_unique<RawPeer>(port));
            ASSERT_TRUE(joiners.back()->Connect());
            if (i == 0) joiners[0]->Send(HelloOf(true));
        }
        const auto pumpAll = [&](std::chrono::steady_clock::time_point until) {
            for (int i = 0; i < 1000 && std::chrono::steady_clock::now() < until; ++i)
                for (auto& joiner : joiners) joiner->Pump(5ms, false);
        };
        // Late in the greeted joiner's 5 s, a request that never completes takes its slot, and holds it
        // past them.
        pumpAll(first + 3500ms);
        RawPeer forged(port);
        forged.Flush();
        forgedPort = forged.Port();
        pumpAll(first + 6s);
        JoinHonestly(port);
    });
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    // The joiner let go is not refused later, in the name of whoever holds its slot by then.
    ASSERT_NE(forgedPort, 0);
    EXPECT_EQ(Count(hosted.err, "refused the player at 127.0.0.1:" + std::to_string(forgedPort) + ":"), 0u)
        << hosted.err;
    EXPECT_EQ(Count(hosted.err, "kravolt: playing online as player 1"), 1u) << hosted.err;
}

TEST_F(HostileJoiners, AnOpponentWhoSendsOnlyProbesIsDroppedAfter3sWithoutInput) {
    std::chrono::steady_clock::duration tookToDrop{};
    const Result hosted = Host("--exit-after 400", [&](int port) {
        RawPeer opponent(port);
        ASSERT_TRUE(opponent.Connect());
        opponent.Send(HelloOf(true));
        for (int i = 0; i < 100 && opponent.Heard(MessageKind::Welcome) == 0; ++i) opponent.Pump(50ms, true);
        ASSERT_EQ(opponent.Heard(MessageKind::Welcome), 1u);
        // Ten frames of input, then only probes every 500 ms, and every probe of the host echoed.
        Message inputs;
        inputs.Kind = MessageKind::Inputs;
        inputs.Inputs.First = 0;
        inputs.Inputs.Count = 10;
        opponent.Send(inputs, false);
        const auto lastInput = std::chrono::steady_clock::now();
        Message probe;
        probe.Kind = MessageKind::Probe;
        while (opponent.Heard(MessageKind::Goodbye) == 0 && std::chrono::steady_clock::now() - lastInput < 10s) {
            opponent.Send(probe);
            for (int i = 0; i < 25 && opponent.Heard(MessageKind::Goodbye) == 0; ++i) opponent.Pump(20ms, true);
        }
        tookToDrop = std::chrono::steady_clock::now() - lastInput;
    });
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    EXPECT_EQ(Count(hosted.err, "kravolt: the other player sent no new input for 3 s"), 1u) << hosted.err;
    EXPECT_GE(tookToDrop, 3s);
    EXPECT_LT(tookToDrop, 4500ms) << "dropped 3 s after its last input, give or take a busy machine";
}

TEST_F(HostileJoiners, AProbeFloodIsAnsweredWithinItsLimitsAndTheSessionPlaysOn) {
    std::size_t echoes = 0;
    std::chrono::steady_clock::duration flooding{};
    const Result hosted = Host("--exit-after 240", [&](int port) {
        RawPeer opponent(port);
        ASSERT_TRUE(opponent.Connect());
        opponent.Send(HelloOf(true));
        for (int i = 0; i < 100 && opponent.Heard(MessageKind::Welcome) == 0; ++i) opponent.Pump(50ms, true);
        ASSERT_EQ(opponent.Heard(MessageKind::Welcome), 1u);
        // 75,000 probes, 25 to a datagram, while every frame's input comes on time. Like
        // the game, each input message repeats the inputs of the frames before; they go
        // reliably, which ENet sends before the probes still queued on this side.
        const auto start = std::chrono::steady_clock::now();
        MessageBytes bytes;
        Message probe;
        probe.Kind = MessageKind::Probe;
        const std::size_t size = EncodeMessage(probe, bytes);
        Message inputs;
        inputs.Kind = MessageKind::Inputs;
        std::int64_t frame = 0;
        auto nextInput = start;
        const auto sendInput = [&] {
            if (std::chrono::steady_clock::now() < nextInput) return;
            nextInput += 16ms;
            inputs.Inputs.First = std::max<std::int64_t>(0, frame - InputPacket::kMaxInputs + 1);
            inputs.Inputs.Count = int(frame - inputs.Inputs.First + 1);
            ++frame;
            opponent.Send(inputs);
            opponent.Pump(1ms, true);
        };
        for (int datagram = 0; datagram < 3000; ++datagram) {
            for (int i = 0; i < 25; ++i) opponent.SendBytes(bytes.data(), size, 1, ENET_PACKET_FLAG_UNSEQUENCED);
            opponent.Flush();
            sendInput();
        }
        flooding = std::chrono::steady_clock::now() - start;
        while (opponent.Heard(MessageKind::Goodbye) == 0 && std::chrono::steady_clock::now() - start < 60s) {
            sendInput();
            opponent.Pump(2ms, true);
        }
        // The host waits for the inputs up to its last frame: those within reach go once more.
        for (int i = 0; i < InputPacket::kMaxInputs; ++i) nextInput = {}, sendInput();
        echoes = opponent.Heard(MessageKind::Echo);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LE(double(echoes), 8 * (seconds + 1)) << "echoes answered at most 8 a second";
    });
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    EXPECT_EQ(Count(hosted.err, "kravolt: the other"), 0u) << "the session ran to the host's end" << hosted.err;
    EXPECT_GE(echoes, 1u) << "probes within the limit are still answered";
    std::cout << "flood sent in " << std::chrono::duration<double>(flooding).count() << " s; " << echoes << " echoes\n";
}

// The resident memory of the program on this machine that hosts on `port`, in kB; 0 when none does.
long HostMemoryKb(int port) {
    const std::string wanted = std::string("--host") + '\0' + std::to_string(port) + '\0';
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string command = ReadFile(entry.path() / "cmdline");
        if (!command.starts_with(KRAVOLT_BIN) || command.find(wanted) == std::string::npos) continue;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return 0;
}

TEST_F(HostileJoiners, ASecondJoinerIsToldTheGameIsTakenAndALoopOfConnectionsChangesNothing) {
    Result second{};
    long connections = 0, memoryBefore = 0, memoryAfter = 0;
    double quietPace = 0, loopPace = 0;  // frames a second the session ran
    // The sanitizer keeps freed memory aside to catch late use, which would read as growth here.
    const std::string keepNothingFreed = "ASAN_OPTIONS='" + WithoutLeakCheck() + ":quarantine_size_mb=0' ";
    const Result hosted = Host(
        "--exit-after 1500",
        [&](int port) {
            TestJoiner joiner;
            ASSERT_TRUE(joiner.Join(port));
            EnetLink::Event ended = EnetLink::Event::None;
            std::thread play([&] { ended = joiner.Play(100000); });
            // The joiner cannot run far ahead of the host: its frames are the host's pace.
            const auto pace = [&](const auto& during) {
                const std::int64_t from = joiner.played;
                const auto start = std::chrono::steady_clock::now();
                during();
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                return double(joiner.played - from) / seconds;
            };
            quietPace = pace([] { std::this_thread::sleep_for(3s); });
            // The real program as the second joiner: it reads why, and ends.
            fs::create_directory(dir_ / "second");
            second = RunCommand(dir_ / "second", WindowEnv(display_->name()) + "timeout 60 " + KRAVOLT_BIN +
                                                     " --join 127.0.0.1:" + std::to_string(port));
            // Then a peer that connects, and connects again, from new ports for 3 s.
            memoryBefore = HostMemoryKb(port);
            loopPace = pace([&] {
                for (const auto until = std::chrono::steady_clock::now() + 3s;
                     std::chrono::steady_clock::now() < until && connections < 2000 &&
                     ended == EnetLink::Event::None;) {
                    RawPeer looping(port);
                    looping.Pump(10ms, false);
                    ++connections;
                }
            });
            memoryAfter = HostMemoryKb(port);
            play.join();
            EXPECT_EQ(ended, EnetLink::Event::Left) << "the session ran to the host's last frame";
        },
        keepNothingFreed);
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_EQ(Count(second.err, "kravolt: cannot play online: the host is already playing with another player\n"), 1u)
        << second.err;
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    EXPECT_EQ(Count(hosted.err, "kravolt: playing online as player 1"), 1u) << hosted.err;
    EXPECT_EQ(Count(hosted.err, "kravolt: the other"), 0u) << "the session was untouched" << hosted.err;
    const std::regex told("kravolt: refused the player at 127\\.0\\.0\\.1:[0-9]+: a session is already running\n");
    EXPECT_TRUE(std::regex_search(hosted.err, told)) << hosted.err;
    // Two a second are told; the loop's other connections are let go without a word.
    EXPECT_LE(Count(hosted.err, "a session is already running"), 2u * 3 + 4) << hosted.err;
    // The loop against the same session's pace a moment before, on the same machine.
    EXPECT_GT(loopPace, quietPace / 2) << "frames a second";
    EXPECT_GT(memoryBefore, 0);
    EXPECT_LT(memoryAfter - memoryBefore, 16 * 1024) << "kB the host grew by during the loop";
    std::cout << connections << " connections in the loop; the session ran " << loopPace << " frames a second in it, "
              << quietPace << " before; the host's memory went from " << memoryBefore << " to " << memoryAfter
              << " kB\n";
}

TEST(OnlineCommandLine, MisusedOptionsGiveOneMessageAndExitCode2) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--delay 2", "--delay needs --host or --join"},
        {"--sim-latency 50", "--sim-latency needs --host or --join"},
        {"--host 70000", "the port must be 1 to 65535: 70000"},
        {"--join example.org:x", "the port must be 1 to 65535: x"},
        {"--join :7447", "--join needs a host name or address"},
        {"--host --join 127.0.0.1", "excludes"},
        {"--host --headless --script x", "excludes"},
        {"--host --delay 5", "--delay"},
        {"--join 127.0.0.1 --no-upnp", "--no-upnp needs --host"},
    };
    // A folder of its own: the runs' output files must not meet another test's.
    const fs::path dir = TestDir();
    for (const auto& c : cases) {
        const Result r = RunCommand(dir, std::string(KRAVOLT_BIN) + " " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(Count(r.err, "\n"), 1u) << c.args << ": " << r.err;
    }
    fs::remove_all(dir);
}

}  // namespace
