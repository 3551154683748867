// Watching a game found in a lobby of our own (ejabberd on this machine): the
// host is named by its player's name, as the lobby lists it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_process.h"
#include "support/private_lobby.h"

using namespace std::chrono_literals;

namespace {

// Each test needs the virtual display and a private lobby on this machine, and is skipped when the
// display fixture skips or the lobby cannot run.
class WatchingThroughTheLobby : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // A skip from the display fixture ends SetUp here, so no lobby is started for a test that
        // will not run.
        if (IsSkipped()) return;
        // Missing() returns why the lobby cannot run, empty when it can, and that reason becomes
        // the skip message.
        if (const std::string missing = PrivateLobby::Missing(); !missing.empty()) GTEST_SKIP() << missing;
        // Start reports a failure as a non-empty message.
        ASSERT_EQ(lobby_.Start(), "");
    }
    void TearDown() override {
        // Teardown runs in the reverse of the start order: games first, then the lobby, then the
        // display. A zero wait only checks whether a game has already exited; any still running is
        // killed and reaped.
        for (pid_t game : games_) {
            if (WaitExit(game, 0ms)) continue;
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        lobby_.Stop();
        DisplayTest::TearDown();
    }

    // A player's game, its standard output and error in NAME.out and NAME.err,
    // its settings and fights in folders of its own.
    pid_t Run(const std::string& name, const std::string& options) {
        // exec turns the shell into the game, so the returned pid is the game's own and the kill
        // in TearDown reaches it.
        const std::string command = std::string("exec ") + KRAVOLT_BIN +
                                    " --lobby localhost:" + std::to_string(lobby_.port()) + " --lobby-ca " +
                                    (lobby_.dir() / "ca.pem").string() + " --name " + name + " " + options + " >" +
                                    name + ".out 2>" + name + ".err";
        // Each name gets its own config and data folders, which keeps the three players' settings
        // and saved files apart within the one test folder.
        const pid_t pid = Spawn({"sh", "-c", command},
                                {"DISPLAY=" + display_->name(), "ASAN_OPTIONS=" + WithoutLeakCheck(),
                                 "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + (dir_ / ("config-" + name)).string(),
                                 "XDG_DATA_HOME=" + (dir_ / ("data-" + name)).string()},
                                dir_);
        games_.push_back(pid);
        return pid;
    }

    // Waits until FILE holds `text`; false after `limit`.
    bool Says(const std::string& file, const std::string& text, std::chrono::seconds limit = 30s) {
        // Rereads the whole file every 50 ms until the text appears or the deadline passes.
        for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(50ms))
            if (ReadFile(dir_ / file).find(text) != std::string::npos) return true;
        return false;
    }

    PrivateLobby lobby_;
    std::vector<pid_t> games_;
};

TEST_F(WatchingThroughTheLobby, AWatcherNamesTheHostingPlayerAndSeesTheirSession) {
    std::string host = "1 D\n1 V\n1\n1 V\n1\n130\n", join = "4\n1 V\n130\n";
    for (int n = 0; n < 200; ++n) host += "1 K W\n2 A\n1 D G\n";
    for (int n = 0; n < 200; ++n) join += "1 K S\n1 D\n2 A H\n";
    std::ofstream(dir_ / "host.txt") << host;
    std::ofstream(dir_ / "join.txt") << join;
    const pid_t bob = Run("bob", "--host " + std::to_string(FreePort()) +
                                     " --no-upnp --replay host.txt --record bob.log --exit-after 600");
    // carl joins by the player name bob, which works only once bob is listed, so the test waits
    // for that line first.
    ASSERT_TRUE(Says("bob.err", "listed in the lobby localhost as bob")) << ReadFile(dir_ / "bob.err");
    const pid_t carl = Run("carl", "--join bob --replay join.txt --exit-after 600");
    ASSERT_TRUE(Says("bob.err", "playing online")) << ReadFile(dir_ / "bob.err") << ReadFile(dir_ / "carl.err");
    // dan spectates only after bob reports playing online, and records what it watches to dan.log.
    const pid_t dan = Run("dan", "--spectate bob --record dan.log --exit-after 600");

    for (const pid_t game : {bob, carl, dan}) EXPECT_EQ(WaitExit(game, 90s), 0);
    const std::string said = ReadFile(dir_ / "dan.err");
    // The spectator announces the host by player name and how many frames it trails the players.
    EXPECT_NE(said.find("kravolt: watching bob, 180 frames behind the players"), std::string::npos) << said;
    const std::string played = ReadFile(dir_ / "bob.log");
    ASSERT_FALSE(played.empty()) << ReadFile(dir_ / "bob.err");
    // The spectator's record matching the host's byte for byte shows it followed the same session.
    EXPECT_EQ(ReadFile(dir_ / "dan.log"), played) << said;
}

}  // namespace
