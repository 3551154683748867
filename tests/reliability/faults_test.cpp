#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "data/game.h"
#include "support/game_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Into a story fight: confirm the title and the machine, through the
// introduction and "Ready?", then fire the first two weapons now and then.
constexpr const char* kIntoAFight =
    "2 V\n3\n2 V\n150\n"
    "3 G\n20\n3 H\n20\n3 G\n20\n3 H\n20\n3 G\n20\n3 H\n20\n";
constexpr int kFightFrames = 315;
// Frames in the introduction ("Beat.wav" looping) and in the fight (its music playing).
constexpr int kInIntroduction = 80;
constexpr int kInFight = 250;

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestDir();
        std::ofstream(dir_ / "fight.txt") << kIntoAFight;
    }
    void TearDown() override {
        display_.reset();
        fs::remove_all(dir_);
    }

    bool StartDisplay() {
        if (!VirtualDisplay::Available()) return false;
        display_.emplace();
        return !display_->name().empty();
    }
    // A copy of the generated sounds and music to spoil.
    fs::path CopyData(const std::string& name) {
        const fs::path data = dir_ / name;
        fs::copy(KRAVOLT_DATA_DIR, data, fs::copy_options::recursive);
        return data;
    }
    // The fight script in a window, closed after `frames`; its last frame is saved.
    Result Window(const std::string& env, const std::string& args, int frames, const std::string& shot) {
        return RunCommand(dir_, WindowEnv(display_->name()) + env + " " + KRAVOLT_BIN +
                                    " --uncapped --replay fight.txt --exit-after " + std::to_string(frames) +
                                    " --screenshot " + shot + " " + args);
    }
    // The same frames headless: what the window must have shown.
    std::string HeadlessShot(int frames) {
        const std::string shot = "headless" + std::to_string(frames) + ".png";
        Result run = RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --script fight.txt --frames " +
                                          std::to_string(frames) + " --screenshot " + shot);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadFile(dir_ / shot);
    }

    fs::path dir_;
    std::optional<VirtualDisplay> display_;
};

TEST_F(Faults, SoundTroublePlaysOnSilently) {
    if (!StartDisplay()) GTEST_SKIP() << "no virtual display (Xvfb)";
    fs::create_directories(dir_ / "empty");
    const fs::path notMidi = CopyData("not_midi");
    for (const char* piece : {"Opening1.mid", "Select1.mid", "Battle1.mid"})
        std::ofstream(notMidi / piece, std::ios::trunc) << "this is not a MIDI file\n";
    const fs::path unreadable = CopyData("unreadable");
    fs::remove(unreadable / "Battle1.mid");
    fs::remove(unreadable / "Beat.wav");
    fs::create_directory(unreadable / "Battle1.mid");  // a folder cannot be read as a file
    fs::create_directory(unreadable / "Beat.wav");
    const fs::path truncated = CopyData("truncated");
    const fs::path notWav = CopyData("not_wav");
    for (const auto& entry : fs::directory_iterator(truncated))
        if (entry.path().extension() == ".wav") fs::resize_file(entry.path(), 30);
    for (const auto& entry : fs::directory_iterator(notWav))
        if (entry.path().extension() == ".wav") std::ofstream(entry.path(), std::ios::trunc) << "RIFF? no.\n";

    struct Case {
        const char* what;
        std::string env;
        std::string args;
    };
    const Case cases[] = {
        {"data folder empty", "", "--data empty"},
        {"music not MIDI", "", "--data not_midi"},
        {"fight music and looping effect unreadable", "", "--data unreadable"},
        {"effects truncated", "", "--data truncated"},
        {"effects not WAV", "", "--data not_wav"},
        {"soundfont missing", "SDL_SOUNDFONTS=/no/such/soundfont.sf2", ""},
    };
    const std::string expected = HeadlessShot(kFightFrames);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result run = Window(c.env, c.args, kFightFrames, "window.png");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(dir_ / "window.png"), expected) << "the game did not play the same frames";
    }
}

TEST_F(Faults, DataFolderMissingBesideTheGame) {
    if (!StartDisplay()) GTEST_SKIP() << "no virtual display (Xvfb)";
    // A copy of the game with no data folder beside it looks in the current folder, here empty.
    fs::create_directories(dir_ / "bin");
    fs::copy_file(KRAVOLT_BIN, dir_ / "bin" / "kravolt");
    Result run =
        RunCommand(dir_, WindowEnv(display_->name()) + "bin/kravolt --uncapped --replay fight.txt --exit-after " +
                             std::to_string(kFightFrames) + " --screenshot window.png");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "window.png"), HeadlessShot(kFightFrames));
}

