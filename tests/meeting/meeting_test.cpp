// Players who meet in a lobby and find their own way to each other through home
// routers: the real program, a real ejabberd and coturn (scripts/lobby) and
// nftables routers, in network namespaces this test makes and removes
// (meeting_net.sh draws the layout). Making namespaces takes root: elsewhere the
// tests say so and are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "support/game_process.h"
#include "support/namespace_game.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kSource = KRAVOLT_SOURCE_DIR;
const std::string kNet = kSource + "/tests/meeting/meeting_net.sh";
constexpr const char* kStem = "kvmt";
const std::string kLobby = "lobby.test:5222";

// The host confirms VS_Mode and both take LIZARD; player 1 fires every sixth frame, player 2 every other.
void WriteRoundScripts(const fs::path& dir) {
    std::string host = "1 D\n1 V\n1\n1 V\n1\n130\n", join = "4\n1 V\n130\n";
    for (int n = 0; n < 100; ++n) host += "1 K\n5\n";
    for (int n = 0; n < 300; ++n) join += "1 K\n1\n";
    std::ofstream(dir / "host.txt") << host;
    std::ofstream(dir / "join.txt") << join;
}

// The path of a "connected to NAME through PATH in T s, ping P ms" line, or empty.
std::string PathTo(const std::string& out, const std::string& name) {
    std::smatch m;
    const std::regex line("connected to " + name + " through ([a-z]+) in [0-9]+\\.[0-9] s, ping [0-9]+ ms\n");
    return std::regex_search(out, m, line) ? m[1].str() : "";
}

// The ping of that line, or -1.
int PingTo(const std::string& out, const std::string& name) {
    std::smatch m;
    const std::regex line("connected to " + name + " through [a-z]+ in [0-9.]+ s, ping ([0-9]+) ms\n");
    return std::regex_search(out, m, line) ? std::stoi(m[1].str()) : -1;
}

