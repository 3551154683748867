#include <cstring>

#include "platform/backend.h"

namespace {

platform::InputDevice* g_input = nullptr;
platform::AudioDevice* g_audio = nullptr;
platform::Clock* g_clock = nullptr;

}  // namespace

namespace platform {

void install(InputDevice* input, AudioDevice* audio, Clock* clock) {
    g_input = input;
    g_audio = audio;
    g_clock = clock;
}

}  // namespace platform

bool GetKeyboardState(std::uint8_t* keyState) {
    std::memset(keyState, 0, 256);
    if (g_input) g_input->keyboard(keyState);
    return true;
}

unsigned joyGetPos(unsigned id, JOYINFO* info) {
    JOYINFO sample{};
    if (!g_input || !g_input->joystick(id, sample)) return JOYERR_UNPLUGGED;
    *info = sample;
    return JOYERR_NOERROR;
}

bool sndPlaySoundA(const char* name, unsigned flags) {
    if (g_audio) g_audio->effect(name && *name ? name : nullptr, flags);
    return true;
}

void Sleep(unsigned milliseconds) {
    if (g_clock) g_clock->sleep(milliseconds);
}

// The classic linear congruential generator of the C runtime the game was built with.
int Random(std::uint32_t& state) {
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}

void TMediaPlayer::Open() {
    if (g_audio) g_audio->musicOpen(FileName);
}

void TMediaPlayer::Play() {
    if (g_audio) g_audio->musicPlay();
}

void TMediaPlayer::Stop() {
    if (g_audio) g_audio->musicStop();
}

void TMediaPlayer::Close() {
    if (g_audio) g_audio->musicClose();
}

TMPModes TMediaPlayer::Mode() const { return g_audio ? g_audio->musicMode() : mpNotReady; }