TEST_F(Faults, NoAudioDeviceIsOneNotice) {
    if (!StartDisplay()) GTEST_SKIP() << "no virtual display (Xvfb)";
    Result run = Window("SDL_AUDIODRIVER=no-such-driver", "", kFightFrames, "window.png");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("no audio device"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(ReadFile(dir_ / "window.png"), HeadlessShot(kFightFrames));
}

TEST_F(Faults, NoDisplayIsOneMessageAndExitCode1) {
    Result run = RunCommand(dir_, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + std::string(KRAVOLT_BIN) +
                                      " --replay fight.txt --exit-after 10");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
}

TEST_F(Faults, ClosingTheWindowStopsLoopingEffectAndMusic) {
    if (!StartDisplay()) GTEST_SKIP() << "no virtual display (Xvfb)";
    for (int frames : {kInIntroduction, kInFight}) {
        SCOPED_TRACE(frames);
        Result run = Window("", "", frames, "window.png");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(dir_ / "window.png"), HeadlessShot(frames));
    }
    // Closed from outside, like its close box, while the fight music plays: the
    // replayed fight runs at the game's pace, then the idle fight goes on.
    pid_t game =
        Spawn({KRAVOLT_BIN, "--replay", "fight.txt"},
              {"DISPLAY=" + display_->name(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=" + WithoutLeakCheck()}, dir_);
    std::this_thread::sleep_for(std::chrono::milliseconds(kFightFrames * 1000 / 60 + 1000));
    ASSERT_FALSE(WaitExit(game, 0ms)) << "the game ended by itself";
    kill(game, SIGTERM);
    std::optional<int> exitCode = WaitExit(game, 20s);
    if (!exitCode) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    EXPECT_EQ(exitCode, std::optional<int>(0)) << "no clean end after the close request";
}

TEST_F(Faults, JoystickUnpluggedMidFight) {
    // A joystick flies the first seat into the fight and is pulled out there; the
    // keyboard has the seat from the next frame on.
    std::ofstream(dir_ / "joy.txt") << "joy 0 32768 32768 1\n2\njoy 0 32768 32768 0\n3\njoy 0 32768 32768 1\n2\n"
                                       "joy 0 32768 32768 0\n150\njoy 0 0 0 2\n30\njoy 0 off\n5 A W\n";
    Result run = RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --script joy.txt --dump -");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto state = nlohmann::json::parse(run.out);
    EXPECT_EQ(state["Stage"], int(kStageFight));
    EXPECT_EQ(state["Input"][0]["DirX"], -1);
    EXPECT_EQ(state["Input"][0]["DirY"], 1);
}

// A file the run writes is put in place whole or not at all: a trace that cannot
// be written whole (a file size limit stands in for a full disk) is one message
// and exit code 1, and the trace an earlier run left stays as it was. Written
// whole, the new one takes its place and its mode, and nothing else is left in
// the folder. A pipe is written as it is.
TEST_F(Faults, OutputFilesAreWrittenWholeOrNotAtAll) {
    const std::string earlier = "the trace of an earlier run\n";
    std::ofstream(dir_ / "trace.jsonl") << earlier;
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir_ / "trace.jsonl", mode);
    const std::string run = std::string(KRAVOLT_BIN) + " --headless --script fight.txt --trace trace.jsonl";

    Result full = RunCommand(dir_, "(ulimit -f 16; trap '' XFSZ; exec " + run + ")");
    EXPECT_EQ(full.exitCode, 1) << full.err;
    EXPECT_EQ(full.err, "kravolt: cannot write trace.jsonl\n");
    EXPECT_TRUE(ReadFile(dir_ / "trace.jsonl") == earlier) << "the earlier trace is kept whole";

    Result whole = RunCommand(dir_, run);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    std::ifstream trace(dir_ / "trace.jsonl");
    std::string line, last;
    int lines = 0;
    while (std::getline(trace, line)) ++lines, last = line;
    EXPECT_GT(lines, 200);
    EXPECT_EQ(nlohmann::json::parse(last)["frame"], lines);
    EXPECT_EQ(fs::status(dir_ / "trace.jsonl").permissions(), mode);

    Result piped =
        RunCommand(dir_, "mkfifo pipe && { timeout 60 cat pipe > piped.json & } && " + std::string(KRAVOLT_BIN) +
                             " --headless --script fight.txt --dump pipe && wait");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir_ / "piped.json"))["frame"], lines);

    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{".stderr", ".stdout", "fight.txt", "pipe", "piped.json", "trace.jsonl"}));
}

TEST_F(Faults, ScriptOfAMillionLines) {
    {
        std::ofstream script(dir_ / "million.txt");
        for (int line = 0; line < 1000000; ++line) {
            if (line % 1000 == 999)
                script << "1 D\n";
            else if (line % 3 == 0)
                script << "joy " << line % 2 << ' ' << line % 65536 << ' ' << (line * 7) % 65536 << ' ' << line << "\n";
            else
                script << "# a comment line\n";
        }
    }
    const auto start = std::chrono::steady_clock::now();
    Result run = RunCommand(dir_, std::string(KRAVOLT_BIN) + " --headless --script million.txt --dump -");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["frame"], 1000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 120s);
}

}  // namespace
