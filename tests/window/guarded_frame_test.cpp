/*
 * Checks that RunFrame reports an exception thrown by a device mid-frame on standard error, as
 * "kravolt: frame N: " followed by the exception's message, and that the next frame still runs.
 * FailingKeyboard throws while its flag is set and counts its reads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "game/frame_step.h"
#include "platform/backend.h"
#include "window/guarded_frame.h"

namespace {

// A keyboard that fails while `failing` is set, as a platform call may.
class FailingKeyboard : public platform::InputDevice {
public:
    bool failing = false;
    int reads = 0;

    void keyboard(std::uint8_t*) override {
        ++reads;
        if (failing) throw std::runtime_error("keyboard unplugged");
    }
    // Joystick polls return false and never throw, so the keyboard is the only device that can
    // fail.
    bool joystick(unsigned, JOYINFO&) override { return false; }
};

TEST(RunFrame, ReportsAnEscapingExceptionAndTheNextFrameRuns) {
    FailingKeyboard keyboard;
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    const Devices devices(*view, keyboard, platform::NoAudio(), platform::NoClock());
    StartGame(*game, devices);

    keyboard.failing = true;
    testing::internal::CaptureStderr();
    RunFrame(*game, devices, 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kravolt: frame 7: keyboard unplugged\n");

    keyboard.failing = false;
    testing::internal::CaptureStderr();
    RunFrame(*game, devices, 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Exactly two reads means one per RunFrame call and none from StartGame.
    EXPECT_EQ(keyboard.reads, 2);
}

}  // namespace
