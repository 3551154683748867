/*
 * Turns viewer actions and the passing of time into moves of a seeker over a replay's frames, at
 * one of five speeds. Press handles a single action; Tick runs each frame, repeating a held step
 * after a delay and advancing playback. Only normal speed plays through the audio device; other
 * speeds, steps and seeks advance silently, and Silence stops the sound, with sounding_ recording
 * whether it is on. Slow and fast speeds count quarter frames: each tick adds the speed's
 * quarters, and one frame runs per four.
 */
#include "viewer/viewer_control.h"

#include <algorithm>

namespace {

// Quarter frames added per tick for each speed: x1/4 runs one frame every four ticks, and x4 runs
// four frames a tick.
constexpr int kQuarters[ViewerControl::kSpeeds] = {1, 2, 4, 8, 16};
constexpr const char* kSpeedNames[ViewerControl::kSpeeds] = {"x1/4", "x1/2", "x1", "x2", "x4"};

}  // namespace

const char* ViewerControl::SpeedName() const { return kSpeedNames[speed_]; }

void ViewerControl::Press(ViewerAction action, std::uint32_t ms, platform::AudioDevice& audio) {
    const std::uint32_t frame = seeker_.Frame();
    switch (action) {
    case ViewerAction::PlayPause:
        // Play at the end starts again from the beginning.
        if (!playing_ && frame == seeker_.Frames()) MoveTo(0, audio);
        playing_ = !playing_;
        break;
    case ViewerAction::StepForward:
    case ViewerAction::StepBack:
        playing_ = false;
        Step(action, audio);
        // Once kRepeatAfterMs has passed, Tick steps again on every tick for as long as the same
        // action stays held.
        repeating_ = action;
        repeatAt_ = ms + kRepeatAfterMs;
        break;
    case ViewerAction::SkipForward:
        MoveTo(std::min(seeker_.Frames(), frame + kSkipFrames), audio);
        break;
    case ViewerAction::SkipBack:
        // Guards the unsigned subtraction, so a skip back near the start lands on frame 0.
        MoveTo(frame > kSkipFrames ? frame - kSkipFrames : 0, audio);
        break;
    case ViewerAction::Restart:
        MoveTo(0, audio);
        break;
    case ViewerAction::Slower:
    case ViewerAction::Faster:
        speed_ = std::clamp(speed_ + (action == ViewerAction::Faster ? 1 : -1), 0, kSpeeds - 1);
        // The quarter count starts afresh at the new speed.
        quarters_ = 0;
        // Only normal speed sounds, so any other speed silences at once.
        if (speed_ != kNormalSpeed) Silence(audio);
        break;
    case ViewerAction::Leave:
        Silence(audio);
        left_ = true;
        break;
    case ViewerAction::None:
        break;
    }
}

void ViewerControl::Tick(ViewerAction held, std::uint32_t ms, platform::AudioDevice& audio) {
    // Releasing the key, or holding a different one, stops the repeat.
    if (held != repeating_) repeating_ = ViewerAction::None;
    if (repeating_ != ViewerAction::None && !playing_ && ms >= repeatAt_) Step(repeating_, audio);
    if (!playing_) return;
    if (speed_ == kNormalSpeed) {
        // Sound resumes from the seeker's place once, on entering normal play.
        if (!sounding_) seeker_.ResumeSound(audio);
        sounding_ = true;
        // Playback stops when Forward returns false.
        if (!seeker_.Forward(audio)) playing_ = false;
        return;
    }
    // At x1/2, two quarters a tick, the ticks alternate between no frame and one frame.
    for (quarters_ += kQuarters[speed_]; quarters_ >= 4; quarters_ -= 4) {
        if (!seeker_.Forward(platform::NoAudio())) {
            playing_ = false;
            quarters_ = 0;
            return;
        }
    }
}

void ViewerControl::Silence(platform::AudioDevice& audio) {
    // Does nothing when already silent, so every step and seek can call it.
    if (!sounding_) return;
    audio.musicStop();
    audio.effect(nullptr, 0);
    sounding_ = false;
}

void ViewerControl::Step(ViewerAction step, platform::AudioDevice& audio) {
    Silence(audio);
    if (step == ViewerAction::StepBack)
        seeker_.Back();
    else
        seeker_.Forward(platform::NoAudio());
}

// Each seek silences first; the sound comes back only when Tick next plays at normal speed.
void ViewerControl::MoveTo(std::uint32_t frame, platform::AudioDevice& audio) {
    Silence(audio);
    seeker_.Seek(frame);
}
