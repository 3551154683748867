#pragma once
#include <cstdint>
#include <string>

#include "platform/system.h"

// The one seam between the game's system calls and the machine. The window
// backend and the headless twin each implement these; the game reaches them
// only through the devices its frame is given.
namespace platform {

class InputDevice {
public:
    virtual ~InputDevice() = default;
    virtual void keyboard(std::uint8_t keyState[256]) = 0;
    // True with a sample when joystick `id` is present.
    virtual bool joystick(unsigned id, JOYINFO& sample) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void effect(const char* name, unsigned flags) = 0;  // null name: stop
    virtual void musicOpen(const std::string& file) = 0;
    virtual void musicPlay() = 0;
    virtual void musicStop() = 0;
    virtual void musicClose() = 0;
    virtual TMPModes musicMode() const = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual void sleep(unsigned milliseconds) = 0;
};

// The sound of frames run unseen (a rollback's re-runs, a watcher catching
// up): nothing plays, and the music is read where the shown frames left it on
// `real`, so such a frame decides about the music as a shown one would.
class MutedAudio final : public AudioDevice {
public:
    explicit MutedAudio(const AudioDevice& real) : real_(real) {}
    void effect(const char*, unsigned) override {}
    void musicOpen(const std::string&) override {}
    void musicPlay() override {}
    void musicStop() override {}
    void musicClose() override {}
    TMPModes musicMode() const override { return real_.musicMode(); }

private:
    const AudioDevice& real_;
};

// The devices of a run that has none: no key held and no joystick plugged in;
// no sound, with a music player that is never ready; no sleeping. They keep no
// state, so every run may share them.
InputDevice& NoInput();
AudioDevice& NoAudio();
Clock& NoClock();

}  // namespace platform
