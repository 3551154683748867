#pragma once
#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// The real audio device: WAV effects on one channel and MIDI music, read from
// `dataDir`. Null (after one notice on standard error) when there is no audio
// device; the game then runs silent.
std::unique_ptr<AudioDevice> OpenMixerAudio(const std::string& dataDir);

}  // namespace platform
