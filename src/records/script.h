#pragma once
#include <bitset>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

// An input script: what the keyboard and the two joysticks report, frame by
// frame. One directive a line, '#' starts a comment:
//   N [KEY ...]          hold exactly these keys for N frames
//   joy ID X Y BUTTONS   joystick ID is present with this sample from now on
//   joy ID off           joystick ID is absent from now on

using KeySet = std::bitset<256>;

struct ScriptStep {
    int frames = 0;  // > 0: hold `keys` this many frames; 0: a joystick change
    KeySet keys;
    unsigned joyId = 0;
    bool joyPresent = false;
    JOYINFO joySample{};
};

struct Script {
    std::vector<ScriptStep> steps;
    long long frames = 0;  // frames covered by the holds
};

// A bad line; what() reads "NAME:LINE: what is wrong".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `name` is used in error messages only.
Script ParseScript(std::istream& in, const std::string& name);

// Key names of the script: A..Z, 0..9, LEFT RIGHT UP DOWN, NUM0..NUM9, or 0xNN.
std::optional<unsigned> KeyCode(std::string_view name);
std::string KeyName(unsigned code);

// What the devices report during one frame.
struct InputFrame {
    KeySet keys;
    bool joyPresent[2]{};
    JOYINFO joySample[2]{};
};

// The two kinds of line, as ParseScript reads them back.
void WriteHold(std::ostream& out, int frames, const KeySet& keys);
void WriteJoystick(std::ostream& out, unsigned id, bool present, const JOYINFO& sample);

// Plays a script frame by frame. Past its end no key is held and the
// joysticks keep what the script last said about them.
class ScriptInput {
public:
    explicit ScriptInput(const Script& script) : script_(script) {}
    // Advances to the next frame and writes what the devices report in it.
    void NextFrame(InputFrame& frame);

private:
    const Script& script_;
    std::size_t next_ = 0;
    int left_ = 0;  // frames still to run of the current hold
    InputFrame current_;
};

// Serves one frame's snapshot to the game's keyboard and joystick calls, so the
// game sees the same devices however often it asks within a frame.
class FrameInputDevice : public platform::InputDevice {
public:
    InputFrame frame;

    void keyboard(std::uint8_t keyState[256]) override;
    bool joystick(unsigned id, JOYINFO& sample) override;
};

// What `device` reports now, as one frame.
void ReadDevice(platform::InputDevice& device, InputFrame& frame);
