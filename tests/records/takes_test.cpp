#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "records/training_takes.h"
#include "replays/held_input.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

// Player 1 at work in the dummy's seat: keys that change, a pad that comes,
// moves and goes, and a key of player 2 that is no part of the take.
std::vector<InputFrame> PlayerOneFrames() {
    std::vector<InputFrame> frames(9);
    frames[0].keys.set(0x41);  // left
    frames[1].keys.set(0x41);
    frames[1].keys.set(0x56);  // guard
    frames[2].joyPresent[0] = true;
    frames[2].joySample[0] = JOYINFO{1000, 65535, 32768, 0x05};
    frames[3] = frames[2];
    frames[3].joySample[0].wButtons = 0x80;
    frames[4].keys.set(0x4E);  // turn, the last of the seat's keys
    frames[5].keys.set(0x61);  // player 2's guard, not player 1's
    frames[6].keys.set(0x44);
    frames[6].keys.set(0x57);
    frames[8].keys.set(0x53);
    return frames;
}

HeldInput Seat(const InputFrame& frame, int seat) {
    FrameInputDevice device;
    device.frame = frame;
    return ReadHeldInputs(device).Seats[seat];
}

// The game where the frame about to run reads the dummy from take slot `slot`.
Game PlayingBack(std::uint8_t slot, std::int32_t machine) {
    Game game{};
    game.Settings.Mode = kTraining;
    game.Screen.Stage = kStageFight;
    game.Training.Dummy = kDummyPlayback;
    game.Training.PlaybackSlot = slot;
    game.Seats[1].Machine.MachineId = machine;
    return game;
}

// What seat 2 holds in the next `count` frames of `playback`, seat 2 of the
// devices holding its own keys and pad all the while.
std::vector<HeldInput> SeatTwoPlayed(TakePlayback& playback, const Game& game, int count) {
    std::vector<HeldInput> held;
    for (int n = 0; n < count; ++n) {
        InputFrame frame;
        frame.keys.set(0x25);  // player 2's own left, which the take overrides
        frame.joyPresent[1] = true;
        frame.joySample[1] = JOYINFO{0, 0, 0, 0x0F};
        playback.BeforeFrame(game, frame);
        held.push_back(Seat(frame, 1));
    }
    return held;
}