class Meeting : public DisplayTest {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "making network namespaces takes root";
        if (std::system("command -v ip nft erl turnserver conntrack > /dev/null") != 0)
            GTEST_SKIP() << "ip, nft, ejabberd, coturn or conntrack is not installed (scripts/deps --servers)";
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::system((kNet + " sweep " + kStem).c_str());
        static int made = 0;
        prefix_ = std::string(kStem) + "-" + std::to_string(getpid()) + "-" + std::to_string(++made);
        ASSERT_EQ(std::system((kNet + " up " + prefix_ + " " + Routers()).c_str()), 0)
            << "the namespaces could not be made";
        up_ = true;
        StartLobby();
    }
    // The kinds of router a and router b (meeting_net.sh), when not the usual ones.
    virtual std::string Routers() const { return ""; }

    void TearDown() override {
        StopLobby();
        if (up_) std::system((kNet + " down " + prefix_).c_str());
        DisplayTest::TearDown();
    }

    // ejabberd and coturn on the internet, as a community runs them, but with
    // relay allocations of 8 s: a host's is refreshed within every test.
    void StartLobby() {
        const fs::path folder = dir_ / "lobby";
        fs::create_directories(folder);
        const std::string out = (dir_ / "lobby.out").string();
        lobbyPid_ = fork();
        if (lobbyPid_ == 0) {
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(127);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            // `ip netns exec` becomes the script, which stops both servers when told to.
            execlp("ip", "ip", "netns", "exec", (prefix_ + "-internet").c_str(), (kSource + "/scripts/lobby").c_str(),
                   "--domain", "lobby.test", "--address", "203.0.113.1", "--address2", "203.0.113.2", "--folder",
                   folder.c_str(), "--verbose", "--allocation-lifetime", "8", "5222", "3478",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(
            WaitFor([&] { return ReadFile(dir_ / "lobby.out").find("A lobby runs") != std::string::npos; }, 60s))
            << ReadFile(dir_ / "lobby.out");
        ca_ = (folder / "ca.pem").string();
    }
    void StopLobby() {
        if (lobbyPid_ <= 0) return;
        kill(lobbyPid_, SIGTERM);
        EXPECT_EQ(WaitExit(lobbyPid_, 20s), std::optional<int>(0)) << ReadFile(dir_ / "lobby.out");
        lobbyPid_ = 0;
    }

    // miniupnpd on router a, which learns its outside address from the lobby's STUN server.
    void StartMiniupnpd() {
        const fs::path conf = dir_ / "miniupnpd.conf";
        std::ofstream(conf) << "ext_ifname=wan\nlistening_ip=lan\nhttp_port=0\nenable_natpmp=yes\nenable_upnp=yes\n"
                               "ext_perform_stun=yes\next_stun_host=203.0.113.1\next_stun_port=3478\n"
                               "upnp_table_name=kravolt\nupnp_nat_table_name=kravolt\nupnp_forward_chain=miniupnpd\n"
                               "upnp_nat_chain=prerouting_miniupnpd\nupnp_nat_postrouting_chain=postrouting_miniupnpd\n"
                               "secure_mode=yes\nsystem_uptime=no\nnotify_interval=60\n"
                               "uuid=3d6f1c52-7b1e-4c55-9d2a-6f0c4b8e2a12\n"
                               "allow 1024-65535 10.1.0.0/24 1024-65535\ndeny 0-65535 0.0.0.0/0 0-65535\n";
        const fs::path log = dir_ / "miniupnpd.log";
        const std::string start = "ip netns exec " + prefix_ + "-ra miniupnpd -d -f '" + conf.string() + "' -P '" +
                                  (dir_ / "miniupnpd.pid").string() + "' > '" + log.string() + "' 2>&1 &";
        ASSERT_EQ(std::system(start.c_str()), 0);
        ASSERT_TRUE(
            WaitFor([&] { return ReadFile(log).find("Port forwarding is now enabled") != std::string::npos; }, 20s))
            << ReadFile(log);
    }

    // A host, once its game is listed in the lobby.
    Game Host(const std::string& name, const std::string& where, std::vector<std::string> args) {
        args.insert(args.begin(), "--host");
        Game host = Player(name, where, args);
        EXPECT_TRUE(WaitFor([&] { return host.Err().find("listed in the lobby") != std::string::npos; }, 30s))
            << host.Err();
        return host;
    }

    Game Player(const std::string& name, const std::string& where, std::vector<std::string> args,
                const std::string& lobby = kLobby) {
        std::vector<std::string> all = {"--lobby", lobby, "--lobby-ca", ca_, "--name", name};
        all.insert(all.end(), args.begin(), args.end());
        return Game(dir_, name, prefix_ + "-" + where, display_->name(), all);
    }

    Result Replay(const std::string& log, int frames, const std::string& out) {
        return RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --versus --script " + log + " --frames " +
                                    std::to_string(frames) + " --trace " + out);
    }

    // Both players' recordings replay headless to the same `frames` frames.
    void ExpectTheSameRound(int frames) {
        ASSERT_EQ(Replay("host.log", frames, "host.trace").exitCode, 0);
        ASSERT_EQ(Replay("join.log", frames, "join.trace").exitCode, 0);
        const std::string trace = ReadFile(dir_ / "host.trace");
        EXPECT_EQ(Count(trace, "\n"), std::size_t(frames));
        EXPECT_EQ(trace, ReadFile(dir_ / "join.trace"));
    }

    std::string prefix_;
    bool up_ = false;
    pid_t lobbyPid_ = 0;
    std::string ca_;
};

