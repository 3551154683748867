#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/game.h"
#include "support/display_client.h"
#include "support/game_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The training room in a real window, driven by key events through the X
// server; what it did is read back from its --record, played again without a
// window, which plays the same frames.
class TrainingWindow : public DisplayTest {
protected:
    // The game in the room, player 1 in Lizard against a standing BigMaple, until closed.
    pid_t Play() {
        return Spawn(
            {KRAVOLT_BIN, "--training", "1", "2", "--no-attract", "--no-pause", "--fps", "120", "--record", "rec.txt"},
            {"DISPLAY=" + display_->name(), "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + (dir_ / "data").string(),
             "ASAN_OPTIONS=" + WithoutLeakCheck()},
            dir_);
    }
    // The room's window, focused, once the introduction and the entrance have led into the fight.
    void OpenRoom(DisplayClient& x, pid_t& game, unsigned long& window) {
        ASSERT_TRUE(x.Connected());
        game = Play();
        window = x.WaitForWindow("Kravolt_ProtoType2", 20);
        if (!window) kill(game, SIGKILL);
        ASSERT_NE(window, 0u) << "the game's window did not appear";
        ASSERT_TRUE(x.Focus(window));
        std::this_thread::sleep_for(5s);
    }
    void Hold(DisplayClient& x, unsigned long window, const std::string& key, std::chrono::milliseconds howLong) {
        x.SendKey(window, key, true);
        std::this_thread::sleep_for(howLong);
        x.SendKey(window, key, false);
        std::this_thread::sleep_for(300ms);
    }
    std::vector<std::uint32_t> Grab(DisplayClient& x, unsigned long window, int& width) {
        int height = 0;
        std::vector<std::uint32_t> shown = x.Grab(window, width, height);
        return width >= 795 && height >= 578 ? shown : std::vector<std::uint32_t>{};
    }
    // The window run's frames again without a window, one state a line.
    std::vector<nlohmann::json> Replayed() {
        const std::string command = "cd '" + dir_.string() + "' && XDG_DATA_HOME=data " + KRAVOLT_BIN +
                                    " --headless --training 1 2 --script rec.txt --trace trace.jsonl";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::vector<nlohmann::json> states;
        std::istringstream lines(ReadFile(dir_ / "trace.jsonl"));
        for (std::string line; std::getline(lines, line);) states.push_back(nlohmann::json::parse(line));
        return states;
    }
    // Ends the game by closing its window, as a player does.
    std::optional<int> Close(DisplayClient& x, unsigned long window, pid_t game) {
        x.Close(window);
        const std::optional<int> exitCode = WaitExit(game, 20s);
        if (!exitCode) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        return exitCode;
    }
};

// The pause menu's white frame runs along the top of the field's middle.
bool MenuFrameShown(const std::vector<std::uint32_t>& shown, int width) {
    if (shown.empty()) return false;
    for (int y = 93; y <= 98; ++y) {
        bool white = true;
        for (int px = 210; px < 585 && white; ++px) white = shown[std::size_t(y) * width + px] == 0xFFFFFF;
        if (white) return true;
    }
    return false;
}

TEST_F(TrainingWindow, EscapeOpensThePauseMenu) {
    DisplayClient x(display_->name());
    pid_t game = 0;
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(OpenRoom(x, game, window));
    int width = 0;
    const std::vector<std::uint32_t> fight = Grab(x, window, width);
    Hold(x, window, "Escape", 200ms);
    const std::vector<std::uint32_t> menu = Grab(x, window, width);
    EXPECT_EQ(Close(x, window, game), std::optional<int>(0));

    EXPECT_FALSE(MenuFrameShown(fight, width)) << "a menu before Escape";
    EXPECT_TRUE(MenuFrameShown(menu, width)) << "no menu after Escape";
    EXPECT_NE(ReadFile(dir_ / "rec.txt").find("0x1B"), std::string::npos) << "Escape is not the menu key";
    const std::vector<nlohmann::json> states = Replayed();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back()["Stage"], int(kStageFight));
    EXPECT_EQ(states.back()["Training"]["MenuOpen"], 1);
}

TEST_F(TrainingWindow, BackspacePutsTheMachinesBackAtTheirStart) {
    DisplayClient x(display_->name());
    pid_t game = 0;
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(OpenRoom(x, game, window));
    Hold(x, window, "d", 1000ms);  // player 1 walks right, towards the dummy
    Hold(x, window, "BackSpace", 200ms);
    EXPECT_EQ(Close(x, window, game), std::optional<int>(0));

    const std::vector<nlohmann::json> states = Replayed();
    std::size_t fight = 0, reset = 0;
    for (std::size_t n = 0; n < states.size() && !reset; ++n) {
        if (!fight && states[n]["Stage"] == int(kStageFight)) fight = n;
        if (states[n]["Training"]["Resets"] != 0) reset = n;
    }
    ASSERT_GT(fight, 0u) << "the fight never began";
    ASSERT_GT(reset, fight) << "Backspace did not reset";
    const auto at = [](const nlohmann::json& state, int seat) {
        return std::pair(state["Player"][seat]["PosX"].get<int>(), state["Player"][seat]["PosY"].get<int>());
    };
    EXPECT_NE(at(states[reset - 1], 0), at(states[fight], 0)) << "player 1 never moved";
    // Where the fight began, once the entrance had brought the machines in.
    for (int seat = 0; seat < 2; ++seat) {
        EXPECT_EQ(at(states[reset], seat), at(states[fight], seat)) << "seat " << seat + 1;
        EXPECT_EQ(at(states.back(), seat), at(states[fight], seat)) << "seat " << seat + 1;
    }
    EXPECT_EQ(states.back()["Training"]["Resets"], 1);

    // The room started from the command line is saved like any fight the window
    // plays, the reset key with it: played again, every checksum agrees.
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(dir_ / "data" / "kravolt" / "replays"))
        if (entry.path().extension() == ".kvreplay") saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(saved[0].filename().string().find("_training"), std::string::npos) << saved[0];
    const std::string watch = "'" + std::string(KRAVOLT_BIN) + "' --headless --watch '" + saved[0].string() +
                              "' --dump '" + (dir_ / "watched.json").string() + "'";
    EXPECT_EQ(std::system(watch.c_str()), 0);
    const nlohmann::json watched = nlohmann::json::parse(ReadFile(dir_ / "watched.json"));
    EXPECT_EQ(watched["Training"]["Resets"], 1);
}

}  // namespace
