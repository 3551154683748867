#pragma once
#include <cstdint>

#include "platform/backend.h"
#include "replays/replay_seeker.h"

// What the player asks of the replay viewer.
enum class ViewerAction : std::uint8_t {
    None,
    PlayPause,
    StepForward,  // one frame, pausing first; held, it repeats
    StepBack,
    SkipForward,  // five seconds
    SkipBack,
    Restart,
    Slower,
    Faster,
    Leave,
};

// The viewer's rules over a seeker, with no window: what each action does, how
// far a tick of the window's pace plays at each speed, and when the sound goes
// out and comes back. Sound plays only while playing at x1: every other speed,
// a step or a seek moves silently, and play at x1 afterwards brings the sound
// back to where straight play would have left it.
class ViewerControl {
public:
    // Speeds in quarters of a frame a tick: x1/4, x1/2, x1, x2, x4.
    static constexpr int kSpeeds = 5;
    static constexpr int kNormalSpeed = 2;
    // Five seconds of frames, for the skips.
    static constexpr std::uint32_t kSkipFrames = 5 * 60;
    // A held step waits this long, then steps every tick.
    static constexpr std::uint32_t kRepeatAfterMs = 350;

    // It starts playing at x1 from where `seeker` stands.
    explicit ViewerControl(ReplaySeeker& seeker) : seeker_(seeker) {}

    // An action pressed at `ms` (the window's clock); `audio` is silenced when the action moves silently.
    void Press(ViewerAction action, std::uint32_t ms, platform::AudioDevice& audio);
    // One tick of the window's pace: plays on at the speed, or repeats the step
    // action `held` down since it was pressed. Sounds on `audio` at x1.
    void Tick(ViewerAction held, std::uint32_t ms, platform::AudioDevice& audio);

    bool Playing() const { return playing_; }
    int Speed() const { return speed_; }
    // "x1/4" .. "x4".
    const char* SpeedName() const;
    bool Left() const { return left_; }
    // The sound the device plays is the replay's as of this frame: what holds
    // while paused is to be held, not stopped.
    bool Sounding() const { return sounding_; }

private:
    void Silence(platform::AudioDevice& audio);
    void Step(ViewerAction step, platform::AudioDevice& audio);
    void MoveTo(std::uint32_t frame, platform::AudioDevice& audio);

    ReplaySeeker& seeker_;
    bool playing_ = true;
    int speed_ = kNormalSpeed;
    int quarters_ = 0;  // of a frame, played at speeds below x1 and not yet a whole frame
    bool sounding_ = false;
    bool left_ = false;
    ViewerAction repeating_ = ViewerAction::None;
    std::uint32_t repeatAt_ = 0;
};
