#pragma once
#include <cstdint>
#include <string>

// The operating-system calls the game makes, by the names it uses for them.
// Each reaches the device its frame was given (platform/backend.h), never one
// the program put somewhere for all frames to find.
namespace platform {
class InputDevice;
class AudioDevice;
class Clock;
}  // namespace platform

// Keyboard: 256 bytes, one per virtual-key code; top bit 0x80 = held.
bool GetKeyboardState(platform::InputDevice& input, std::uint8_t* keyState);

struct JOYINFO {
    std::uint32_t wXpos;
    std::uint32_t wYpos;
    std::uint32_t wZpos;
    std::uint32_t wButtons;
};
constexpr unsigned JOYERR_NOERROR = 0;
constexpr unsigned JOYERR_UNPLUGGED = 167;
// 0 with a valid sample; non-zero when joystick `id` (0 or 1) is absent.
unsigned joyGetPos(platform::InputDevice& input, unsigned id, JOYINFO* info);

constexpr unsigned SND_ASYNC = 0x0001;
constexpr unsigned SND_NODEFAULT = 0x0002;
constexpr unsigned SND_LOOP = 0x0008;
// Plays a WAV effect on the one effect channel; a null or empty name stops it.
bool sndPlaySoundA(platform::AudioDevice& audio, const char* name, unsigned flags);

void Sleep(platform::Clock& clock, unsigned milliseconds);

// The game's own pseudo-random source: the next number, 0..32767, from the
// generator's state, which it moves on. The game keeps that state in its value
// and starts it at 1, so every run draws the same numbers.
int Random(std::uint32_t& state);

enum TMPDeviceTypes { dtAutoSelect, dtSequencer };
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

// The MIDI music player: the piece it was given, played through the audio
// device of the frame that asks.
class TMediaPlayer {
public:
    TMPDeviceTypes DeviceType = dtAutoSelect;
    std::string FileName;

    void Open(platform::AudioDevice& audio);
    void Play(platform::AudioDevice& audio);
    void Stop(platform::AudioDevice& audio);
    void Close(platform::AudioDevice& audio);
    TMPModes Mode(const platform::AudioDevice& audio) const;
};
