// The lobby screen in real windows, against a real ejabberd on loopback: a
// player reaches it from the title's Online row and joins a game listed there.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/display_client.h"
#include "support/game_process.h"
#include "support/private_lobby.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class LobbyWindow : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped()) return;
        if (const std::string missing = PrivateLobby::Missing(); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_EQ(lobby_.Start(), "");
    }
    void TearDown() override {
        for (pid_t game : games_) {
            if (WaitExit(game, 0ms)) continue;
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        lobby_.Stop();
        DisplayTest::TearDown();
    }

    // A player's game on `display`, its standard output and error in NAME.out and NAME.err.
    pid_t Play(const std::string& name, const std::string& display, const std::string& options) {
        const std::string command = std::string("exec ") + KRAVOLT_BIN +
                                    " --lobby localhost:" + std::to_string(lobby_.port()) + " --lobby-ca " +
                                    (lobby_.dir() / "ca.pem").string() + " --name " + name + " --fps 30 --no-attract " +
                                    options + " >" + name + ".out 2>" + name + ".err";
        // Its settings in a folder of its own: a lobby reached is remembered there.
        const pid_t pid = Spawn({"sh", "-c", command},
                                {"DISPLAY=" + display, "ASAN_OPTIONS=" + WithoutLeakCheck(), "SDL_AUDIODRIVER=dummy",
                                 "XDG_CONFIG_HOME=" + (dir_ / ("config-" + name)).string()},
                                dir_);
        games_.push_back(pid);
        return pid;
    }

    // Waits until FILE holds `text` `times` times; false after `limit`.
    bool Says(const std::string& file, const std::string& text, int times = 1, std::chrono::seconds limit = 20s) {
        for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(50ms)) {
            const std::string said = ReadFile(dir_ / file);
            int found = 0;
            for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++found;
            if (found >= times) return true;
        }
        return false;
    }

    void Hold(DisplayClient& x, unsigned long window, const std::string& key, std::chrono::milliseconds howLong) {
        x.SendKey(window, key, true);
        std::this_thread::sleep_for(howLong);
        x.SendKey(window, key, false);
        std::this_thread::sleep_for(300ms);
    }

    // The title's rows are underlined at these heights (the window at scale 1).
    static constexpr int kOnlineUnderline = 490, kReplaysUnderline = 530, kTrainingUnderline = 570;
    // The height of the title row underlined now, read from the window's picture; 0 when none is.
    int UnderlinedRow(DisplayClient& x, unsigned long window) {
        int width = 0, height = 0;
        const std::vector<std::uint32_t> shown = x.Grab(window, width, height);
        for (int y : {250, 350, 450, kOnlineUnderline, kReplaysUnderline, kTrainingUnderline})
            if (y < height && width > 100 && (shown[std::size_t(y) * width + 100] & 0xFFFFFF) == 0xFFFFFF) return y;
        return 0;
    }

    PrivateLobby lobby_;
    std::vector<pid_t> games_;
};

