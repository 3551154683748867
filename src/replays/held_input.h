#pragma once
#include <cstdint>

#include "platform/backend.h"
#include "platform/system.h"

// What one seat holds in one frame, as much of the keyboard and its joystick as
// the game reads: the seat's eleven keys as bits (left, right, up, down, then
// its seven button keys) and its pad, if one is plugged in. The first seat also
// holds the training room's menu and reset keys, which belong to no seat.
struct HeldInput {
    std::uint16_t Keys = 0;
    std::uint8_t PadPresent = 0;
    std::uint16_t PadX = 0;
    std::uint16_t PadY = 0;
    std::uint16_t PadButtons = 0;  // 0x100: a button the game has no number for

    bool operator==(const HeldInput&) const = default;
};

constexpr int kMenuKeyBit = 11;
constexpr int kResetKeyBit = 12;

// Both seats in one frame.
struct HeldInputs {
    HeldInput Seats[2];

    bool operator==(const HeldInputs&) const = default;
};

// What `device` reports now, seat by seat: seat 1's keys and joystick 0, seat
// 2's keys and joystick 1.
HeldInputs ReadHeldInputs(platform::InputDevice& device);

// Reports held inputs back as the keyboard and joysticks they came from, so the
// game decodes them exactly as it did when they were recorded.
class HeldKeyboard : public platform::InputDevice {
public:
    HeldInputs held;

    void keyboard(std::uint8_t keyState[256]) override;
    bool joystick(unsigned id, JOYINFO& sample) override;
};
