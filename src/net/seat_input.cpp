/*
 * Reads this computer's seat into a SeatInput and plays two SeatInputs back as one shared keyboard
 * with two joysticks. Both directions go through the same seat key table, so a seat's bit always
 * stands for the same key code.
 */
#include "net/seat_input.h"

#include "platform/seat_keys.h"

namespace {

// A 16-bit axis keeps the pad's direction and centre exactly (the game reads 0, 32768 and 65535).
std::uint16_t Axis(std::uint32_t value) { return std::uint16_t(value > 65535 ? 65535 : value); }

}  // namespace

SeatInput ReadLocalSeat(platform::InputDevice& input) {
    std::uint8_t keyState[256];
    GetKeyboardState(input, keyState);
    SeatInput seat;
    // A bit is set when either seat's key for it is down, so the local player may use either
    // seat's keys.
    for (int bit = 0; bit < kSeatKeyCount; ++bit)
        for (const SeatKeys& keys : kSeatKeys)
            if (keyState[SeatKeyAt(keys, bit)] & 0x80) seat.Keys |= std::uint16_t(1u << bit);
    JOYINFO pad{};
    if (joyGetPos(input, 0, &pad) == JOYERR_NOERROR) {
        seat.PadPresent = 1;
        seat.PadButtons = std::uint8_t(pad.wButtons);
        seat.PadX = Axis(pad.wXpos);
        seat.PadY = Axis(pad.wYpos);
    }
    return seat;
}

void SharedKeyboard::keyboard(std::uint8_t keyState[256]) {
    for (int seat = 0; seat < 2; ++seat)
        for (int bit = 0; bit < kSeatKeyCount; ++bit)
            if (Seats[seat].Keys & (1u << bit)) keyState[SeatKeyAt(kSeatKeys[seat], bit)] = 0x80;
}

bool SharedKeyboard::joystick(unsigned id, JOYINFO& sample) {
    // Ids above 1 and seats without a pad report no joystick.
    if (id > 1 || Seats[id].PadPresent == 0) return false;
    // Fills X, Y, a zero Z and the buttons, in JOYINFO's field order.
    sample = JOYINFO{Seats[id].PadX, Seats[id].PadY, 0, Seats[id].PadButtons};
    return true;
}
