#pragma once
#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// The real audio device: WAV effects on one channel and MIDI music.
class MixerDevice : public AudioDevice {
public:
    // Holds the music and the effect where they are while the game is paused, and
    // lets them go on from there; the game's view of the player does not change.
    virtual void Hold(bool held) = 0;
};

// The mixer device reading its files from `dataDir`. Null (after one notice on
// standard error) when there is no audio device; the game then runs silent.
std::unique_ptr<MixerDevice> OpenMixerAudio(const std::string& dataDir);

}  // namespace platform
