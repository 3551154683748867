// The viewer's rules on a real seeker, with no window: each action's move, the
// speeds, a held step's repeat, and when the sound goes out and comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "replays/replay_seeker.h"
#include "replays/script_fights.h"
#include "viewer/viewer_control.h"

namespace {

// Notes every audio call, one a line, as the audio log names them.
class AudioLog final : public platform::AudioDevice {
public:
    // One entry per call, in call order, so tests can compare whole sequences or only the first
    // entry.
    std::vector<std::string> calls;
    // A null effect name is logged as effect-stop, the entry a Faster press is expected to leave
    // when the sound goes out.
    void effect(const char* name, unsigned) override { calls.push_back(name ? "effect" : "effect-stop"); }
    void musicOpen(const std::string& file) override { calls.push_back("music-open " + file); }
    void musicPlay() override { calls.push_back("music-play"); }
    void musicStop() override { calls.push_back("music-stop"); }
    void musicClose() override { calls.push_back("music-close"); }
    // Reports stopped whatever was called; the tests read the call log, not this mode.
    TMPModes musicMode() const override { return mpStopped; }
};

// Each test gets a fresh seeker over one recorded replay and a control driving it. They start at
// frame 0, at x1 and playing, with the AudioLog as their audio.
class Viewer : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Game last;
        // The script fight is recorded once for the whole suite, since every test only reads the
        // replay.
        replay_ = new Replay(RecordScriptFight("vs-rounds-1", last));
    }
    static void TearDownTestSuite() { delete replay_; }

    void SetUp() override {
        // The moves test skips forward twice from the start and expects exactly twice kSkipFrames,
        // so the replay must be longer than that.
        ASSERT_GT(replay_->frames, 2 * ViewerControl::kSkipFrames);
        seeker_ = std::make_unique<ReplaySeeker>(*replay_);
        control_ = std::make_unique<ViewerControl>(*seeker_);
    }

    void Press(ViewerAction action, std::uint32_t ms = 0) { control_->Press(action, ms, audio_); }
    // Every tick in a batch reports the same held action and the same clock time, so a batch
    // models one unchanging moment of holding.
    void Tick(int ticks = 1, ViewerAction held = ViewerAction::None, std::uint32_t ms = 0) {
        for (int i = 0; i < ticks; ++i) control_->Tick(held, ms, audio_);
    }
    std::uint32_t Frame() const { return seeker_->Frame(); }

    static Replay* replay_;
    AudioLog audio_;
    std::unique_ptr<ReplaySeeker> seeker_;
    std::unique_ptr<ViewerControl> control_;
};

Replay* Viewer::replay_ = nullptr;

TEST_F(Viewer, EachSpeedPlaysItsShareOfAFrameATick) {
    struct Case {
        int slower;  // presses of Slower (negative: Faster) from x1
        const char* name;
        int ticks;
        std::uint32_t frames;
    };
    // The frame reached is speed times ticks, with the fraction carried between ticks. x1/4 over 9
    // ticks is 2.25, so frame 2; x1/2 over 9 is 4.5, so 4; x1/4 over 4 ticks reaches 1 only
    // because the quarters add up.
    const Case cases[] = {
        {2, "x1/4", 9, 2}, {1, "x1/2", 9, 4}, {0, "x1", 9, 9},
        {-1, "x2", 9, 18}, {-2, "x4", 9, 36}, {5, "x1/4", 4, 1},  // no slower than the slowest
        {-5, "x4", 1, 4},                                         // nor faster than the fastest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test, so SetUp runs again to start each case from frame 0 at x1.
        SetUp();
        for (int i = 0; i < c.slower; ++i) Press(ViewerAction::Slower);
        for (int i = 0; i < -c.slower; ++i) Press(ViewerAction::Faster);
        EXPECT_STREQ(control_->SpeedName(), c.name);
        Tick(c.ticks);
        EXPECT_EQ(Frame(), c.frames);
    }
}

