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

// The devices of a run that has none: no key held and no joystick plugged in;
// no sound, with a music player that is never ready; no sleeping. They keep no
// state, so every run may share them.
InputDevice& NoInput();
AudioDevice& NoAudio();
Clock& NoClock();

}  // namespace platform
