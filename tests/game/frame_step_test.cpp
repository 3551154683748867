/*
 * Tests the per-frame loop against a recorder that logs every input, audio and clock call as text
 * and tracks a music mode that its music calls change, as a player would. The fixture's SetUp
 * starts a game, so each test begins after the opening music calls. Frame clears the log, runs
 * StepFrame once and returns what that frame called. The tests check the order of calls (input,
 * then music, then sleep), when music restarts, that stages with no screen leave the back buffer
 * and stage alone, what closing silences, and that a frame reaches only the devices it is handed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/frame_step.h"
#include "platform/backend.h"

namespace {

// Every call the game makes to the machine, in order.
class RecordingPlatform : public platform::InputDevice, public platform::AudioDevice, public platform::Clock {
public:
    // Tests compare whole vectors of these strings, so the exact text of each entry, such as
    // "joystick 1" or "sleep 7", is part of what they check.
    std::vector<std::string> calls;
    // Tests set this directly to choose which music case a frame sees; the music calls below then
    // move it the way a real player would.
    TMPModes mode = mpNotReady;

    void keyboard(std::uint8_t*) override { calls.push_back("keyboard"); }
    // Logs the seat id and returns false for every id, leaving the JOYINFO untouched.
    bool joystick(unsigned id, JOYINFO&) override {
        calls.push_back("joystick " + std::to_string(id));
        return false;
    }
    void effect(const char* name, unsigned flags) override {
        // A null name is logged as "-", which is what the closing test expects from the effect
        // call.
        calls.push_back(std::string("effect ") + (name ? name : "-") + " " + std::to_string(flags));
    }
    void musicOpen(const std::string& file) override {
        calls.push_back("music-open " + file);
        mode = mpOpen;
    }
    void musicPlay() override {
        calls.push_back("music-play");
        mode = mpPlaying;
    }
    void musicStop() override {
        calls.push_back("music-stop");
        mode = mpStopped;
    }
    void musicClose() override {
        calls.push_back("music-close");
        mode = mpNotReady;
    }
    TMPModes musicMode() const override { return mode; }
    void sleep(unsigned ms) override { calls.push_back("sleep " + std::to_string(ms)); }
};

class FrameStep : public ::testing::Test {
protected:
    // Because StartGame runs here, rec already holds the opening music calls, so any test that
    // compares a whole log clears it first.
    void SetUp() override { StartGame(*game, devices()); }

    // The frame's devices: every one of them the recorder.
    Devices devices() { return Devices(*view, rec, rec, rec); }

    // One frame; returns the calls it made.
    std::vector<std::string> Frame() {
        // Cleared first so the returned log holds this frame's calls and nothing from SetUp or an
        // earlier frame.
        rec.calls.clear();
        StepFrame(*game, devices());
        return rec.calls;
    }

    RecordingPlatform rec;
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<View> view = std::make_unique<View>();
};

TEST_F(FrameStep, StartUpOpensAndPlaysTheOpeningPiece) {
    rec.calls.clear();
    auto freshGame = std::make_unique<Game>();
    auto freshView = std::make_unique<View>();
    StartGame(*freshGame, Devices(*freshView, rec, rec, rec));
    // A fresh game and view, so the opening calls are seen without the ones SetUp already made.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"music-open Opening1.mid", "music-play"}));
    EXPECT_EQ(freshView->Music.DeviceType, dtSequencer);
}

TEST_F(FrameStep, InputFirstThenMusicThenSleepLast) {
    game->Settings.Mode = kVersus;  // both seats read their devices
    game->Settings.FrameDelay = 7;
    // With MusicOn still 1 from the start and the player stopped, this frame must restart the
    // music, which places "music-play" between the two joystick reads and the sleep.
    rec.mode = mpStopped;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"keyboard", "joystick 0", "joystick 1", "music-play", "sleep 7"}));
}

TEST_F(FrameStep, ZeroDelayStillSleepsZero) {
    game->Settings.FrameDelay = 0;
    const auto calls = Frame();
    ASSERT_FALSE(calls.empty());
    // The sleep call happens even with a delay of 0, and it is still the frame's last call.
    EXPECT_EQ(calls.back(), "sleep 0");
}

TEST_F(FrameStep, MusicRestartsOnlyWhenStoppedAndSwitchedOn) {
    struct Case {
        int musicOn;
        TMPModes mode;
        bool plays;
    };
    // Only the first row, music switched on and the player stopped, may play; every other mode or
    // MusicOn 0 must leave the player alone.
    const Case cases[] = {
        {1, mpStopped, true}, {0, mpStopped, false},  {1, mpPlaying, false},
        {1, mpPaused, false}, {1, mpNotReady, false}, {1, mpOpen, false},
    };
    for (const Case& c : cases) {
        game->Settings.MusicOn = c.musicOn;
        rec.mode = c.mode;
        const auto calls = Frame();
        const bool played = std::find(calls.begin(), calls.end(), "music-play") != calls.end();
        EXPECT_EQ(played, c.plays) << "MusicOn " << c.musicOn << " mode " << c.mode;
    }
}

TEST_F(FrameStep, StagesWithoutAScreenLeaveTheBufferAndStage) {
    // None of these stage codes has a screen, including -1 and 1000, which lie out of range on
    // both sides.
    for (int stage : {5, 9, -1, 1000}) {
        game->Screen.Stage = static_cast<StageCode>(stage);
        // A red square at 400..410 on a black buffer: if the frame drew or cleared anything, pixel
        // (405, 405) would no longer be red.
        view->BackBuffer.Brush.Color = clRed;
        view->BackBuffer.FillRect(TRect{400, 400, 410, 410});
        Frame();
        EXPECT_EQ(game->Screen.Stage, stage);
        EXPECT_EQ(view->BackBuffer.Pixel(405, 405), clRed);
        EXPECT_EQ(view->BackBuffer.Pixel(0, 0), clBlack);
        // The frame still reaches the window.
        EXPECT_EQ(view->Surface.Pixel(405, 405), clRed);
    }
}

TEST_F(FrameStep, ClosingSilencesMusicAndEffects) {
    rec.mode = mpPlaying;
    rec.calls.clear();
    StopGame(devices());
    // Only a stop and then an unnamed effect with flags 3 are expected; the player is not closed.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"music-stop", "effect - 3"}));
}

// A frame reaches the devices it is handed and no others: a game run on
// one recorder leaves a second untouched, and a frame with no devices calls
// nothing at all.
TEST_F(FrameStep, AFrameReachesOnlyTheDevicesItIsGiven) {
    // A second recorder, stopped, so the frame it receives should also restart the music;
    // FrameDelay is still 0 from the start, hence "sleep 0".
    RecordingPlatform other;
    game->Settings.Mode = kVersus;
    other.mode = mpStopped;
    rec.calls.clear();
    StepFrame(*game, Devices(*view, other, other, other));
    EXPECT_EQ(other.calls, (std::vector<std::string>{"keyboard", "joystick 0", "joystick 1", "music-play", "sleep 0"}));
    EXPECT_TRUE(rec.calls.empty());
    other.calls.clear();
    // Devices built from the view alone carry no input, audio or clock, so neither recorder may
    // log anything.
    StepFrame(*game, Devices(*view));
    EXPECT_TRUE(other.calls.empty());
    EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
