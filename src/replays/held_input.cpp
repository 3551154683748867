/*
 * Samples the keyboard and both joysticks into one HeldInput per seat, and HeldKeyboard reports
 * such a record back as an input device. Keys become bits by their seat index, the training room's
 * two keys go only into the first seat, and a pad's fields stay zero unless its read succeeds.
 */
#include "replays/held_input.h"

#include <algorithm>

#include "data/training_state.h"
#include "platform/seat_keys.h"

namespace {

// The game reads an axis only against its centre, 32768, and buttons only up to
// the eighth: clamping keeps every answer it gives.
std::uint16_t Axis(std::uint32_t value) { return std::uint16_t(std::min<std::uint32_t>(value, 65535)); }
// Any button mask above 0x100 collapses to 0x100.
std::uint16_t Buttons(std::uint32_t value) { return std::uint16_t(std::min<std::uint32_t>(value, 0x100)); }

struct RoomKey {
    int bit;
    std::uint8_t code;
};
constexpr RoomKey kRoomKeys[] = {{kMenuKeyBit, kMenuKey}, {kResetKeyBit, kResetKey}};

}  // namespace

HeldInputs ReadHeldInputs(platform::InputDevice& device) {
    std::uint8_t keyState[256];
    GetKeyboardState(device, keyState);
    HeldInputs held;
    for (unsigned s = 0; s < 2; ++s) {
        HeldInput& seat = held.Seats[s];
        for (int bit = 0; bit < kSeatKeyCount; ++bit)
            if (keyState[SeatKeyAt(kSeatKeys[s], bit)] & 0x80) seat.Keys |= std::uint16_t(1u << bit);
        if (s == 0)
            for (const RoomKey& key : kRoomKeys)
                if (keyState[key.code] & 0x80) seat.Keys |= std::uint16_t(1u << key.bit);
        JOYINFO pad{};
        if (joyGetPos(device, s, &pad) == JOYERR_NOERROR) {
            seat.PadPresent = 1;
            seat.PadX = Axis(pad.wXpos);
            seat.PadY = Axis(pad.wYpos);
            seat.PadButtons = Buttons(pad.wButtons);
        }
    }
    return held;
}

void HeldKeyboard::keyboard(std::uint8_t keyState[256]) {
    // Every key starts up, so only bits recorded as held read as pressed.
    std::fill(keyState, keyState + 256, std::uint8_t(0));
    for (int s = 0; s < 2; ++s)
        for (int bit = 0; bit < kSeatKeyCount; ++bit)
            if (held.Seats[s].Keys & (1u << bit)) keyState[SeatKeyAt(kSeatKeys[s], bit)] = 0x80;
    for (const RoomKey& key : kRoomKeys)
        if (held.Seats[0].Keys & (1u << key.bit)) keyState[key.code] = 0x80;
}

bool HeldKeyboard::joystick(unsigned id, JOYINFO& sample) {
    if (id > 1 || held.Seats[id].PadPresent == 0) return false;
    const HeldInput& seat = held.Seats[id];
    // The third field, the Z axis, is never recorded and reads as 0.
    sample = JOYINFO{seat.PadX, seat.PadY, 0, seat.PadButtons};
    return true;
}
