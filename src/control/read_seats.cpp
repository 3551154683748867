#include <bit>
#include <cstdint>

#include "control/computer_player.h"
#include "control/dummy_seat.h"
#include "control/read_seats.h"

namespace {

// The key combinations the keyboard knows. Any other mask keeps the last code:
// the guard key wins over a single weapon key, and most two-weapon chords do nothing.
struct MaskCode {
    std::uint8_t mask;
    std::int32_t button;
};

constexpr MaskCode kKeyMaskCodes[] = {
    {0, 0},  {1, 1},   {2, 4},   {3, 11}, {4, 7},  {5, 14},  {6, 29},  {8, 2},  {9, 1},  {10, 17}, {12, 20}, {16, 3},
    {17, 1}, {18, 22}, {20, 25}, {32, 5}, {33, 1}, {34, 27}, {36, 32}, {48, 0}, {64, 6}, {65, 1},  {66, 28}, {68, 34},
};

// Code of two buttons a < b (1-based), counted from 9 in the order of the pairs.
constexpr std::int32_t kPairCodes[8][8] = {
    {0, 9, 10, 11, 12, 13, 14, 15}, {0, 0, 16, 17, 18, 19, 20, 21}, {0, 0, 0, 22, 23, 24, 25, 26},
    {0, 0, 0, 0, 27, 28, 29, 30},   {0, 0, 0, 0, 0, 31, 32, 33},    {0, 0, 0, 0, 0, 0, 34, 35},
    {0, 0, 0, 0, 0, 0, 0, 36},      {0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr std::uint32_t kJoyCentre = 32768;

bool held(const std::uint8_t* keyState, std::uint8_t key) { return (keyState[key] & 0x80) != 0; }

void decodeKeys(InputState& input, const std::uint8_t* keyState, const SeatKeys& keys) {
    const bool left = held(keyState, keys.left);
    const bool right = held(keyState, keys.right);
    input.DirX = left && !right ? -1 : right && !left ? 1 : 0;

    const bool up = held(keyState, keys.up);
    const bool down = held(keyState, keys.down);
    input.DirY = up && !down ? 1 : down && !up ? 2 : 3;

    unsigned mask = 0;
    for (unsigned k = 0; k < 7; ++k)
        if (held(keyState, keys.buttons[k])) mask |= 1u << k;
    for (const MaskCode& entry : kKeyMaskCodes) {
        if (entry.mask == mask) {
            input.Button = entry.button;
            return;
        }
    }
}

}  // namespace

void ReadSeat(InputState& seat, platform::InputDevice& input, unsigned joystick, const std::uint8_t* keyState,
              const SeatKeys& keys) {
    // A joystick that answers takes its whole seat; the keys of that seat are ignored.
    JOYINFO sample{};
    if (joyGetPos(input, joystick, &sample) == JOYERR_NOERROR)
        ReadJoystick(seat, sample);
    else
        decodeKeys(seat, keyState, keys);
}

void ReadSeats(Game& game, platform::InputDevice& input) {
    std::uint8_t keyState[256];
    GetKeyboardState(input, keyState);
    if (game.Settings.Mode == kTraining) {
        ReadTrainingSeats(game, input, keyState);
        return;
    }
    Seat& p1 = game.Seats[0];
    Seat& p2 = game.Seats[1];
    ReadSeat(p1.Input, input, 0, keyState, kSeatKeys[0]);
    if (game.Settings.Mode == kVersus) {
        ReadSeat(p2.Input, input, 1, keyState, kSeatKeys[1]);
    } else if (game.Settings.Mode == kWarField && game.Screen.Stage == kStageFight) {
        StepComputerPlayer(game.Cpu, p2.Input, p2.Player, p1.Player, p2.Machine);
    }
}

void ReadJoystick(InputState& input, const JOYINFO& sample) {
    // No dead zone: the slightest tilt off centre counts.
    input.DirX = sample.wXpos > kJoyCentre ? 1 : sample.wXpos < kJoyCentre ? -1 : 0;
    input.DirY = sample.wYpos > kJoyCentre ? 2 : sample.wYpos < kJoyCentre ? 1 : 3;

    const std::uint32_t buttons = sample.wButtons;
    if (buttons > 0xFF) return;  // a button the game has no number for
    switch (std::popcount(buttons)) {
    case 0:
        input.Button = 0;
        break;
    case 1:
        input.Button = std::countr_zero(buttons) + 1;
        break;
    case 2: {
        const int a = std::countr_zero(buttons);
        const int b = 31 - std::countl_zero(buttons);
        input.Button = kPairCodes[a][b];
        break;
    }
    default:
        break;  // three or more buttons keep the last code
    }
}
