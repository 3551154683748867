#pragma once
#include <cstdint>

#include "platform/backend.h"

// What one seat holds in one frame, the way the shared keyboard and that
// seat's joystick would show it: the seat's eleven keys as bits (left, right,
// up, down, then its seven button keys) and its pad, if one is plugged in.
struct SeatInput {
    std::uint16_t Keys = 0;
    std::uint8_t PadPresent = 0;
    std::uint8_t PadButtons = 0;
    std::uint16_t PadX = 0;
    std::uint16_t PadY = 0;

    bool operator==(const SeatInput&) const = default;
};

// This computer's seat: either seat's keys of the local keyboard, and the first pad.
SeatInput ReadLocalSeat(platform::InputDevice& input);

// The input a frame sees: both seats as if they sat at one keyboard, each with
// its own joystick.
class SharedKeyboard : public platform::InputDevice {
public:
    SeatInput Seats[2];

    void keyboard(std::uint8_t keyState[256]) override;
    bool joystick(unsigned id, JOYINFO& sample) override;
};
