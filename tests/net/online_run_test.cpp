// Online versus with the real program: two windows on a virtual display, one
// hosting and one joining over this machine's loopback, driven by scripts.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>
#include <vector>

#include "../app/game_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A UDP port nobody uses at the moment.
int FreePort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

class Online : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
        dir_ = TestDir();
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(display_->name().empty()) << "no virtual display could be started";
    }
    void TearDown() override {
        display_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Host and joiner side by side; each result once both have ended.
    std::pair<Result, Result> Play(const std::string& hostArgs, const std::string& joinArgs) {
        const std::string env = WindowEnv(display_->name());
        const int port = FreePort();
        // The joiner writes files of its own: the host's run uses the folder's standard output files.
        std::thread joiner([&] {
            std::this_thread::sleep_for(300ms);
            const std::string command = "cd '" + dir_.string() + "' && " + env + "timeout 120 " + KRAVOLT_BIN +
                                        " --join 127.0.0.1:" + std::to_string(port) + " " + joinArgs +
                                        " < /dev/null > join.out 2> join.err; echo $? > join.code";
            EXPECT_EQ(std::system(command.c_str()), 0);
        });
        const Result hosted =
            RunCommand(dir_, env + "timeout 120 " + KRAVOLT_BIN + " --host " + std::to_string(port) + " " + hostArgs);
        joiner.join();
        const Result joined = {std::stoi(ReadFile(dir_ / "join.code")), ReadFile(dir_ / "join.out"),
                               ReadFile(dir_ / "join.err")};
        return {hosted, joined};
    }

    Result Replay(const std::string& log, int frames, const std::string& out) {
        return RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --versus --script " + log + " --frames " +
                                    std::to_string(frames) + " --trace " + out);
    }

    fs::path dir_;
    std::unique_ptr<VirtualDisplay> display_;
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(Online, TwoWindowsPlayAVersusFightToItsResultOver50MsEachWay) {
    // The host confirms VS_Mode and both take LIZARD; player 1 fires weapon 4 every
    // sixth frame, player 2 every other frame, each with its own player-1 keys.
    std::string host = "1 D\n1 V\n1\n1 V\n1\n130\n", join = "4\n1 V\n130\n";
    for (int n = 0; n < 100; ++n) host += "1 K\n5\n";
    for (int n = 0; n < 300; ++n) join += "1 K\n1\n";
    std::ofstream(dir_ / "host.txt") << host;
    std::ofstream(dir_ / "join.txt") << join;
    const std::string common = " --sim-latency 50 --exit-after 900";
    const auto [hosted, joined] =
        Play("--replay host.txt --record host.log" + common, "--replay join.txt --record join.log" + common);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    // 50 ms each way is three frames, or four when a busy machine is slow to answer.
    const std::regex settled("input delay ([34])\n");
    std::smatch hostDelay, joinDelay;
    ASSERT_TRUE(std::regex_search(hosted.err, hostDelay, settled)) << hosted.err << "joiner:\n" << joined.err;
    ASSERT_TRUE(std::regex_search(joined.err, joinDelay, settled)) << joined.err;
    EXPECT_EQ(hostDelay[1], joinDelay[1]);
    for (const Result* side : {&hosted, &joined}) EXPECT_EQ(Count(side->err, "out of step"), 0u) << side->err;

    // Both logs replay headless to the same frames, through the fight to its result.
    constexpr int kFrames = 850;
    ASSERT_EQ(Replay("host.log", kFrames, "host.trace").exitCode, 0);
    ASSERT_EQ(Replay("join.log", kFrames, "join.trace").exitCode, 0);
    const std::string trace = ReadFile(dir_ / "host.trace");
    EXPECT_EQ(trace, ReadFile(dir_ / "join.trace"));
    const std::vector<nlohmann::json> frames = Lines(trace);
    ASSERT_EQ(frames.size(), std::size_t(kFrames));
    int won = 0;
    for (const nlohmann::json& f : frames)
        if (!won && f.at("Winner") != 0) won = f.at("frame");
    EXPECT_GT(won, 300) << "the fight came to its result";
    EXPECT_EQ(frames.back().at("Stage"), 1) << "and versus went back to the select screen";
}

TEST_F(Online, AHandshakeMismatchEndsBothSidesWithOneMessage) {
    const auto [hosted, joined] = Play("--delay 1", "--delay 2");
    const std::string message =
        "kravolt: cannot play online: the two computers asked for different input delays (--delay)\n";
    for (const Result* side : {&hosted, &joined}) {
        EXPECT_EQ(side->exitCode, 1);
        EXPECT_EQ(Count(side->err, "kravolt:"), Count(side->err, "no audio device") + 1) << side->err;
        EXPECT_EQ(Count(side->err, message), 1u) << side->err;
    }
}

TEST_F(Online, APlayerWhoQuitsEndsTheSessionAndTheOtherWindowPlaysOnFromTheTitle) {
    const auto [hosted, joined] = Play("--exit-after 60", "--exit-after 400 --record join.log");
    EXPECT_EQ(hosted.exitCode, 0) << hosted.err;
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(Count(joined.err, "kravolt: the other player left the game\n"), 1u) << joined.err;
    // The session's log ends where the session did, not at the window's last frame.
    const std::string log = ReadFile(dir_ / "join.log");
    long frames = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) frames += std::stol(line);
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 70);
}

TEST(OnlineCommandLine, MisusedOptionsGiveOneMessageAndExitCode2) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--delay 2", "--delay needs --host or --join"},
        {"--sim-latency 50", "--sim-latency needs --host or --join"},
        {"--host 70000", "the port must be 1 to 65535: 70000"},
        {"--join example.org:x", "the port must be 1 to 65535: x"},
        {"--join :7447", "--join needs a host name or address"},
        {"--host --join 127.0.0.1", "excludes"},
        {"--host --headless --script x", "excludes"},
        {"--host --delay 5", "--delay"},
    };
    const fs::path dir = fs::temp_directory_path();
    for (const auto& c : cases) {
        const Result r = RunCommand(dir, std::string(KRAVOLT_BIN) + " " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(Count(r.err, "\n"), 1u) << c.args << ": " << r.err;
    }
}

}  // namespace
