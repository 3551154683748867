#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/display_client.h"
#include "support/game_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The game in a window, with this test's folder as its settings folder.
class ControlsWindow : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (dir_.empty()) return;
        config_ = dir_ / "config" / "kravolt" / "controls.toml";
        fs::create_directories(config_.parent_path());
    }

    pid_t Start(const std::vector<std::string>& args) {
        return Spawn(args,
                     {"DISPLAY=" + display_->name(), "ASAN_OPTIONS=" + WithoutLeakCheck(), "SDL_AUDIODRIVER=dummy",
                      "XDG_CONFIG_HOME=" + (dir_ / "config").string()},
                     dir_);
    }

    static void Reap(pid_t game, const std::optional<int>& exitCode) {
        if (!exitCode) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
    }

    fs::path config_;
};

// The recorded run holds the game's key for the action, never the physical key,
// so it plays alike on a machine with other bindings. A bad entry beside the
// good one costs a message and nothing else.
TEST_F(ControlsWindow, ReboundKeyReachesTheGameAsItsAction) {
    const std::string text = "[player2]\nguard = [\"M\"]\njump = [\"J\"]\n";
    std::ofstream(config_) << text;
    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    const pid_t game =
        Start({KRAVOLT_BIN, "--fps", "30", "--exit-after", "300", "--no-attract", "--record", "rec.txt"});
    const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
    if (!window) Reap(game, std::nullopt);
    ASSERT_NE(window, 0u) << "the game's window did not appear";
    // Held to the end. A window that gains the focus sets its keys from the real
    // keyboard, where this key is up, so the press is sent again until the game ends.
    // The run is ten seconds long: on a busy machine the first press that counts
    // came too late for a five-second run to record it.
    // The focus is asked for again too, in case the window was not yet shown the
    // first time.
    std::optional<int> exitCode;
    for (const auto end = std::chrono::steady_clock::now() + 60s;
         !exitCode && std::chrono::steady_clock::now() < end;) {
        x.Focus(window);
        x.SendKey(window, "m", true);
        exitCode = WaitExit(game, 300ms);
    }
    Reap(game, exitCode);
    ASSERT_EQ(exitCode, std::optional<int>(0));

    const std::string record = ReadFile(dir_ / "rec.txt");
    EXPECT_NE(record.find(" NUM1\n"), std::string::npos) << record;
    EXPECT_EQ(record.find(" M"), std::string::npos) << record;
    EXPECT_EQ(ReadFile(config_), text) << "the file stays as it was";
}

// F1 on the title opens the screen; the keyboard alone binds player 2's guard,
// and Escape leaves and saves. The screen opened again shows the new key.
TEST_F(ControlsWindow, ScreenDrivenByKeysBindsAndSaves) {
    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    const pid_t game = Start({KRAVOLT_BIN, "--fps", "30", "--no-attract", "--screenshot", "screen.png"});
    const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
    if (!window) Reap(game, std::nullopt);
    ASSERT_NE(window, 0u) << "the game's window did not appear";
    for (const char* key : {"F1", "Down", "Down", "Down", "Down", "Right", "Right", "Return", "m", "Escape"})
        x.PressKey(window, key);
    for (int tries = 0; tries < 200 && !fs::exists(config_); ++tries) std::this_thread::sleep_for(50ms);
    const std::string saved = ReadFile(config_);
    x.PressKey(window, "F1");
    std::this_thread::sleep_for(1500ms);
    kill(game, SIGTERM);
    const std::optional<int> exitCode = WaitExit(game, 20s);
    Reap(game, exitCode);
    EXPECT_EQ(exitCode, std::optional<int>(0));

    const std::size_t player2 = saved.find("[player2]\n");
    ASSERT_NE(player2, std::string::npos) << saved;
    EXPECT_EQ(saved.find("guard = [\"M\"]\n", player2), saved.find("guard = ", player2)) << saved;
    EXPECT_EQ(ReadFile(config_), saved) << "leaving unchanged writes nothing";
    EXPECT_EQ(PngSize(dir_ / "screen.png"), (std::pair<int, int>(795, 580)));
}

}  // namespace