TEST_F(Viewer, MovesStayWithinTheReplayAndPauseOnlyForSteps) {
    // Ten ticks at x1 reach frame 10, so a skip back of kSkipFrames clamps at 0.
    Tick(10);
    Press(ViewerAction::SkipBack);
    EXPECT_EQ(Frame(), 0u) << "five seconds back from frame 10 is the start";
    Press(ViewerAction::SkipForward);
    Press(ViewerAction::SkipForward);
    EXPECT_EQ(Frame(), 2 * ViewerControl::kSkipFrames);
    EXPECT_TRUE(control_->Playing()) << "a seek leaves play as it was";
    Press(ViewerAction::SkipBack);
    EXPECT_EQ(Frame(), ViewerControl::kSkipFrames);

    Press(ViewerAction::StepForward);
    EXPECT_FALSE(control_->Playing()) << "a step pauses first";
    EXPECT_EQ(Frame(), ViewerControl::kSkipFrames + 1);
    Tick(5);
    EXPECT_EQ(Frame(), ViewerControl::kSkipFrames + 1) << "paused, ticks play nothing";
    Press(ViewerAction::StepBack);
    Press(ViewerAction::StepBack);
    EXPECT_EQ(Frame(), ViewerControl::kSkipFrames - 1);

    Press(ViewerAction::Restart);
    EXPECT_EQ(Frame(), 0u);
    Press(ViewerAction::StepBack);
    EXPECT_EQ(Frame(), 0u) << "nothing before the start";

    for (int i = 0; i < 100; ++i) Press(ViewerAction::SkipForward);
    EXPECT_EQ(Frame(), seeker_->Frames()) << "nothing after the end";
    Press(ViewerAction::PlayPause);
    EXPECT_EQ(Frame(), 0u) << "play at the end starts again";
    EXPECT_TRUE(control_->Playing());
    for (int i = 0; i < 100; ++i) Press(ViewerAction::SkipForward);
    Tick();
    EXPECT_FALSE(control_->Playing()) << "play stops at the end";
    EXPECT_EQ(Frame(), seeker_->Frames());
    EXPECT_FALSE(control_->Left());
    Press(ViewerAction::Leave);
    EXPECT_TRUE(control_->Left());
}

// The press at 1000 ms steps once, to frame 1. Ticks held one ms short of 1000 + kRepeatAfterMs
// add nothing, while at exactly that time each of three ticks steps, reaching 4. A tick with
// nothing held ends the hold. StepBack pressed at 6000 goes from 4 to 3, and two repeats reach 1.
TEST_F(Viewer, AHeldStepRepeatsEveryTickAfterAWhile) {
    Press(ViewerAction::StepForward, 1000);
    EXPECT_EQ(Frame(), 1u);
    Tick(3, ViewerAction::StepForward, 1000 + ViewerControl::kRepeatAfterMs - 1);
    EXPECT_EQ(Frame(), 1u) << "not yet";
    Tick(3, ViewerAction::StepForward, 1000 + ViewerControl::kRepeatAfterMs);
    EXPECT_EQ(Frame(), 4u);
    Tick(1, ViewerAction::None, 5000);
    Tick(3, ViewerAction::StepForward, 5000);
    EXPECT_EQ(Frame(), 4u) << "let go, the repeat ends until the next press";

    Press(ViewerAction::StepBack, 6000);
    Tick(2, ViewerAction::StepBack, 6000 + ViewerControl::kRepeatAfterMs);
    EXPECT_EQ(Frame(), 1u);
    Tick(2, ViewerAction::StepForward, 7000);
    EXPECT_EQ(Frame(), 1u) << "the other step held repeats nothing it was not pressed for";
}

// Sound plays only at x1, playing: a move or another speed silences it, and
// play at x1 afterwards brings it back as straight play would have left it.
TEST_F(Viewer, SoundGoesOutWhenMovingAndComesBackAtNormalSpeed) {
    Tick();
    ASSERT_FALSE(audio_.calls.empty()) << "the first tick at x1 brings the replay's sound";
    EXPECT_TRUE(control_->Sounding());

    audio_.calls.clear();
    // Leaving x1 stops the music and then all effects, in that order, and makes no other call.
    Press(ViewerAction::Faster);
    EXPECT_EQ(audio_.calls, (std::vector<std::string>{"music-stop", "effect-stop"}));
    EXPECT_FALSE(control_->Sounding());
    audio_.calls.clear();
    Tick(30);
    EXPECT_TRUE(audio_.calls.empty()) << "x2 plays silent";

    Press(ViewerAction::Slower);
    // Back at x1, the next tick first stops the music, then makes at least one more call to set
    // the sound up for the current frame.
    Tick();
    EXPECT_TRUE(control_->Sounding());
    ASSERT_GE(audio_.calls.size(), 2u);
    EXPECT_EQ(audio_.calls[0], "music-stop") << "the sound is brought to where straight play leaves it";

    audio_.calls.clear();
    // A pause at x1 makes no audio call and leaves Sounding true. A step from the pause then
    // silences it, and PlayPause plus one tick bring the sound back.
    Press(ViewerAction::PlayPause);
    EXPECT_TRUE(audio_.calls.empty()) << "a pause holds the sound rather than stopping it";
    EXPECT_TRUE(control_->Sounding());
    Press(ViewerAction::StepForward);
    EXPECT_FALSE(control_->Sounding());
    Press(ViewerAction::PlayPause);
    Tick();
    EXPECT_TRUE(control_->Sounding());
}

}  // namespace
