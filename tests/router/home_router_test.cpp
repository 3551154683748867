// The host behind a home router, with the real program and a real miniupnpd, in
// network namespaces this test makes and removes (home_router.sh draws the layout).
// Making namespaces takes root: elsewhere the tests say so and are skipped.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/display_client.h"
#include "support/game_process.h"
#include "support/namespace_game.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The shell script is handed a subcommand (sweep, up or down) and a namespace prefix; every
// namespace it makes is named from that prefix.
const std::string kScript = std::string(KRAVOLT_SOURCE_DIR) + "/tests/router/home_router.sh";
constexpr const char* kStem = "kvrt";
constexpr const char* kOutside = "198.51.100.4";
constexpr const char* kHome = "192.0.2.2";
// The outside and home addresses above are expected in the host's printed lines, and Mapped looks
// for this port in the router's rules.
constexpr int kPort = 7447;  // the namespaces are the test's own: the game's default port is free there

// The STUN server miniupnpd asks for its outside address, on the internet's side: a
// binding response naming the address and port each request came from.
class StunServer {
public:
    explicit StunServer(const std::string& ns) {
        // The thread captures this, so the object must outlive it; the destructor joins before any
        // member is destroyed.
        thread_ = std::thread([this, ns] { Serve(ns); });
    }
    ~StunServer() {
        // The serving loop polls in 100 ms slices, so setting the flag ends it within about one
        // slice and the join returns soon after.
        stop_ = true;
        thread_.join();
    }

private:
    void Serve(const std::string& ns) {
        // Only this thread moves into the namespace.
        const int nsFd = open(("/run/netns/" + ns).c_str(), O_RDONLY);
        // setns moves only the calling thread, so the test's own thread stays in its namespace. If
        // the namespace file cannot be opened or entered, the thread just ends and the
        // destructor's join still works.
        const bool inside = nsFd >= 0 && setns(nsFd, CLONE_NEWNET) == 0;
        if (nsFd >= 0) close(nsFd);
        if (!inside) return;
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(3478);
        inet_pton(AF_INET, "198.51.100.9", &at.sin_addr);
        // If the bind fails, no replies are ever sent and miniupnpd's request goes unanswered.
        if (bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            close(s);
            return;
        }
        // Bounded by the test's own end and, should that never come, by ten minutes.
        for (const auto end = Clock::now() + 10min; !stop_ && Clock::now() < end;) {
            pollfd p{s, POLLIN, 0};
            // A timeout or poll error goes back to the loop condition, which is what lets stop_
            // and the ten-minute bound be checked.
            if (poll(&p, 1, 100) <= 0) continue;
            unsigned char in[512];
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t n = recvfrom(s, in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &size);
            // Anything shorter than 20 bytes is dropped because the reply copies request bytes 4
            // through 19; requests whose first two bytes differ are ignored too.
            if (n < 20 || in[0] != 0x00 || in[1] != 0x01) continue;
            // The reply fills all 32 bytes: 20 of header, 6 fixed attribute bytes, then 2 of port
            // and 4 of address.
            unsigned char out[32] = {0x01, 0x01, 0x00, 12};
            std::memcpy(out + 4, in + 4, 16);  // magic cookie and transaction id
            const unsigned char mapped[] = {0x00, 0x01, 0x00, 8, 0x00, 0x01};
            std::memcpy(out + 20, mapped, sizeof mapped);
            // The port and address are copied as sockaddr_in holds them, in network byte order, so
            // the sender sees its own address just as the internet side saw it.
            std::memcpy(out + 26, &from.sin_port, 2);
            std::memcpy(out + 28, &from.sin_addr, 4);
            sendto(s, out, sizeof out, 0, reinterpret_cast<sockaddr*>(&from), size);
        }
        close(s);
    }

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Both turns NAT-PMP and UPnP on in miniupnpd, UpnpOnly turns only UPnP on, and Off leaves the
// router with no miniupnpd running.
enum class Router { Both, UpnpOnly, Off };

class HomeRouter : public DisplayTest {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "making network namespaces takes root";
        if (std::system("command -v ip nft miniupnpd > /dev/null") != 0)
            GTEST_SKIP() << "ip, nft or miniupnpd is not installed (scripts/deps installs them)";
        DisplayTest::SetUp();
        // DisplayTest::SetUp may itself skip or fail; returning here means no namespaces are made
        // and up_ stays false.
        if (IsSkipped() || HasFatalFailure()) return;
        // What a killed earlier run left behind goes first.
        std::system((kScript + " sweep " + kStem).c_str());
        static int made = 0;
        // Each test gets its own prefix: with pid 4321, the second fixture set up in that process
        // uses "kvrt-4321-2".
        prefix_ = std::string(kStem) + "-" + std::to_string(getpid()) + "-" + std::to_string(++made);
        ASSERT_EQ(std::system((kScript + " up " + prefix_ + " '" + dir_.string() + "' yes yes").c_str()), 0)
            << "the namespaces could not be made";
        // This is set only after "up" succeeds, because a failed ASSERT returns from SetUp first,
        // so TearDown runs "down" only for namespaces that exist.
        up_ = true;
        // This has to come after "up", since Serve opens the namespace's file under /run/netns and
        // quietly gives up if it is missing.
        stun_.emplace(prefix_ + "-internet");
    }
    void TearDown() override {
        // The STUN thread is stopped and joined before "down" runs, so no thread of this process
        // is still inside the internet namespace when it is removed.
        stun_.reset();
        if (up_) std::system((kScript + " down " + prefix_).c_str());
        DisplayTest::TearDown();
    }

