/*
 * Gives the game its operating-system calls, and the devices for a frame that must read, play and
 * wait for nothing. Each call forwards to the device the caller passes. The silent devices are
 * function-local statics, so each function always returns the same object. GetKeyboardState clears
 * the caller's 256 bytes before asking the device, so a device that marks nothing reports no key
 * held. Random keeps no state of its own: the caller holds it and passes it in on each call.
 */
#include <cstring>

#include "platform/backend.h"

namespace platform {
namespace {

class SilentInput final : public InputDevice {
public:
    // Leaves the buffer as given, so after GetKeyboardState's clearing every key reads as not
    // held.
    void keyboard(std::uint8_t[256]) override {}
    // Reporting the joystick absent makes joyGetPos answer JOYERR_UNPLUGGED for both ids.
    bool joystick(unsigned, JOYINFO&) override { return false; }
};

class SilentAudio final : public AudioDevice {
public:
    void effect(const char*, unsigned) override {}
    void musicOpen(const std::string&) override {}
    void musicPlay() override {}
    void musicStop() override {}
    void musicClose() override {}
    TMPModes musicMode() const override { return mpNotReady; }
};

class NoWait final : public Clock {
public:
    void sleep(unsigned) override {}
};

}  // namespace

InputDevice& NoInput() {
    static SilentInput input;
    return input;
}

AudioDevice& NoAudio() {
    static SilentAudio audio;
    return audio;
}

Clock& NoClock() {
    static NoWait clock;
    return clock;
}

}  // namespace platform

bool GetKeyboardState(platform::InputDevice& input, std::uint8_t* keyState) {
    // Cleared first because a device only marks the keys it holds, as FrameInputDevice does.
    std::memset(keyState, 0, 256);
    input.keyboard(keyState);
    return true;
}

unsigned joyGetPos(platform::InputDevice& input, unsigned id, JOYINFO* info) {
    // The device fills a local sample, so for an absent joystick the caller's *info keeps its old
    // contents.
    JOYINFO sample{};
    if (!input.joystick(id, sample)) return JOYERR_UNPLUGGED;
    *info = sample;
    return JOYERR_NOERROR;
}

bool sndPlaySoundA(platform::AudioDevice& audio, const char* name, unsigned flags) {
    // An empty name is handed on as null, so a device sees a single form of "stop".
    audio.effect(name && *name ? name : nullptr, flags);
    return true;
}

void Sleep(platform::Clock& clock, unsigned milliseconds) { clock.sleep(milliseconds); }

// The classic linear congruential generator of the C runtime the game was built with.
int Random(std::uint32_t& state) {
    // Unsigned arithmetic wraps modulo 2^32. Example: from state 1 the state becomes 2745024, and
    // 2745024 >> 16 = 41 is the first number.
    state = state * 214013u + 2531011u;
    // Keeps bits 16..30 only, which is why the result stays within 0..32767.
    return int((state >> 16) & 0x7FFF);
}

void TMediaPlayer::Open(platform::AudioDevice& audio) { audio.musicOpen(FileName); }

void TMediaPlayer::Play(platform::AudioDevice& audio) { audio.musicPlay(); }

void TMediaPlayer::Stop(platform::AudioDevice& audio) { audio.musicStop(); }

void TMediaPlayer::Close(platform::AudioDevice& audio) { audio.musicClose(); }

TMPModes TMediaPlayer::Mode(const platform::AudioDevice& audio) const { return audio.musicMode(); }
