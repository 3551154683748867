// Watching an online game live with the real program: a host and a joiner in
// windows on a virtual display over this machine's loopback, and watchers of
// their own that come at the start or later.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A watcher: its name (for its files), its options, and how long after the
// session began it comes.
struct Watcher {
    std::string name;
    std::string args;
    std::chrono::seconds after{0};
};

class Watching : public DisplayTest {
protected:
    // Host, joiner and watchers side by side; each result once all have ended.
    // `hostLimit`: how the host's run is cut short, as timeout(1) takes it.
    std::vector<Result> Play(const std::string& hostArgs, const std::string& joinArgs,
                             const std::vector<Watcher>& watchers, const std::string& hostLimit = "120") {
        const std::string env = WindowEnv(display_->name());
        const int port = FreePort();
        const auto side = [&](const std::string& name, const std::string& args, const std::string& wait,
                              const std::string& limit = "120") {
            // Each side saves its fights in a folder of its own.
            const std::string data = "XDG_DATA_HOME='" + (dir_ / name).string() + "' ";
            const std::string command = "cd '" + dir_.string() + "' && { " + wait + env + data + "timeout " + limit +
                                        " " + KRAVOLT_BIN + " " + args + " < /dev/null > " + name + ".out 2> " + name +
                                        ".err; echo $? > " + name + ".code; }";
            EXPECT_EQ(std::system(command.c_str()), 0);
        };
        std::vector<std::thread> others;
        others.emplace_back([&] {
            EXPECT_TRUE(WaitForListener(port, 60s)) << "the host never listened";
            side("join", "--join 127.0.0.1:" + std::to_string(port) + " " + joinArgs, "");
        });
        for (const Watcher& w : watchers)
            others.emplace_back([&, w] {
                EXPECT_TRUE(WaitForListener(port, 60s)) << "the host never listened";
                // Once the session plays, and some seconds into it for a late watcher.
                const std::string wait =
                    "for i in $(seq 600); do grep -q 'playing online' host.err 2> /dev/null && "
                    "break; sleep 0.1; done; sleep " +
                    std::to_string(w.after.count()) + "; ";
                side(w.name, "--spectate 127.0.0.1:" + std::to_string(port) + " " + w.args, wait);
            });
        side("host", "--no-upnp --host " + std::to_string(port) + " " + hostArgs, "", hostLimit);
        for (std::thread& t : others) t.join();
        std::vector<Result> results;
        for (const std::string& name : Names(watchers))
            results.push_back({std::stoi(ReadFile(dir_ / (name + ".code"))), ReadFile(dir_ / (name + ".out")),
                               ReadFile(dir_ / (name + ".err"))});
        return results;
    }

    static std::vector<std::string> Names(const std::vector<Watcher>& watchers) {
        std::vector<std::string> names = {"host", "join"};
        for (const Watcher& w : watchers) names.push_back(w.name);
        return names;
    }
};

// Both sides' inputs of a round: the host confirms VS_Mode and both take
// LIZARD, then each moves and fires in a pattern that changes every frame or two.
void WriteFightScripts(const fs::path& dir) {
    std::string host = "1 D\n1 V\n1\n1 V\n1\n130\n", join = "4\n1 V\n130\n";
    for (int n = 0; n < 300; ++n) host += "1 K W\n2 A\n1 D G\n";
    for (int n = 0; n < 300; ++n) join += "1 K S\n1 D\n2 A H\n";
    std::ofstream(dir / "host.txt") << host;
    std::ofstream(dir / "join.txt") << join;
}

// The bytes of the one fight `side` saved, after its header; empty when there is not one.
std::string SavedBody(const fs::path& side) {
    const fs::path folder = side / "kravolt" / "replays";
    std::vector<fs::path> found;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    if (found.size() != 1) return "";
    const std::string bytes = ReadFile(found[0]);
    const std::size_t first = bytes.find('\n');
    const std::size_t second = first == std::string::npos ? first : bytes.find('\n', first + 1);
    return second == std::string::npos ? "" : bytes.substr(second + 1);
}

// The frames a recorded script holds.
long ScriptFrames(const std::string& script) {
    long frames = 0;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) frames += std::stol(line);
    return frames;
}