TEST_F(Meeting, TwoHomesBehindTwoRoutersMeetThroughAPunchedHoleAndPlayTheSameRound) {
    WriteRoundScripts(dir_);
    Game host = Host("ann", "a1", {"--replay", "host.txt", "--record", "host.log", "--exit-after", "900"});
    Game join =
        Player("bob", "b1", {"--join", "ann", "--replay", "join.txt", "--record", "join.log", "--exit-after", "900"});
    ASSERT_EQ(join.Exit(120s), std::optional<int>(0)) << join.Err();
    ASSERT_EQ(host.Exit(60s), std::optional<int>(0)) << host.Err();
    EXPECT_EQ(PathTo(host.Out(), "bob"), "punched") << host.Out();
    EXPECT_EQ(PathTo(join.Out(), "ann"), "punched") << join.Out();
    EXPECT_EQ(Count(host.Err(), "out of step") + Count(join.Err(), "out of step"), 0u);

    ExpectTheSameRound(850);
}

TEST_F(Meeting, PlayersBehindOneRouterMeetOnTheirOwnNetwork) {
    Game host = Host("cat", "a1", {"--exit-after", "400"});
    // A neighbour who knows the host's address and port, and joins without the
    // lobby, is never heard: a game listed in the lobby plays the player it met.
    Game stranger(dir_, "eve", prefix_ + "-a2", display_->name(), {"--join", "10.1.0.2:7447", "--exit-after", "100"});
    ASSERT_EQ(stranger.Exit(30s), std::optional<int>(1)) << stranger.Err();
    EXPECT_NE(stranger.Err().find("no game answered"), std::string::npos) << stranger.Err();
    // Without a port: DNS has no XMPP service record here, and the game falls back to 5222.
    Game join = Player("dan", "a2", {"--join", "cat", "--exit-after", "400"}, "lobby.test");
    ASSERT_EQ(join.Exit(90s), std::optional<int>(0)) << join.Err();
    ASSERT_EQ(host.Exit(60s), std::optional<int>(0)) << host.Err();
    EXPECT_EQ(PathTo(host.Out(), "dan"), "lan") << host.Out();
    EXPECT_EQ(PathTo(join.Out(), "cat"), "lan") << join.Out();
}

TEST_F(Meeting, AHostWhoseRouterForwardsItsPortIsReachedThroughIt) {
    if (std::system("command -v miniupnpd > /dev/null") != 0) GTEST_SKIP() << "miniupnpd is not installed";
    StartMiniupnpd();
    Game host = Host("jay", "a1", {"--exit-after", "400"});
    Game join = Player("kim", "b1", {"--join", "jay", "--exit-after", "400"});
    ASSERT_EQ(join.Exit(90s), std::optional<int>(0)) << join.Err();
    ASSERT_EQ(host.Exit(60s), std::optional<int>(0)) << host.Err();
    EXPECT_EQ(PathTo(host.Out(), "kim"), "mapped") << host.Out();
    EXPECT_EQ(PathTo(join.Out(), "jay"), "mapped") << join.Out();
}

// Each fault once: one line on standard error naming what it is about, exit 1.
TEST_F(Meeting, WhatGoesWrongIsNamed) {
    Game host = Host("eve", "a1", {"--exit-after", "2000"});
    const struct {
        const char* what;
        std::string lobby;
        std::string name;
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {"no lobby", "lobby.test:5299", "fay", {"--join", "eve"}, "no lobby answers at lobby.test:5299"},
        {"a name in use", kLobby, "eve", {"--host"}, "the name eve is in use in the lobby lobby.test"},
        {"no such host", kLobby, "gus", {"--join", "nobody"}, "nobody is not hosting a game in the lobby " + kLobby},
        {"watching a game not under way",
         kLobby,
         "hub",
         {"--spectate", "eve"},
         "eve is not playing a game in the lobby " + kLobby},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game player = Player(c.name, "b1", c.args, c.lobby);
        ASSERT_EQ(player.Exit(40s), std::optional<int>(1)) << player.Err();
        EXPECT_EQ(Count(player.Err(), "\n"), 1u) << player.Err();
        EXPECT_NE(player.Err().find(c.said), std::string::npos) << player.Err();
    }
}