TEST_F(LobbyWindow, TheTitlesOnlineRowOpensTheLobbyAndJoinsAListedGame) {
    // The host on a display of its own: the player's window is the only one on hers.
    VirtualDisplay elsewhere;
    ASSERT_FALSE(elsewhere.name().empty());
    const pid_t bob =
        Play("bob", elsewhere.name(), "--host " + std::to_string(FreePort()) + " --no-upnp --exit-after 240");
    ASSERT_TRUE(Says("bob.err", "listed in the lobby localhost as bob")) << ReadFile(dir_ / "bob.err");

    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    const pid_t ann = Play("ann", display_->name(), "--no-pause --screenshot ann.png");
    // --lobby alone opens the screen at once; Escape goes back to the title.
    ASSERT_TRUE(Says("ann.err", "in the lobby localhost:" + std::to_string(lobby_.port()) + " as ann"))
        << ReadFile(dir_ / "ann.err");
    const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(x.Focus(window));
    x.PressKey(window, "Escape");
    std::this_thread::sleep_for(500ms);

    // On the title: S held runs down to the last row, Training; two rows above it
    // is Online, reached with taps of W (S again if one went a row too far); V confirms it.
    Hold(x, window, "s", 500ms);
    int row = 0;
    for (int tries = 0; tries < 10 && (row = UnderlinedRow(x, window)) != kOnlineUnderline; ++tries)
        Hold(x, window, row > kOnlineUnderline ? "w" : "s", 20ms);
    ASSERT_EQ(row, kOnlineUnderline) << "the Online row is not underlined";
    Hold(x, window, "v", 200ms);
    ASSERT_TRUE(Says("ann.err", "in the lobby localhost", 2)) << "the screen logs in anew\n"
                                                              << ReadFile(dir_ / "ann.err");
    // bob's waiting game is the first row under "host a game" and its watchers switch.
    x.PressKey(window, "Down");
    x.PressKey(window, "Down");
    x.PressKey(window, "Return");
    EXPECT_TRUE(Says("ann.out", "connected to bob through ")) << ReadFile(dir_ / "ann.err");
    EXPECT_TRUE(Says("bob.out", "connected to ann through ")) << ReadFile(dir_ / "bob.err");

    // bob's run ends after its frames; ann's session ends with it and her window
    // goes back to the lobby screen, saying why.
    EXPECT_EQ(WaitExit(bob, 60s), std::optional<int>(0)) << ReadFile(dir_ / "bob.err");
    EXPECT_TRUE(Says("ann.err", "in the lobby localhost", 3)) << ReadFile(dir_ / "ann.err");
    kill(ann, SIGTERM);
    EXPECT_EQ(WaitExit(ann, 20s), std::optional<int>(0)) << ReadFile(dir_ / "ann.err");
    EXPECT_EQ(PngSize(dir_ / "ann.png"), (std::pair<int, int>(795, 580))) << "the lobby screen, as it was closed";

    // The lobby she reached is remembered for the Online row of her later runs.
    const std::string settings = ReadFile(dir_ / "config-ann" / "kravolt" / "settings.toml");
    EXPECT_NE(settings.find("server = 'localhost:" + std::to_string(lobby_.port()) + "'"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("name = 'ann'"), std::string::npos) << settings;
}

// A window closed while a session from the lobby screen plays says goodbye
// to the other player, and its screenshot is the game's picture.
TEST_F(LobbyWindow, AWindowClosedInASessionFromTheScreenLeavesCleanly) {
    VirtualDisplay elsewhere;
    ASSERT_FALSE(elsewhere.name().empty());
    const pid_t bob =
        Play("bob", elsewhere.name(), "--host " + std::to_string(FreePort()) + " --no-upnp --exit-after 900");
    ASSERT_TRUE(Says("bob.err", "listed in the lobby localhost as bob")) << ReadFile(dir_ / "bob.err");

    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    const pid_t ann = Play("ann", display_->name(), "--no-pause --screenshot ann.png");
    ASSERT_TRUE(Says("ann.err", "in the lobby localhost")) << ReadFile(dir_ / "ann.err");
    const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
    ASSERT_NE(window, 0u);
    x.PressKey(window, "Down");
    x.PressKey(window, "Down");
    x.PressKey(window, "Return");
    ASSERT_TRUE(Says("ann.out", "connected to bob through ")) << ReadFile(dir_ / "ann.err");
    std::this_thread::sleep_for(1s);

    kill(ann, SIGTERM);
    EXPECT_EQ(WaitExit(ann, 20s), std::optional<int>(0)) << ReadFile(dir_ / "ann.err");
    EXPECT_EQ(PngSize(dir_ / "ann.png"), (std::pair<int, int>(795, 580)));
    EXPECT_TRUE(Says("bob.err", "the other player left the game")) << ReadFile(dir_ / "bob.err");
    kill(bob, SIGTERM);
    EXPECT_EQ(WaitExit(bob, 20s), std::optional<int>(0)) << ReadFile(dir_ / "bob.err");
}

}  // namespace
