#pragma once
#include <cstdint>

// Virtual-key codes of one seat. The seven button keys are listed in the order
// of their weights in the held-keys mask: the n-th key adds 1 << n.
struct SeatKeys {
    std::uint8_t left;
    std::uint8_t right;
    std::uint8_t up;
    std::uint8_t down;
    std::uint8_t buttons[7];  // buttons 1, 4, 7, 2, 3, 5, 6
};

inline constexpr SeatKeys kSeatKeys[2] = {
    // A D W S; V B N G H J K
    {0x41, 0x44, 0x57, 0x53, {0x56, 0x42, 0x4E, 0x47, 0x48, 0x4A, 0x4B}},
    // arrows; numeric keypad 1..7
    {0x25, 0x27, 0x26, 0x28, {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67}},
};