    // Starts (or restarts) the router's miniupnpd, answering as `router` says, and waits until it maps.
    void StartRouter(Router router) {
        // Any miniupnpd started earlier in this test is killed through its pid file. With none
        // running, pkill fails quietly, and the pause gives an old daemon time to go.
        std::system(("ip netns exec " + prefix_ + "-router pkill -F '" + (dir_ / "miniupnpd.pid").string() +
                     "' 2> /dev/null; sleep 0.2")
                        .c_str());
        // With Off, the router is left with no daemon at all, so the host's NAT-PMP and UPnP
        // requests get no answer.
        if (router == Router::Off) return;
        const fs::path conf = dir_ / "miniupnpd.conf";
        std::string text = ReadFile(conf);
        // Each key is expected to be in the file already. The text from "key=" up to the next
        // newline is rewritten, so for UpnpOnly "enable_natpmp=yes" becomes "enable_natpmp=no".
        const auto set = [&](const std::string& key, bool on) {
            const std::size_t at = text.find(key + "=");
            const std::size_t end = text.find('\n', at);
            text.replace(at, end - at, key + "=" + (on ? "yes" : "no"));
        };
        set("enable_natpmp", router == Router::Both);
        set("enable_upnp", true);
        std::ofstream(conf) << text;
        const fs::path log = dir_ / "miniupnpd.log";
        // The old log is removed so the waits below see only this start's lines; a "HTTP
        // listening" left from an earlier start would otherwise pass at once.
        fs::remove(log);
        const std::string start = "ip netns exec " + prefix_ + "-router miniupnpd -d -f '" + conf.string() + "' -P '" +
                                  (dir_ / "miniupnpd.pid").string() + "' > '" + log.string() + "' 2>&1 &";
        // The trailing & puts the daemon in the background, so this only checks that the shell
        // launched it; readiness is judged from the log.
        ASSERT_EQ(std::system(start.c_str()), 0);
        ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("HTTP listening") != std::string::npos; }, 20s))
            << "miniupnpd did not start:\n"
            << ReadFile(log);
        ASSERT_NE(ReadFile(log).find("Port forwarding is now enabled"), std::string::npos) << ReadFile(log);
    }

    // Whether the router forwards `port` from outside, as its firewall holds it.
    bool Mapped(int port) {
        const Result rules =
            RunCommand(dir_, "ip netns exec " + prefix_ + "-router nft list chain inet kravolt prerouting_miniupnpd");
        // The trailing space keeps port 7447 from matching a rule for 74470.
        return rules.out.find("dport " + std::to_string(port) + " ") != std::string::npos;
    }

    Game Start(const std::string& name, const std::string& where, const std::vector<std::string>& args) {
        // Each game runs inside the namespace prefix-where and draws on the test's display.
        return Game(dir_, name, prefix_ + "-" + where, display_->name(), args);
    }

    Result Replay(const std::string& log, int frames, const std::string& out) {
        // Replays run headless in the test's own namespace, since playing back a recorded log
        // needs no network.
        return RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --versus --script " + log + " --frames " +
                                    std::to_string(frames) + " --trace " + out);
    }

    std::string prefix_;
    bool up_ = false;
    std::optional<StunServer> stun_;
};