TEST_F(Watching, WatchersFromTheStartAndFromLaterSeeWhatThePlayersSaw) {
    WriteFightScripts(dir_);
    constexpr int kFrames = 720;
    const std::string common = " --exit-after " + std::to_string(kFrames);
    const std::vector<Result> r =
        Play("--replay host.txt --record host.log --screenshot host.png --watch-delay 1" + common,
             "--replay join.txt --record join.log --screenshot join.png" + common,
             {{"first", "--record first.log --screenshot first.png" + common, 0s},
              {"late", "--record late.log --screenshot late.png" + common, 5s}});
    for (const Result& side : r) ASSERT_EQ(side.exitCode, 0) << side.err;
    const std::string players = ReadFile(dir_ / "host.log");
    ASSERT_EQ(ScriptFrames(players), kFrames);
    EXPECT_EQ(players, ReadFile(dir_ / "join.log"));
    const std::string picture = ReadFile(dir_ / "host.png");
    const std::string fight = SavedBody(dir_ / "host");
    ASSERT_FALSE(fight.empty()) << "the host saved no fight";
    ASSERT_FALSE(picture.empty()) << "the host saved no picture";
    for (const char* watcher : {"first", "late"}) {
        SCOPED_TRACE(watcher);
        EXPECT_EQ(ReadFile(dir_ / (std::string(watcher) + ".log")), players);
        EXPECT_TRUE(ReadFile(dir_ / (std::string(watcher) + ".png")) == picture)
            << "the watcher's last picture differs from the players'";
        EXPECT_TRUE(SavedBody(dir_ / watcher) == fight) << "the watcher saved the fight otherwise";
    }
    EXPECT_NE(r[2].err.find("kravolt: watching 127.0.0.1:"), std::string::npos) << r[2].err;
    // The host heard of both watchers.
    EXPECT_NE(r[0].err.find("watch"), std::string::npos) << r[0].err;
}

TEST_F(Watching, AHostThatLetsNobodyWatchRefusesInOneLine) {
    WriteFightScripts(dir_);
    const std::vector<Result> r = Play("--replay host.txt --no-spectators --exit-after 300",
                                       "--replay join.txt --exit-after 300", {{"watcher", "--exit-after 300", 1s}});
    ASSERT_EQ(r[0].exitCode, 0) << r[0].err;
    EXPECT_EQ(r[2].exitCode, 1) << r[2].err;
    EXPECT_EQ(r[2].err, "kravolt: cannot watch: the host lets nobody watch its games\n");
}

TEST_F(Watching, TheSessionEndingFirstIsWatchedToItsEnd) {
    WriteFightScripts(dir_);
    const std::vector<Result> r = Play("--replay host.txt --record host.log --exit-after 400",
                                       "--replay join.txt --exit-after 400", {{"watcher", "--record watcher.log", 0s}});
    for (const Result& side : r) ASSERT_EQ(side.exitCode, 0) << side.err;
    const std::regex said("kravolt: the session ended after frame ([0-9]+); watched to its end\n");
    std::smatch ended;
    ASSERT_TRUE(std::regex_search(r[2].err, ended, said)) << r[2].err;
    EXPECT_EQ(std::stol(ended[1]), 400);
    EXPECT_EQ(ReadFile(dir_ / "watcher.log"), ReadFile(dir_ / "host.log"));
}

TEST_F(Watching, AHostThatVanishesIsWatchedToTheLastFrameItSent) {
    WriteFightScripts(dir_);
    // The host's process is killed some seconds into the session: no goodbye, no end sent.
    const std::vector<Result> r =
        Play("--replay host.txt --record host.log", "--replay join.txt --record join.log --exit-after 1200",
             {{"watcher", "--record watcher.log", 0s}}, "-s KILL 10");
    EXPECT_EQ(r[0].exitCode, 128 + 9) << r[0].err;
    ASSERT_EQ(r[2].exitCode, 0) << r[2].err;
    const std::regex said(
        "kravolt: the host went away without a goodbye; watched to frame ([0-9]+), the last one it sent\n");
    std::smatch lastSent;
    ASSERT_TRUE(std::regex_search(r[2].err, lastSent, said)) << r[2].err;
    const long frames = std::stol(lastSent[1]);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(ScriptFrames(ReadFile(dir_ / "watcher.log")), frames);
    // What it watched is the start of what the joiner played: both replay to one state there.
    ASSERT_GE(ScriptFrames(ReadFile(dir_ / "join.log")), frames);
    const auto dump = [&](const std::string& log) {
        const Result replayed = RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --versus --script " + log +
                                                     " --frames " + std::to_string(frames) + " --dump -");
        EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
        return replayed.out;
    };
    const std::string watched = dump("watcher.log");
    EXPECT_FALSE(watched.empty());
    EXPECT_EQ(watched, dump("join.log"));
}

}  // namespace