// The watcher sits on the internet itself: the host's router lets nothing in
// unasked, so the way to it is punched from the host's side as for a player,
// without a third home to build. Its recording is the players' round, from
// frame 1 to where it stopped.
TEST_F(Meeting, AThirdComputerWatchesAGameListedAsPlayingAndRecordsTheSameRound) {
    WriteRoundScripts(dir_);
    Game host = Host("ann", "a1", {"--replay", "host.txt", "--record", "host.log", "--exit-after", "1500"});
    Game join =
        Player("bob", "b1", {"--join", "ann", "--replay", "join.txt", "--record", "join.log", "--exit-after", "1500"});
    ASSERT_TRUE(WaitFor([&] { return !PathTo(join.Out(), "ann").empty(); }, 60s)) << join.Err();
    Game watcher = Player("Cy", "internet", {"--spectate", "ann", "--record", "watch.log", "--exit-after", "600"});
    ASSERT_EQ(watcher.Exit(90s), std::optional<int>(0)) << watcher.Err();
    ASSERT_EQ(join.Exit(90s), std::optional<int>(0)) << join.Err();
    ASSERT_EQ(host.Exit(60s), std::optional<int>(0)) << host.Err();
    EXPECT_EQ(Count(host.Err(), "out of step") + Count(join.Err(), "out of step"), 0u);

    ExpectTheSameRound(600);
    ASSERT_EQ(Replay("watch.log", 600, "watch.trace").exitCode, 0);
    EXPECT_EQ(ReadFile(dir_ / "watch.trace"), ReadFile(dir_ / "host.trace"));
}

// A host that lets nobody watch is listed so: a watcher is told at once.
TEST_F(Meeting, ASessionPlaysOnWhenTheLobbyGoesAway) {
    Game host = Host("hal", "a1", {"--no-spectators", "--exit-after", "1200"});
    Game join = Player("ivy", "b1", {"--join", "hal", "--exit-after", "1200"});
    ASSERT_TRUE(WaitFor([&] { return !PathTo(join.Out(), "hal").empty(); }, 60s)) << join.Err();
    Game watcher = Player("Cy", "internet", {"--spectate", "hal", "--exit-after", "100"});
    ASSERT_EQ(watcher.Exit(30s), std::optional<int>(1)) << watcher.Err();
    EXPECT_EQ(Count(watcher.Err(), "\n"), 1u) << watcher.Err();
    EXPECT_NE(watcher.Err().find("hal lets nobody watch"), std::string::npos) << watcher.Err();
    StopLobby();
    ASSERT_EQ(join.Exit(90s), std::optional<int>(0)) << join.Err();
    ASSERT_EQ(host.Exit(60s), std::optional<int>(0)) << host.Err();
    EXPECT_EQ(Count(host.Err(), "out of step") + Count(join.Err(), "out of step"), 0u);
    EXPECT_NE(host.Err().find("the game goes on"), std::string::npos) << host.Err();
    EXPECT_NE(join.Err().find("the game goes on"), std::string::npos) << join.Err();
}

// One row a kind of network: the host at home behind router a, the joiner
// behind router b. Only a row whose routers cannot be punched through may take
// the relay, and only when nothing else answered; coturn's own log says which
// sessions it carried.
struct Networks {
    const char* name;
    const char* routers;             // meeting_net.sh's kinds for a and b
    std::vector<std::string> paths;  // the ways that may be found; none: the joiner is told why not
};

// The row's name where the test's listing would show the bytes of the row.
void PrintTo(const Networks& networks, std::ostream* out) { *out << networks.name; }

class RouterKinds : public Meeting, public ::testing::WithParamInterface<Networks> {
protected:
    std::string Routers() const override { return GetParam().routers; }
};

