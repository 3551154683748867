#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/game.h"
#include "platform/view.h"
#include "replays/held_input.h"
#include "replays/replay_file.h"

enum class MomentKind : std::uint8_t {
    FirstHit,  // the first frame either machine's armour drops
    KnockOut,  // the first frame a machine is destroyed, or the result banner shows
};

// A loaded replay that can be played forward with sound and moved about
// silently. Loading plays the whole replay once, silently, keeping a keyframe
// every kReplayChecksumFrames frames (the game value and the back buffer's pixels,
// run-length coded) and noting the fight's moments; a seek then re-runs at most
// one interval of frames from the keyframe before it, and single steps back are
// read from a ring of the states of recent frames, filled from a keyframe when
// a step back leaves it.
//
// The seeker owns the view it plays on. The replay must outlive it.
class ReplaySeeker {
public:
    struct Moment {
        std::uint32_t frame;
        MomentKind kind;
    };

    // Plays the whole replay once, silently, then stands at frame 0 (the
    // picture SetTheStage leaves). Loaded() is false when a checksum disagrees:
    // it plays up to that frame, OutOfStep(), and no further.
    explicit ReplaySeeker(const Replay& replay);
    ~ReplaySeeker();
    ReplaySeeker(const ReplaySeeker&) = delete;
    ReplaySeeker& operator=(const ReplaySeeker&) = delete;

    bool Loaded() const;
    // The frame whose checksum disagreed; 0 when Loaded().
    std::uint32_t OutOfStep() const;

    // Frames played: State() is the game after them.
    std::uint32_t Frame() const;
    // The last frame it can reach: the replay's frame count, or OutOfStep().
    std::uint32_t Frames() const;
    const Game& State() const;
    // The back buffer after Frame().
    const TCanvas& Picture() const;
    // The music player as the game left it after Frame(): the piece it holds.
    const TMediaPlayer& Music() const;
    // What both seats held in frame Frame(); nothing held at frame 0.
    const HeldInputs& Held() const;

    // One frame forward, sounding on `audio` (platform::NoAudio() to be
    // silent). False, and nothing played, at Frames(). Takes nothing from the
    // heap.
    bool Forward(platform::AudioDevice& audio);
    // To `frame` (at most Frames()), silently: a load and at most one interval
    // of frames re-run, or fewer frames forward from where it stands.
    void Seek(std::uint32_t frame);
    // One frame back, silently; nothing at frame 0.
    void Back();

    // Brings `audio` to what sounds after Frame() when it is played straight:
    // the music piece (the view's, open and playing, or stopped) and the
    // effect left looping. For resuming sound after moving silently.
    void ResumeSound(platform::AudioDevice& audio) const;

    // In frame order; a fight that no one hits has none.
    const std::vector<Moment>& Moments() const;

    // Memory held by the keyframes and the ring, in bytes.
    std::size_t KeyframeBytes() const;
    std::size_t RingBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
