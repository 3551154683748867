#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "shell/form.h"

namespace {

// Every call the game makes to the machine, in order.
class RecordingPlatform : public platform::InputDevice, public platform::AudioDevice, public platform::Clock {
public:
    std::vector<std::string> calls;
    TMPModes mode = mpNotReady;

    void keyboard(std::uint8_t*) override { calls.push_back("keyboard"); }
    bool joystick(unsigned id, JOYINFO&) override {
        calls.push_back("joystick " + std::to_string(id));
        return false;
    }
    void effect(const char* name, unsigned flags) override {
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

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        platform::install(&rec, &rec, &rec);
        form = std::make_unique<TForm1>();
    }
    void TearDown() override { platform::install(nullptr, nullptr, nullptr); }

    // One frame; returns the calls it made.
    std::vector<std::string> Frame() {
        rec.calls.clear();
        bool done = true;
        form->AppIdle(done);
        EXPECT_FALSE(done) << "the idle handler must ask to be called again";
        return rec.calls;
    }

    RecordingPlatform rec;
    std::unique_ptr<TForm1> form;
};

TEST_F(FrameLoop, StartUpOpensAndPlaysTheOpeningPiece) {
    platform::install(&rec, &rec, &rec);
    rec.calls.clear();
    auto fresh = std::make_unique<TForm1>();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"music-open Opening1.mid", "music-play"}));
    EXPECT_EQ(fresh->Oto.DeviceType, dtSequencer);
}

TEST_F(FrameLoop, InputFirstThenMusicThenSleepLast) {
    form->Mode = 1;  // versus: both seats read their devices
    form->FrameDelay = 7;
    rec.mode = mpStopped;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"keyboard", "joystick 0", "joystick 1", "music-play", "sleep 7"}));
}

TEST_F(FrameLoop, ZeroDelayStillSleepsZero) {
    form->FrameDelay = 0;
    const auto calls = Frame();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "sleep 0");
}

TEST_F(FrameLoop, MusicRestartsOnlyWhenStoppedAndSwitchedOn) {
    struct Case {
        int musicOn;
        TMPModes mode;
        bool plays;
    };
    const Case cases[] = {
        {1, mpStopped, true},   {0, mpStopped, false}, {1, mpPlaying, false},
        {1, mpPaused, false},   {1, mpNotReady, false}, {1, mpOpen, false},
    };
    for (const Case& c : cases) {
        form->MusicOn = c.musicOn;
        rec.mode = c.mode;
        const auto calls = Frame();
        const bool played = std::find(calls.begin(), calls.end(), "music-play") != calls.end();
        EXPECT_EQ(played, c.plays) << "MusicOn " << c.musicOn << " mode " << c.mode;
    }
}

TEST_F(FrameLoop, StagesWithoutAScreenLeaveTheBufferAndStage) {
    for (int stage : {5, 9, -1, 1000}) {
        form->Stage = stage;
        form->Ying.Canvas.Brush.Color = clRed;
        form->Ying.Canvas.FillRect(TRect{400, 400, 410, 410});
        Frame();
        EXPECT_EQ(form->Stage, stage);
        EXPECT_EQ(form->Ying.Canvas.Pixel(405, 405), clRed);
        EXPECT_EQ(form->Ying.Canvas.Pixel(0, 0), clBlack);
        // The frame still reaches the window.
        EXPECT_EQ(form->Yang.Canvas.Pixel(405, 405), clRed);
    }
}

TEST_F(FrameLoop, ClosingSilencesMusicAndEffects) {
    rec.mode = mpPlaying;
    rec.calls.clear();
    form->FormClose();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"music-stop", "effect - 3"}));
}

}  // namespace
