// The viewer and the browser in a real window under a virtual display, and
// the files `kravolt --watch` refuses before any window opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/display_client.h"
#include "support/game_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A versus round of the corpus saved as a replay in `dir`.
fs::path SaveRound(const fs::path& dir, const std::string& name) {
    const std::string script = std::string(KRAVOLT_SOURCE_DIR) + "/tests/corpus/scripts/vs-rounds-1.txt";
    const Result saved =
        RunCommand(dir, std::string(KRAVOLT_BIN) + " --headless --script " + script + " --save-replay " + name);
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    return dir / name;
}

class WatchWindow : public DisplayTest {
protected:
    pid_t Play(const std::string& options) {
        return Spawn({"sh", "-c", std::string("exec ") + KRAVOLT_BIN + " " + options + " 2>game.err"},
                     {"DISPLAY=" + display_->name(), "ASAN_OPTIONS=" + WithoutLeakCheck(), "SDL_AUDIODRIVER=dummy",
                      "XDG_CONFIG_HOME=" + (dir_ / "config").string(), "XDG_DATA_HOME=" + (dir_ / "data").string()},
                     dir_);
    }
};

// Played from its start at x1, the viewer's frame N is the replay's frame N:
// the window's --screenshot, the replay's own picture, is the headless one's.
TEST_F(WatchWindow, TheViewerPlaysTheReplayAsItWasPlayedInAWindowNamedAfterIt) {
    SaveRound(dir_, "round.kvreplay");
    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    const pid_t game = Play("--watch round.kvreplay --no-pause --exit-after 240 --screenshot window.png");
    EXPECT_NE(x.WaitForWindow("Kravolt - round.kvreplay", 20), 0u) << "the window's caption names the file";
    ASSERT_EQ(WaitExit(game, 60s), std::optional<int>(0)) << ReadFile(dir_ / "game.err");

    const Result headless = RunCommand(
        dir_, std::string(KRAVOLT_BIN) + " --headless --watch round.kvreplay --frames 240 --screenshot headless.png");
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_EQ(PngSize(dir_ / "window.png"), (std::pair<int, int>(795, 580)));
    EXPECT_TRUE(ReadFile(dir_ / "window.png") == ReadFile(dir_ / "headless.png"))
        << "the window's frame 240 differs from the headless one";
}

// From the title's Replays row to the browser, the viewer and back: the run
// ends in the browser, whose picture is the screenshot.
TEST_F(WatchWindow, TheTitlesReplaysRowOpensTheBrowserAndItsReplayPlays) {
    fs::create_directories(dir_ / "data" / "kravolt" / "replays");
    SaveRound(dir_ / "data" / "kravolt" / "replays", "2026-12-17_091502_versus.kvreplay");
    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    const pid_t game = Play("--no-pause --no-attract --screenshot browser.png");
    const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(x.Focus(window));
    const auto hold = [&](const std::string& key, std::chrono::milliseconds howLong) {
        x.SendKey(window, key, true);
        std::this_thread::sleep_for(howLong);
        x.SendKey(window, key, false);
        std::this_thread::sleep_for(300ms);
    };
    // Down to the last row, Training; Replays is the row above it, reached with
    // taps of W (S again if one went a row too far), read from its underline.
    const auto underlined = [&](int y) {
        int width = 0, height = 0;
        const std::vector<std::uint32_t> shown = x.Grab(window, width, height);
        return y < height && width > 100 && (shown[std::size_t(y) * width + 100] & 0xFFFFFF) == 0xFFFFFF;
    };
    constexpr int kReplaysUnderline = 530, kTrainingUnderline = 570;
    hold("s", 500ms);
    for (int tries = 0; tries < 10 && !underlined(kReplaysUnderline); ++tries)
        hold(underlined(kTrainingUnderline) ? "w" : "s", 20ms);
    ASSERT_TRUE(underlined(kReplaysUnderline)) << "the Replays row is not underlined";
    hold("v", 200ms);
    x.PressKey(window, "Return");
    EXPECT_NE(x.WaitForWindow("Kravolt - 2026-12-17_091502_versus.kvreplay", 20), 0u) << "the viewer plays it";
    x.PressKey(window, "Escape");
    EXPECT_NE(x.WaitForWindow("Kravolt_ProtoType2", 20), 0u) << "back in the browser";
    std::this_thread::sleep_for(500ms);
    x.Close(window);
    ASSERT_EQ(WaitExit(game, 20s), std::optional<int>(0)) << ReadFile(dir_ / "game.err");
    EXPECT_EQ(PngSize(dir_ / "browser.png"), (std::pair<int, int>(795, 580)));
}

class WatchRefusal : public testing::Test {
protected:
    void SetUp() override { dir_ = TestDir(); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Refused with one line before any window opens: no display is needed to see these.
TEST_F(WatchRefusal, FilesItCannotPlayAreRefusedWithOneLine) {
    const fs::path round = SaveRound(dir_, "round.kvreplay");
    std::string bytes = ReadFile(round);
    const std::size_t version = bytes.find("\"game_version\":\"");
    ASSERT_NE(version, std::string::npos) << bytes.substr(0, 200);
    bytes.replace(version + 16, 3, "0.9");
    std::ofstream(dir_ / "old.kvreplay", std::ios::binary) << bytes;
    std::ofstream(dir_ / "junk.kvreplay") << "not a replay\n";
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"--watch old.kvreplay", 1, "kravolt: old.kvreplay was made by Kravolt 0.9 (catalogue "},
        {"--watch junk.kvreplay", 1, "kravolt: junk.kvreplay is not a Kravolt replay"},
        {"--watch missing.kvreplay", 1, "kravolt: cannot read missing.kvreplay"},
        {"--watch round.kvreplay --record r.txt", 2, "--record"},
        {"--watch round.kvreplay --seek 5", 2, "--seek"},
    };
    for (const Case& c : cases) {
        const Result result = RunCommand(dir_, "DISPLAY= " + std::string(KRAVOLT_BIN) + " " + c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args << "\n" << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.args << "\n" << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

}  // namespace
