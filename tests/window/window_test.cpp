#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/display_client.h"
#include "support/game_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The game in a window on `display`, its leak check left to the headless runs.
pid_t SpawnGame(const std::vector<std::string>& args, const std::string& display, const fs::path& dir) {
    return Spawn(args, {"DISPLAY=" + display, "ASAN_OPTIONS=" + WithoutLeakCheck()}, dir);
}

using Window = DisplayTest;

// Ends a game whose end the test has not seen.
void Reap(pid_t game, const std::optional<int>& exitCode) {
    if (!exitCode) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
}

// The player clicks the game's window, then the desktop: the game had the focus and lost it.
// False when the display would not give the window the focus within ten seconds.
bool TakeFocusAway(DisplayClient& x, unsigned long window) {
    bool focused = false;
    for (int tries = 0; tries < 100 && !focused; ++tries) {
        focused = x.Focus(window);
        if (!focused) std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(500ms);
    return x.Focus(0) && focused;
}

TEST_F(Window, PausesWhileUnfocusedAndGoesOnWhereItWas) {
    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    pid_t game =
        SpawnGame({KRAVOLT_BIN, "--fps", "20", "--exit-after", "60", "--record", "rec.txt"}, display_->name(), dir_);
    const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
    if (!window) Reap(game, std::nullopt);
    ASSERT_NE(window, 0u) << "the game's window did not appear";
    const bool focusMoved = TakeFocusAway(x, window);
    if (!focusMoved) Reap(game, std::nullopt);
    ASSERT_TRUE(focusMoved) << "the display would not move the focus";

    // Four seconds at 20 frames a second would run the 60 frames and end the game.
    ASSERT_FALSE(WaitExit(game, 4s)) << "frames ran while the window was not focused";
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = x.Grab(window, width, height);
    EXPECT_TRUE(x.Focus(window));
    const std::optional<int> exitCode = WaitExit(game, 20s);
    Reap(game, exitCode);
    EXPECT_EQ(exitCode, std::optional<int>(0)) << "the game goes on once focused again";
    EXPECT_EQ(ReadFile(dir_ / "rec.txt"), "60\n") << "the pause records no frames";

    // The last frame dimmed, with the white word "Paused" in the middle of it.
    ASSERT_EQ(shown.size(), std::size_t(width) * height);
    int word = 0;
    for (int y = 0; y < std::min(height, 580); ++y)
        for (int px = 0; px < std::min(width, 795); ++px) {
            const std::uint32_t pixel = shown[std::size_t(y) * width + px];
            if (pixel == 0xFFFFFF) {
                ++word;
                EXPECT_LT(std::abs(2 * px - 795), 400) << px << ", " << y;
                EXPECT_LT(std::abs(2 * y - 580), 100) << px << ", " << y;
            } else {
                for (int shift : {0, 8, 16}) ASSERT_LE((pixel >> shift) & 0xFF, 128u) << px << ", " << y;
            }
        }
    EXPECT_GT(word, 1000);
}

TEST_F(Window, NoPauseKeepsPlayingUnfocused) {
    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    pid_t game = SpawnGame({KRAVOLT_BIN, "--no-pause", "--fps", "20", "--exit-after", "40"}, display_->name(), dir_);
    const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
    if (window) TakeFocusAway(x, window);
    const std::optional<int> exitCode = WaitExit(game, 20s);
    Reap(game, exitCode);
    ASSERT_NE(window, 0u) << "the game's window did not appear";
    EXPECT_EQ(exitCode, std::optional<int>(0));
}

TEST_F(Window, F10HidesAndShowsTheOnlineStatusLine) {
    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    // A host waiting for a player shows the status line over the title.
    pid_t game = SpawnGame({KRAVOLT_BIN, "--no-upnp", "--host", std::to_string(FreePort())}, display_->name(), dir_);
    const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
    if (!window) Reap(game, std::nullopt);
    ASSERT_NE(window, 0u) << "the game's window did not appear";
    // The white text pixels in the corner, once they meet `expected` (a busy machine
    // may take a while to draw), or as they are after five seconds.
    const auto whiteInCorner = [&](auto expected) {
        int white = 0;
        for (const auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
            int width = 0, height = 0;
            const std::vector<std::uint32_t> shown = x.Grab(window, width, height);
            white = 0;
            for (int y = 0; y < std::min(height, 20); ++y)
                for (int px = 0; px < std::min(width, 300); ++px)
                    white += shown[std::size_t(y) * width + px] == 0xFFFFFF;
            if (expected(white)) break;
            std::this_thread::sleep_for(100ms);
        }
        return white;
    };
    const int before = whiteInCorner([](int white) { return white > 100; });
    x.PressKey(window, "F10");
    const int hidden = whiteInCorner([](int white) { return white == 0; });
    x.PressKey(window, "F10");
    // The router's answer may have rewritten the line meanwhile, so only its return is checked.
    const int again = whiteInCorner([](int white) { return white > 100; });
    kill(game, SIGTERM);
    const std::optional<int> exitCode = WaitExit(game, 10s);
    Reap(game, exitCode);

    EXPECT_GT(before, 100) << "the line shows from the start";
    EXPECT_EQ(hidden, 0) << "F10 hides it";
    EXPECT_GT(again, 100) << "and F10 shows it again";
    EXPECT_EQ(exitCode, std::optional<int>(0)) << "closing a waiting host is no error";
}

TEST_F(Window, ReplaysRecordsAndSavesTheLastFrame) {
    std::ofstream(dir_ / "replay.txt") << "5 A D\njoy 0 100 200 1\n3\n";
    Result result = RunCommand(dir_, WindowEnv(display_->name()) + KRAVOLT_BIN +
                                         " --replay replay.txt --record rec.txt --exit-after 30 --screenshot out.png");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(PngSize(dir_ / "out.png"), (std::pair<int, int>(795, 580)));
    // The replayed frames, then the idle live devices of the virtual display.
    EXPECT_EQ(ReadFile(dir_ / "rec.txt"), "5 A D\njoy 0 100 200 1\n3\njoy 0 off\n22\n");
}

TEST_F(Window, FramesKeepTheAskedPace) {
    // 20 frames a second: the 30 frames of the run cannot take less than 29 steps of 50 ms,
    // however fast the machine.
    const auto start = std::chrono::steady_clock::now();
    Result result = RunCommand(dir_, WindowEnv(display_->name()) + KRAVOLT_BIN + " --fps 20 --exit-after 30");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_GE(elapsed, 1450ms);
}

TEST_F(Window, OpensTheGameWindowAndClosesCleanly) {
    pid_t game = SpawnGame({KRAVOLT_BIN, "--screenshot", "closed.png"}, display_->name(), dir_);
    std::string info;
    std::optional<int> exitCode;
    for (int tries = 0; tries < 200 && !exitCode; ++tries) {
        Result query = RunCommand(dir_, "xwininfo -display " + display_->name() + " -name Kravolt_ProtoType2");
        if (query.exitCode == 0) {
            info = query.out;
            break;
        }
        exitCode = WaitExit(game, 50ms);
    }
    ASSERT_FALSE(exitCode) << "the game ended before its window was seen";
    // A termination request closes the window like its close box does.
    kill(game, SIGTERM);
    exitCode = WaitExit(game, 10s);
    if (!exitCode) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }

    std::smatch width, height;
    ASSERT_TRUE(std::regex_search(info, width, std::regex(R"(Width: (\d+))"))) << info;
    ASSERT_TRUE(std::regex_search(info, height, std::regex(R"(Height: (\d+))"))) << info;
    EXPECT_EQ(width[1], "797");
    EXPECT_EQ(height[1], "578");
    EXPECT_NE(info.find("\"Kravolt_ProtoType2\""), std::string::npos) << info;
    EXPECT_EQ(exitCode, std::optional<int>(0));
    EXPECT_EQ(PngSize(dir_ / "closed.png"), (std::pair<int, int>(795, 580)));
}

}  // namespace