TEST_P(RouterKinds, TwoPlayersMeetAndPlayTheSameRoundOrAreToldWhichStepFailed) {
    const Networks& row = GetParam();
    WriteRoundScripts(dir_);
    Game host = Host("ann", "a1", {"--replay", "host.txt", "--record", "host.log", "--exit-after", "700"});
    const auto asked = std::chrono::steady_clock::now();
    Game join =
        Player("bob", "b1", {"--join", "ann", "--replay", "join.txt", "--record", "join.log", "--exit-after", "700"});
    const std::string turnLog = (dir_ / "lobby" / "turnserver.log").string();

    if (row.paths.empty()) {
        ASSERT_EQ(join.Exit(30s), std::optional<int>(1)) << join.Err();
        const auto took = std::chrono::steady_clock::now() - asked;
        EXPECT_LT(took, 20s);
        EXPECT_EQ(join.Err(), "kravolt: the lobby answered, no path to ann: UDP to the relay is blocked\n");
        std::printf("[ figures  ] %s: told why in %.1f s\n", row.name, std::chrono::duration<double>(took).count());
        return;
    }
    ASSERT_TRUE(WaitFor([&] { return !PathTo(join.Out(), "ann").empty(); }, 60s)) << join.Err();
    const auto connected = std::chrono::steady_clock::now() - asked;
    ASSERT_EQ(join.Exit(120s), std::optional<int>(0)) << join.Err();
    ASSERT_EQ(host.Exit(60s), std::optional<int>(0)) << host.Err();
    const std::string path = PathTo(join.Out(), "ann");
    EXPECT_NE(std::find(row.paths.begin(), row.paths.end(), path), row.paths.end()) << join.Out();
    EXPECT_EQ(PathTo(host.Out(), "bob"), path) << host.Out();
    EXPECT_EQ(Count(host.Err(), "out of step") + Count(join.Err(), "out of step"), 0u);
    std::printf("[ figures  ] %s: %s, first frame %.1f s after --join, ping %d ms\n", row.name, path.c_str(),
                std::chrono::duration<double>(connected).count(), PingTo(join.Out(), "ann"));

    // The relay carried the game's datagrams only where that was the way, and
    // kept the host's allocation through a session longer than its lifetime.
    // coturn says how many datagrams it took from the joiner once the host let the allocation go.
    std::smatch usage;
    const std::regex peerUsage("peer usage: [^\n]*rp=([0-9]+)");
    ASSERT_TRUE(WaitFor([&] { return std::regex_search(ReadFile(turnLog), peerUsage); }, 5s)) << ReadFile(turnLog);
    const std::string log = ReadFile(turnLog);
    std::regex_search(log, usage, peerUsage);
    const long fromJoiner = std::stol(usage[1].str());
    if (path == "relay") {
        EXPECT_GT(fromJoiner, 600) << log;
        EXPECT_NE(log.find("CHANNEL_BIND processed, success"), std::string::npos) << log;
    } else {
        EXPECT_EQ(fromJoiner, 0) << log;
    }
    const std::regex refreshed("refreshed, [^\n]*lifetime=[1-9]");
    EXPECT_GE(std::distance(std::sregex_iterator(log.begin(), log.end(), refreshed), std::sregex_iterator()), 2) << log;
    EXPECT_NE(log.find("lifetime=0"), std::string::npos) << "the host let its allocation go\n" << log;

    ExpectTheSameRound(600);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, RouterKinds,
    ::testing::Values(Networks{"RoutersThatKeepPorts", "keeps keeps", {"punched"}},
                      Networks{"AHostRouterThatPicksNewPorts", "random keeps", {"punched", "relay"}},
                      Networks{"BothRoutersPickNewPorts", "random random", {"relay"}},
                      Networks{"AHostBehindACarrierNat", "carrier keeps", {"punched", "relay"}},
                      Networks{"AJoinerWhoseRouterDropsUdp", "keeps noudp", {}}),
    [](const ::testing::TestParamInfo<Networks>& networks) { return std::string(networks.param.name); });

}  // namespace
