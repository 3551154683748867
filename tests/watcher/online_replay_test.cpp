// An online fight is saved on both computers from the frames both sides' inputs
// are known of: the two files differ at most in their header line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The one replay in `data`'s folder, or empty.
std::string OnlyReplay(const fs::path& data) {
    const fs::path folder = data / "kravolt" / "replays";
    std::vector<std::string> found;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().string());
    EXPECT_EQ(found.size(), 1u) << data;
    return found.size() == 1 ? found[0] : "";
}

// Everything after the header, the file's second line.
std::string Body(const std::string& bytes) {
    const std::size_t first = bytes.find('\n');
    const std::size_t second = first == std::string::npos ? first : bytes.find('\n', first + 1);
    return second == std::string::npos ? "" : bytes.substr(second + 1);
}

using OnlineReplays = DisplayTest;

TEST_F(OnlineReplays, BothPlayersFilesOfAFightHaveTheSameBody) {
    // The host confirms VS_Mode and both take LIZARD; player 1 fires weapon 4
    // every sixth frame, player 2 every other frame, each with its own player-1
    // keys: 50 ms each way, frames run on predictions the other side corrects.
    std::string host = "1 D\n1 V\n1\n1 V\n1\n130\n", join = "4\n1 V\n130\n";
    for (int n = 0; n < 100; ++n) host += "1 K\n5\n";
    for (int n = 0; n < 300; ++n) join += "1 K\n1\n";
    std::ofstream(dir_ / "host.txt") << host;
    std::ofstream(dir_ / "join.txt") << join;
    const std::string common = " --sim-latency 50 --exit-after 900 ";
    const auto env = [&](const std::string& side) {
        return WindowEnv(display_->name()) + "XDG_DATA_HOME='" + (dir_ / side).string() + "' ";
    };
    const int port = FreePort();
    std::thread joiner([&] {
        EXPECT_TRUE(WaitForListener(port, 60s)) << "the host never listened";
        const Result joined =
            RunCommand(dir_, env("join") + "timeout 120 " + KRAVOLT_BIN + " --join 127.0.0.1:" + std::to_string(port) +
                                 " --replay join.txt" + common);
        EXPECT_EQ(joined.exitCode, 0) << joined.err;
    });
    const Result hosted = RunCommand(dir_, env("host") + "timeout 120 " + KRAVOLT_BIN + " --no-upnp --host " +
                                               std::to_string(port) + " --replay host.txt" + common);
    joiner.join();
    ASSERT_EQ(hosted.exitCode, 0) << hosted.err;

    const std::string hostFile = OnlyReplay(dir_ / "host"), joinFile = OnlyReplay(dir_ / "join");
    ASSERT_FALSE(hostFile.empty());
    ASSERT_FALSE(joinFile.empty());
    const std::string hostBytes = ReadFile(hostFile);
    EXPECT_FALSE(Body(hostBytes).empty());
    EXPECT_TRUE(Body(hostBytes) == Body(ReadFile(joinFile))) << "the two files' bodies differ";

    const Result info = RunCommand(dir_, std::string(KRAVOLT_BIN) + " --replay-info '" + hostFile + "'");
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const nlohmann::json header = nlohmann::json::parse(info.out);
    EXPECT_EQ(header.at("mode"), "online");
    EXPECT_EQ(header.at("seats"), nlohmann::json({"player 1", "player 2"}));
    EXPECT_EQ(header.at("ending"), "result");
    // And it plays back: every checksum it holds agrees with the game played again.
    const Result watched = RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --watch '" + hostFile + "'");
    EXPECT_EQ(watched.exitCode, 0) << watched.err;
}

}  // namespace