// kReachable stops at "(router: " so each test can append the protocol the host names, followed by
// kHere.
const std::string kReachable = std::string("reachable at ") + kOutside + ":7447 (router: ";
const std::string kHere = std::string("on this network at ") + kHome + ":7447\n";
const std::string kByHand = std::string("forward UDP 7447 to this computer (") + kHome + ") by hand\n";

TEST_F(HomeRouter, AJoinerOnTheInternetPlaysARoundThroughThePortTheRouterOpened) {
    StartRouter(Router::UpnpOnly);
    // The host confirms VS_Mode and both take LIZARD; player 1 fires every sixth frame, player 2 every other.
    std::string host = "1 D\n1 V\n1\n1 V\n1\n130\n", join = "4\n1 V\n130\n";
    // The 100 host repeats and the 300 joiner repeats each cover 600 frames of firing after the
    // menu steps.
    for (int n = 0; n < 100; ++n) host += "1 K\n5\n";
    for (int n = 0; n < 300; ++n) join += "1 K\n1\n";
    std::ofstream(dir_ / "host.txt") << host;
    std::ofstream(dir_ / "join.txt") << join;

    Game hosting =
        Start("host", "home", {"--host", "--replay", "host.txt", "--record", "host.log", "--exit-after", "900"});
    // The first full line of the host's output is its report on reachability; the host gets up to
    // 30 s to print it.
    ASSERT_TRUE(WaitFor([&] { return hosting.Out().find('\n') != std::string::npos; }, 30s)) << hosting.Err();
    EXPECT_EQ(hosting.Out(), kReachable + "UPnP), " + kHere);
    EXPECT_TRUE(Mapped(kPort));
    // The joiner sits on the internet side and dials the router's outside address, so it can only
    // reach the host through the port the router opened.
    Game joining =
        Start("join", "internet",
              {"--join", std::string(kOutside), "--replay", "join.txt", "--record", "join.log", "--exit-after", "900"});
    ASSERT_EQ(joining.Exit(120s), std::optional<int>(0)) << joining.Err();
    ASSERT_EQ(hosting.Exit(60s), std::optional<int>(0)) << hosting.Err();
    EXPECT_EQ(Count(hosting.Err(), "out of step") + Count(joining.Err(), "out of step"), 0u);
    EXPECT_FALSE(Mapped(kPort)) << "the host gave the port back when it quit";

    // Both recordings replay headless to the same frames, through the fight to its result.
    constexpr int kFrames = 850;
    ASSERT_EQ(Replay("host.log", kFrames, "host.trace").exitCode, 0);
    ASSERT_EQ(Replay("join.log", kFrames, "join.trace").exitCode, 0);
    const std::string trace = ReadFile(dir_ / "host.trace");
    EXPECT_EQ(trace, ReadFile(dir_ / "join.trace"));
    int won = 0, frames = 0;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line); ++frames) {
        const nlohmann::json f = nlohmann::json::parse(line);
        // won keeps the frame number from the first trace line whose Winner is not 0.
        if (!won && f.at("Winner") != 0) won = f.at("frame");
    }
    EXPECT_EQ(frames, kFrames);
    EXPECT_GT(won, 300) << "the fight came to its result";
}

