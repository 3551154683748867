#include "platform/audio_mixer.h"

namespace platform {

// Placeholder until the mixer backend lands: the window runs silent.
std::unique_ptr<AudioDevice> OpenMixerAudio(const std::string&) { return nullptr; }

}  // namespace platform
