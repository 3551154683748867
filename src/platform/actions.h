#pragma once
#include <cstdint>
#include <string_view>

// What each seat can do, and the game's own key codes and joystick buttons it
// is reported as, whatever the player bound it to.
namespace platform {

enum Action : int {
    kLeft,
    kRight,
    kUp,
    kDown,
    kGuard,
    kWeapon1,
    kWeapon2,
    kWeapon3,
    kWeapon4,
    kBoost,
    kTurn,
    kBoost2,  // a pad's button 8; the keyboard has no key for it
};
inline constexpr int kKeyActions = 11;  // the actions a seat's keys have
inline constexpr int kPadActions = 12;

inline constexpr std::string_view kActionNames[kPadActions] = {
    "left", "right", "up", "down", "guard", "weapon1", "weapon2", "weapon3", "weapon4", "boost", "turn", "boost2",
};

// The game's key code that each seat's action is reported as.
inline constexpr std::uint8_t kActionKeys[2][kKeyActions] = {
    // A D W S; V G H J K; B N
    {0x41, 0x44, 0x57, 0x53, 0x56, 0x47, 0x48, 0x4A, 0x4B, 0x42, 0x4E},
    // arrows; numeric keypad 1, 4, 5, 6, 7; 2, 3
    {0x25, 0x27, 0x26, 0x28, 0x61, 0x64, 0x65, 0x66, 0x67, 0x62, 0x63},
};

// The game's joystick button (1..8) of each pad action; 0 for the directions.
inline constexpr int kActionButtons[kPadActions] = {0, 0, 0, 0, 1, 2, 3, 5, 6, 4, 7, 8};

}  // namespace platform