TEST_F(HomeRouter, WithoutAMappingTheInternetCannotJoinAndTheHomeNetworkCan) {
    const struct {
        const char* what;
        Router router;
        std::vector<std::string> hostArgs;
        std::string said;
    } cases[] = {
        {"--no-upnp", Router::Both, {"--no-upnp"}, kByHand},
        {"a router that maps nothing",
         Router::Off,
         {},
         "the router did not open UDP port 7447 (NAT-PMP: no answer; UPnP: no answer): " + kByHand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The router is restarted for each case, so the second case's Off also kills the daemon
        // the first case started.
        StartRouter(c.router);
        std::vector<std::string> args = c.hostArgs;
        // The shared arguments go after the case's own, so the --no-upnp case starts as "--no-upnp
        // --host --exit-after 300".
        for (const char* a : {"--host", "--exit-after", "300"}) args.push_back(a);
        Game hosting = Start(std::string("host-") + c.what, "home", args);
        ASSERT_TRUE(WaitFor([&] { return hosting.Out().find('\n') != std::string::npos; }, 30s)) << hosting.Err();
        EXPECT_EQ(hosting.Out(), c.said);
        EXPECT_FALSE(Mapped(kPort));

        Game stranger =
            Start(std::string("stranger-") + c.what, "internet", {"--join", kOutside, "--exit-after", "300"});
        EXPECT_EQ(stranger.Exit(30s), std::optional<int>(1)) << "the router let nothing in";
        EXPECT_NE(stranger.Err().find("cannot play online"), std::string::npos) << stranger.Err();

        Game neighbour =
            Start(std::string("neighbour-") + c.what, "neighbour", {"--join", kHome, "--exit-after", "300"});
        // The neighbour shares the home network and dials the host's home address, which needs no
        // router mapping.
        ASSERT_EQ(neighbour.Exit(60s), std::optional<int>(0)) << neighbour.Err();
        ASSERT_EQ(hosting.Exit(60s), std::optional<int>(0)) << hosting.Err();
        EXPECT_EQ(Count(hosting.Err(), "playing online"), 1u) << hosting.Err();
        EXPECT_EQ(Count(hosting.Err(), "refused"), 0u) << hosting.Err();
    }
}

TEST_F(HomeRouter, TheRouterForgetsThePortHoweverTheHostEnds) {
    DisplayClient x(display_->name());
    ASSERT_TRUE(x.Connected());
    const struct {
        const char* how;
        Router router;
        int signal;  // 0: the window is closed
    } cases[] = {
        {"SIGINT", Router::Both, SIGINT},
        {"the window closed", Router::Both, 0},
        {"SIGTERM", Router::UpnpOnly, SIGTERM},
    };
    std::optional<Router> running;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The daemon is restarted only when the setting changes: the window case reuses the daemon
        // from the SIGINT case, and SIGTERM switches it to UpnpOnly.
        if (running != c.router) StartRouter(c.router);
        running = c.router;
        Game hosting = Start(std::string("host-") + c.how, "home", {"--host"});
        ASSERT_TRUE(WaitFor([&] { return hosting.Out().find('\n') != std::string::npos; }, 30s)) << hosting.Err();
        // With both protocols on, the host is expected to name NAT-PMP; with UPnP only, it names
        // UPnP.
        EXPECT_EQ(hosting.Out(), kReachable + (c.router == Router::Both ? "NAT-PMP), " : "UPnP), ") + kHere);
        ASSERT_TRUE(Mapped(kPort));
        if (c.signal) {
            hosting.Signal(c.signal);
        } else {
            const unsigned long window = x.WaitForWindow("Kravolt_ProtoType2", 20);
            ASSERT_NE(window, 0u);
            x.Close(window);
        }
        // Each of the three ways of ending must still end in exit code 0 within 15 s, after which
        // the mapping is gone.
        EXPECT_EQ(hosting.Exit(15s), std::optional<int>(0)) << hosting.Err();
        EXPECT_FALSE(Mapped(kPort));
    }
}

}  // namespace
