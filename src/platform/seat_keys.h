#pragma once
#include <cstdint>

#include "platform/actions.h"

// Virtual-key codes of one seat. The seven button keys are listed in the order
// of their weights in the held-keys mask: the n-th key adds 1 << n.
struct SeatKeys {
    std::uint8_t left;
    std::uint8_t right;
    std::uint8_t up;
    std::uint8_t down;
    std::uint8_t buttons[7];  // buttons 1, 4, 7, 2, 3, 5, 6
};

// The seat's codes are those the platform reports the seat's actions as.
constexpr SeatKeys SeatKeysOf(const std::uint8_t (&code)[platform::kKeyActions]) {
    using namespace platform;
    return {code[kLeft],
            code[kRight],
            code[kUp],
            code[kDown],
            {code[kGuard], code[kBoost], code[kTurn], code[kWeapon1], code[kWeapon2], code[kWeapon3], code[kWeapon4]}};
}

inline constexpr SeatKeys kSeatKeys[2] = {SeatKeysOf(platform::kActionKeys[0]), SeatKeysOf(platform::kActionKeys[1])};
static_assert(kSeatKeys[0].buttons[0] == 0x56 && kSeatKeys[1].buttons[6] == 0x67);

// The seat's keys as the bits of a held-keys word: left, right, up, down, then the seven buttons.
constexpr int kSeatKeyCount = 11;
constexpr std::uint8_t SeatKeyAt(const SeatKeys& keys, int bit) {
    switch (bit) {
    case 0:
        return keys.left;
    case 1:
        return keys.right;
    case 2:
        return keys.up;
    case 3:
        return keys.down;
    default:
        return keys.buttons[bit - 4];
    }
}
