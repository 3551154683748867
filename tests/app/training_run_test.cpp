#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/game.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

class TrainingRun : public ::testing::Test {
protected:
    void SetUp() override { dir_ = TestDir(); }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    Result Kravolt(const std::string& args) const {
        return RunCommand(dir_, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME=" +
                                    (dir_ / "data").string() + " " + KRAVOLT_BIN + " " + args);
    }
    // The states of a --trace, one a frame.
    std::vector<nlohmann::json> Trace(const std::string& name) const {
        std::vector<nlohmann::json> states;
        std::istringstream lines(ReadFile(dir_ / name));
        for (std::string line; std::getline(lines, line);) states.push_back(nlohmann::json::parse(line));
        return states;
    }

    fs::path dir_;
};

// The first frame that reads the dummy from a take: the one after the fight began.
std::size_t FirstFightFrame(const std::vector<nlohmann::json>& trace) {
    for (std::size_t n = 0; n < trace.size(); ++n)
        if (trace[n]["Stage"] == int(kStageFight)) return n + 2;  // trace[n] is frame n + 1
    return 0;
}

TEST_F(TrainingRun, NamesOfNoMachineOrModeGiveTheChoicesAndExitCode1) {
    const std::string machines =
        "the machines are 1..13 or Lizard, BigMaple, PyroPhylia, EUTHANASIA, TanlanBahao, Do-Fu, HunchBack, "
        "CafeJankey, BY2_LIZARD, Silver_Head, BuzzBee, FlowerBomb, FireDog\n";
    const std::string modes = "the dummy modes are stand, guard, cpu, player2 and playback FILE\n";
    Write("s.txt", "5\n");
    struct Case {
        std::string args;
        std::string line;
    };
    const Case cases[] = {
        {"--training 14 2", "kravolt: unknown machine '14'; " + machines},
        {"--training bigmaple Nope --headless --script s.txt", "kravolt: unknown machine 'Nope'; " + machines},
        {"--training 0 1", "kravolt: unknown machine '0'; " + machines},
        {"--training 1 2 --dummy sit", "kravolt: unknown dummy mode 'sit'; " + modes},
        {"--training 1 2 --dummy playback --headless --script s.txt",
         "kravolt: --dummy playback needs a FILE; " + modes},
        {"--training 1 2 --dummy cpu t.script", "kravolt: --dummy cpu takes no FILE ('t.script'); " + modes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result result = Kravolt(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.line);
        EXPECT_EQ(result.out, "");
    }
}

// Machines by name in any case, and every switch, reach the game's value.
TEST_F(TrainingRun, TheCommandLineReachesTheRoom) {
    Write("s.txt", "3\n");
    const Result plain = Kravolt("--headless --training lizard BIGMAPLE --script s.txt --dump -");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const auto before = nlohmann::json::parse(plain.out);
    EXPECT_EQ(before["Mode"], int(kTraining));
    EXPECT_EQ(before["Machine"][0]["MachineId"], 1);
    EXPECT_EQ(before["Machine"][1]["MachineId"], 2);
    EXPECT_EQ(before["Training"]["Dummy"], int(kDummyStand));
    EXPECT_EQ(before["Training"]["Refill"], 1);
    EXPECT_EQ(before["Training"]["Numbers"], 1);
    EXPECT_EQ(before["Training"]["Hitboxes"], 0);

    const Result chosen = Kravolt(
        "--headless --training 13 Do-Fu --dummy Guard --hitboxes --no-numbers --no-refill --script s.txt "
        "--dump -");
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    const auto after = nlohmann::json::parse(chosen.out);
    EXPECT_EQ(after["Machine"][0]["MachineId"], 13);
    EXPECT_EQ(after["Machine"][1]["MachineId"], 6);
    EXPECT_EQ(after["Training"]["Dummy"], int(kDummyGuard));
    EXPECT_EQ(after["Training"]["Refill"], 0);
    EXPECT_EQ(after["Training"]["Numbers"], 0);
    EXPECT_EQ(after["Training"]["Hitboxes"], 1);
}

// A dummy playing a file back is seat 2 holding the file's keys and pad, from
// the fight's first frame and round again: the same game as seat 2's own
// player holding them, frame for frame.
TEST_F(TrainingRun, APlaybackDummyRepeatsItsFileFrameForFrame) {
    // Seat 2's keys and pad, a pad that comes and goes, and player 1's key and
    // pad, which the take does not carry.
    const std::string take =
        "joy 1 0 32768 0\n3 LEFT\n2 NUM1 A\njoy 1 65535 32768 2\n4\n2 UP NUM4\njoy 0 0 0 1\njoy 1 off\n1 RIGHT\n";
    const std::string seatTwo =
        "joy 1 0 32768 0\n3 LEFT\n2 NUM1\njoy 1 65535 32768 2\n4\n2 UP NUM4\njoy 1 off\n1 RIGHT\n";
    Write("take.script", take);
    Write("idle.script", "1\n");
    const int frames = 400;
    const Result played = Kravolt(
        "--headless --training 1 2 --dummy playback take.script --script idle.script "
        "--frames " +
        std::to_string(frames) + " --trace played.jsonl");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::vector<nlohmann::json> playedTrace = Trace("played.jsonl");
    const std::size_t first = FirstFightFrame(playedTrace);
    ASSERT_GT(first, 1u) << "the fight never began";
    ASSERT_LT(first + 24, std::size_t(frames)) << "too few frames of the fight to see the take twice";

    // The take written out again and again as a script, each time starting as a script does: no pad present.
    std::string held = std::to_string(first - 1) + "\n";
    while (held.size() < 40 * seatTwo.size()) held += "joy 1 off\n" + seatTwo;
    Write("held.script", held);
    const Result player2 = Kravolt("--headless --training 1 2 --dummy player2 --script held.script --frames " +
                                   std::to_string(frames) + " --trace held.jsonl");
    ASSERT_EQ(player2.exitCode, 0) << player2.err;
    std::vector<nlohmann::json> heldTrace = Trace("held.jsonl");
    ASSERT_EQ(heldTrace.size(), playedTrace.size());

    bool moved = false;
    for (std::size_t n = 0; n < playedTrace.size(); ++n) {
        nlohmann::json a = playedTrace[n], b = heldTrace[n];
        a["Training"].erase("Dummy");
        b["Training"].erase("Dummy");
        ASSERT_EQ(a, b) << "frame " << n + 1;
        moved = moved || a["Input"][1]["DirX"] != 0;
    }
    EXPECT_TRUE(moved) << "the take never reached seat 2";
}

// A playback file that cannot be read is told once, and the dummy stands
// through the whole fight whatever seat 2's own keys hold.
TEST_F(TrainingRun, AMissingPlaybackFileLeavesTheDummyStanding) {
    Write("s.txt", "300 LEFT NUM1\n");
    const Result result =
        Kravolt("--headless --training 1 2 --dummy playback missing.script --script s.txt --trace t.jsonl");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "kravolt: cannot play back missing.script: No such file or directory; the dummy stands\n");
    const std::vector<nlohmann::json> trace = Trace("t.jsonl");
    const std::size_t first = FirstFightFrame(trace);
    ASSERT_GT(first, 1u) << "the fight never began";
    ASSERT_LT(first, trace.size());
    for (std::size_t n = first - 1; n < trace.size(); ++n)
        ASSERT_EQ(trace[n]["Input"][1], nlohmann::json::parse(R"({"Button": 0, "DirX": 0, "DirY": 3})"))
            << "frame " << n + 1;

    // The same keys do reach a dummy that seat 2 plays.
    const Result player2 = Kravolt("--headless --training 1 2 --dummy player2 --script s.txt --dump -");
    ASSERT_EQ(player2.exitCode, 0) << player2.err;
    EXPECT_NE(nlohmann::json::parse(player2.out)["Input"][1]["DirX"], 0);
}

}  // namespace
