#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/game_process.h"

namespace fs = std::filesystem;

namespace {

// A long stretch of the fuzzer's random play: a story lost, a versus
// round, joysticks plugged and unplugged. A change of content changes what
// random play meets, so the seed is chosen again when the stages below go.
constexpr int kSeed = 171;
constexpr int kFrames = 3400;

// Stage changes of a trace, as "before>after".
std::set<std::string> StageChanges(const fs::path& trace) {
    std::ifstream in(trace);
    std::set<std::string> changes;
    std::string line, last;
    while (std::getline(in, line)) {
        const std::size_t at = line.find("\"Stage\":");
        if (at == std::string::npos) continue;
        const std::size_t from = at + 8;
        std::string stage = line.substr(from, line.find_first_of(",}", from) - from);
        if (!last.empty() && stage != last) changes.insert(last + ">" + stage);
        last = stage;
    }
    return changes;
}

class Determinism : public ::testing::Test {
protected:
    void SetUp() override { dir_ = TestDir(); }
    void TearDown() override { fs::remove_all(dir_); }

    // The fuzzer writes the script of the seed it plays.
    std::string LongScript() {
        Result made = RunCommand(dir_, std::string(KRAVOLT_FUZZ_BIN) + " --seed " + std::to_string(kSeed) +
                                           " --frames " + std::to_string(kFrames) + " --keep --out .");
        EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
        return "fuzz-seed-" + std::to_string(kSeed) + ".txt";
    }
    Result Headless(const std::string& binary, const std::string& args) {
        return RunCommand(dir_, binary + " --headless " + args);
    }
    bool Same(const std::string& a, const std::string& b) {
        return fs::file_size(dir_ / a) > 0 && RunCommand(dir_, "cmp " + a + " " + b).exitCode == 0;
    }

    fs::path dir_;
};

TEST_F(Determinism, PlainAndSanitizedBuildsPlayAlike) {
#ifndef KRAVOLT_PLAIN_BIN
    GTEST_SKIP() << "compares with a plain build: configure with -DKRAVOLT_PLAIN_BUILD=DIR";
#else
    const std::string script = LongScript();
    const std::string args = "--script " + script + " --music-frames 700";
    Result own = Headless(KRAVOLT_BIN, args + " --trace own.jsonl --audio-log own.log");
    Result plain = Headless(KRAVOLT_PLAIN_BIN, args + " --trace plain.jsonl --audio-log plain.log");
    ASSERT_EQ(own.exitCode, 0) << own.err;
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(Same("own.jsonl", "plain.jsonl"));
    EXPECT_TRUE(Same("own.log", "plain.log"));

    // The script plays what it should: a whole story, lost, and a versus round.
    const std::set<std::string> changes = StageChanges(dir_ / "own.jsonl");
    for (const char* change : {"6>2", "4>7", "7>0", "4>1"})
        EXPECT_TRUE(changes.count(change)) << "no stage change " << change << " in seed " << kSeed;
#endif
}

TEST_F(Determinism, WindowReplaysAndRecordsTheHeadlessRun) {
    if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no virtual display could be started";
    const std::string script = LongScript();
    // Enough for the title, the select screen, an introduction and a fight begun.
    const std::string frames = "900";

    Result window = RunCommand(dir_, WindowEnv(display.name()) + KRAVOLT_BIN + " --uncapped --replay " + script +
                                         " --record record.txt --exit-after " + frames + " --screenshot window.png");
    ASSERT_EQ(window.exitCode, 0) << window.err;
    Result scripted = Headless(
        KRAVOLT_BIN, "--script " + script + " --frames " + frames + " --trace script.jsonl --screenshot script.png");
    Result recorded = Headless(
        KRAVOLT_BIN, "--script record.txt --frames " + frames + " --trace record.jsonl --screenshot record.png");
    ASSERT_EQ(scripted.exitCode, 0) << scripted.err;
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;

    // What the window recorded replays to the very same frames, and the window
    // showed the frame the headless run ends on.
    EXPECT_TRUE(Same("record.jsonl", "script.jsonl"));
    EXPECT_TRUE(Same("window.png", "script.png"));
    EXPECT_TRUE(Same("record.png", "script.png"));
    EXPECT_TRUE(StageChanges(dir_ / "script.jsonl").count("2>3")) << "the first " << frames << " frames reach no fight";
}

}  // namespace
