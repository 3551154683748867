#include <SDL_scancode.h>

#include "sdl/keymap.h"

namespace platform {
namespace {

// Runs of consecutive scancodes that map to consecutive virtual-key codes.
struct KeyRun {
    SDL_Scancode first;
    std::uint8_t vk;
    int count = 1;
};

static_assert(SDL_SCANCODE_Z == SDL_SCANCODE_A + 25 && SDL_SCANCODE_9 == SDL_SCANCODE_1 + 8);
static_assert(SDL_SCANCODE_KP_9 == SDL_SCANCODE_KP_1 + 8 && SDL_SCANCODE_F12 == SDL_SCANCODE_F1 + 11);

// Scancodes are physical keys: the keypad digits read as digits whether NumLock
// is on or off. Shift, Ctrl and Alt set both the generic and the left/right code.
// clang-format off
constexpr KeyRun kKeyMap[] = {
    {SDL_SCANCODE_A, 0x41, 26},
    {SDL_SCANCODE_1, 0x31, 9},
    {SDL_SCANCODE_0, 0x30},
    {SDL_SCANCODE_KP_1, 0x61, 9},
    {SDL_SCANCODE_KP_0, 0x60},
    {SDL_SCANCODE_F1, 0x70, 12},
    {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},
    {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_LSHIFT, 0x10},
    {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LCTRL, 0x11},
    {SDL_SCANCODE_RCTRL, 0x11},
    {SDL_SCANCODE_LALT, 0x12},
    {SDL_SCANCODE_RALT, 0x12},
    {SDL_SCANCODE_LSHIFT, 0xA0},
    {SDL_SCANCODE_RSHIFT, 0xA1},
    {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_RCTRL, 0xA3},
    {SDL_SCANCODE_LALT, 0xA4},
    {SDL_SCANCODE_RALT, 0xA5},
};
// clang-format on

}  // namespace

void KeyStateFromScancodes(const std::uint8_t* held, int count, std::uint8_t keyState[256]) {
    for (const KeyRun& run : kKeyMap)
        for (int i = 0; i < run.count; ++i) {
            const int scancode = run.first + i;
            if (scancode < count && held[scancode]) keyState[run.vk + i] |= 0x80;
        }
}

}  // namespace platform