class Takes : public ::testing::Test {
protected:
    void SetUp() override { dir_ = TestDir(); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Recorded through the window's calls and played back from its slot, the take
// is seat 1's keys and pad as seat 2's, frame for frame and round again.
TEST_F(Takes, ATakeKeptPlaysAsSeatTwoWhatSeatOneHeld) {
    const std::vector<InputFrame> frames = PlayerOneFrames();
    TakeRecording recording(dir_.string());
    Game game = PlayingBack(3, 2);
    game.Training.Dummy = kDummyStand;
    game.Training.RecordSlot = 3;
    for (std::size_t n = 0; n < frames.size(); ++n) {
        recording.BeforeFrame(game, frames[n]);
        if (n + 1 == frames.size()) game.Training.RecordSlot = 0;  // the game ends the take in its last frame
        EXPECT_TRUE(recording.AfterFrame(game));
        EXPECT_EQ(fs::exists(dir_ / "BigMaple" / "take-3.script"), n + 1 == frames.size()) << "frame " << n;
    }
    recording.BeforeFrame(game, frames[0]);  // frames outside a take are no part of it
    EXPECT_TRUE(recording.AfterFrame(game));

    TakePlayback playback("", dir_.string(), 1);
    const std::vector<HeldInput> played = SeatTwoPlayed(playback, PlayingBack(3, 2), int(frames.size()) * 2 + 3);
    for (std::size_t n = 0; n < played.size(); ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        HeldInput expected = Seat(frames[n % frames.size()], 0);
        EXPECT_EQ(played[n], expected);
    }
}

// The take starts again at each reset and each time playback starts again,
// and not otherwise.
TEST_F(Takes, ATakeStartsAgainAtAResetAndWhenPlaybackResumes) {
    std::ofstream(dir_ / "t.script") << "1 LEFT\n1 RIGHT\n1 UP\n1 DOWN\n";
    TakePlayback playback((dir_ / "t.script").string(), "", 1);
    Game game = PlayingBack(kPlaybackFile, 1);
    const auto next = [&] { return SeatTwoPlayed(playback, game, 1)[0].Keys; };
    constexpr std::uint16_t left = 1, right = 2, up = 4, down = 8;
    EXPECT_EQ(next(), left);
    EXPECT_EQ(next(), right);
    game.Training.Resets = 1;
    EXPECT_EQ(next(), left) << "after a reset";
    EXPECT_EQ(next(), right);
    EXPECT_EQ(next(), up);
    game.Training.MenuOpen = 1;
    InputFrame untouched;
    untouched.keys.set(0x27);
    playback.BeforeFrame(game, untouched);
    EXPECT_TRUE(untouched.keys[0x27]) << "seat 2 is its own while the dummy plays no take";
    game.Training.MenuOpen = 0;
    EXPECT_EQ(next(), left) << "when the menu closes";
    EXPECT_EQ(next(), right);
    EXPECT_EQ(next(), up);
    EXPECT_EQ(next(), down);
    EXPECT_EQ(next(), left) << "round again";
}

// A take that cannot be played says so once, and the dummy stands: seat 2
// holds nothing, whatever its own keys and pad hold.
TEST_F(Takes, ATakeThatCannotBePlayedLeavesTheDummyStanding) {
    std::ofstream(dir_ / "bad.script") << "2 LEFT\n1 FOO\n";
    std::ofstream(dir_ / "empty.script") << "# nothing\njoy 1 0 0 1\n";
    fs::create_directories(dir_ / "folder.script");
    struct Case {
        std::string file;
        std::string why;
    };
    const Case cases[] = {
        {"missing.script", "No such file or directory"},
        {"bad.script", "line 2: unknown key 'FOO'"},
        {"empty.script", "it holds no frame"},
        {"folder.script", "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir_ / c.file).string();
        TakePlayback playback(path, "", 1);
        Game game = PlayingBack(kPlaybackFile, 1);
        ::testing::internal::CaptureStderr();
        std::vector<HeldInput> held = SeatTwoPlayed(playback, game, 3);
        game.Training.Resets = 1;
        for (const HeldInput& seat : SeatTwoPlayed(playback, game, 2)) held.push_back(seat);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "kravolt: cannot play back " + path + ": " + c.why + "; the dummy stands\n");
        for (const HeldInput& seat : held) EXPECT_EQ(seat, HeldInput{});
    }
}

// The random slot picks among the slots the dummy's machine has recorded, and
// a dummy with none stands without a word.
TEST_F(Takes, TheRandomSlotPicksARecordedTakeOfTheDummysMachine) {
    fs::create_directories(dir_ / "Lizard");
    fs::create_directories(dir_ / "BigMaple");
    std::ofstream(dir_ / "Lizard" / "take-2.script") << "1 LEFT\n";
    std::ofstream(dir_ / "Lizard" / "take-5.script") << "1 RIGHT\n";
    std::ofstream(dir_ / "BigMaple" / "take-1.script") << "1 UP\n";
    TakePlayback playback("", dir_.string(), 7);
    Game game = PlayingBack(kPlaybackRandom, 1);
    std::set<std::uint16_t> seen;
    for (int round = 0; round < 40; ++round) {
        game.Training.Resets = round;
        seen.insert(SeatTwoPlayed(playback, game, 1)[0].Keys);
    }
    EXPECT_EQ(seen, (std::set<std::uint16_t>{1, 2}));

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SeatTwoPlayed(playback, PlayingBack(kPlaybackRandom, 3), 2), std::vector<HeldInput>(2));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(Takes, ATakeThatCannotBeSavedSaysSoAndTheNextIsKept) {
    std::ofstream(dir_ / "blocked") << "a file where the folder would be\n";
    TakeRecording recording((dir_ / "blocked").string());
    Game game{};
    game.Seats[1].Machine.MachineId = 1;
    game.Training.RecordSlot = 1;
    recording.BeforeFrame(game, InputFrame{});
    game.Training.RecordSlot = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(recording.AfterFrame(game));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("kravolt: cannot write " + (dir_ / "blocked" / "Lizard" / "take-1.script").string(), 0), 0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // The path of the takes by machine and slot, as a player finds them.
    EXPECT_EQ(TakePath("/d/training", 6, 4), "/d/training/Do-Fu/take-4.script");
}

TEST(TakesFolder, FollowsXdgDataHomeThenHome) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedData = data ? data : "", savedHome = home ? home : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(TakesFolder(), "/x/data/kravolt/training");
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(TakesFolder(), "/h/.local/share/kravolt/training");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(TakesFolder(), "");
    if (data) setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    if (home) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
