#include <SDL.h>

#include <algorithm>

#include "sdl/bindings.h"
#include "sdl/keymap.h"

namespace platform {
namespace {

// One key for each action, in the order of the actions.
// clang-format off
constexpr SDL_Scancode kDefaultKeys[2][kKeyActions] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_V,
     SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_B, SDL_SCANCODE_N},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_1,
     SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3},
};

// Player 2 lays the keypad's shape on the letters right of the middle: guard,
// boost and turn on the bottom row (M , .), weapons 1 to 3 above them (J K L)
// and weapon 4 above J (U), as keypad 1 2 3 / 4 5 6 / 7. Player 1's J and K
// move up a row to T and Y, so each player's hand keeps to its own half.
constexpr SDL_Scancode kLaptopKeys[2][kKeyActions] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_V,
     SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_T, SDL_SCANCODE_Y, SDL_SCANCODE_B, SDL_SCANCODE_N},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_M,
     SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L, SDL_SCANCODE_U, SDL_SCANCODE_COMMA, SDL_SCANCODE_PERIOD},
};
// clang-format on

// A gamepad as the game has always read it: the stick or the d-pad moves, A X Y
// B and the shoulders are buttons 1 to 6, the triggers buttons 7 and 8.
const Inputs kDefaultPad[kPadActions] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadAxisInput(SDL_CONTROLLER_AXIS_LEFTX, false)},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadAxisInput(SDL_CONTROLLER_AXIS_LEFTX, true)},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadAxisInput(SDL_CONTROLLER_AXIS_LEFTY, false)},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadAxisInput(SDL_CONTROLLER_AXIS_LEFTY, true)},
    {SDL_CONTROLLER_BUTTON_A},
    {SDL_CONTROLLER_BUTTON_X},
    {SDL_CONTROLLER_BUTTON_Y},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {SDL_CONTROLLER_BUTTON_B},
    {PadAxisInput(SDL_CONTROLLER_AXIS_TRIGGERLEFT, true)},
    {PadAxisInput(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true)},
};

std::array<Inputs, kKeyActions> KeysOf(const SDL_Scancode (&table)[kKeyActions]) {
    std::array<Inputs, kKeyActions> keys;
    for (int a = 0; a < kKeyActions; ++a) keys[a] = {table[a]};
    return keys;
}

// Takes `input` from every action of `lists` but `action`; one left empty takes
// what `action` had.
template <std::size_t N>
void TakeFrom(std::array<Inputs, N>& lists, int action, int input, const Inputs& had) {
    for (int a = 0; a < int(N); ++a) {
        if (a == action) continue;
        Inputs& list = lists[a];
        if (std::erase(list, input) == 0 || !list.empty()) continue;
        for (int old : had)
            if (old != input) list.push_back(old);
    }
}

}  // namespace

const PadBindings& Bindings::PadFor(std::string_view guid) const {
    for (const auto& [id, bound] : pads)
        if (id == guid) return bound;
    return pad;
}

PadBindings& Bindings::OwnPad(const std::string& guid) {
    for (auto& [id, bound] : pads)
        if (id == guid) return bound;
    return pads.emplace_back(guid, pad).second;
}

bool WindowKey(int scancode) {
    return scancode == SDL_SCANCODE_F1 || scancode == SDL_SCANCODE_F10 || scancode == SDL_SCANCODE_F11 ||
           scancode == SDL_SCANCODE_ESCAPE;
}

PadBindings DefaultPadBindings() {
    PadBindings pad;
    std::copy(std::begin(kDefaultPad), std::end(kDefaultPad), pad.actions.begin());
    return pad;
}

std::array<Inputs, kKeyActions> DefaultKeys(int seat) { return KeysOf(kDefaultKeys[seat]); }
std::array<Inputs, kKeyActions> LaptopKeys(int seat) { return KeysOf(kLaptopKeys[seat]); }

Bindings DefaultBindings() {
    Bindings bindings;
    for (int seat = 0; seat < 2; ++seat) bindings.keys[seat] = DefaultKeys(seat);
    bindings.pad = DefaultPadBindings();
    return bindings;
}

void BoundKeyState(const std::uint8_t* held, int count, const Bindings& bindings, std::uint8_t keyState[256]) {
    std::uint8_t unbound[kScancodes] = {};
    std::copy_n(held, std::min(count, kScancodes), unbound);
    for (const auto& seat : bindings.keys)
        for (const Inputs& keys : seat)
            for (int key : keys) unbound[key] = 0;

    std::uint8_t others[256] = {};
    KeyStateFromScancodes(unbound, kScancodes, others);
    for (const auto& seat : kActionKeys)
        for (std::uint8_t code : seat) others[code] = 0;
    for (int code = 0; code < 256; ++code) keyState[code] |= others[code];

    for (int seat = 0; seat < 2; ++seat)
        for (int a = 0; a < kKeyActions; ++a)
            for (int key : bindings.keys[seat][a])
                if (key < count && held[key]) keyState[kActionKeys[seat][a]] |= 0x80;
}

void RoomKeyState(const std::uint8_t* held, int count, bool padStart, bool padBack, std::uint8_t keyState[256]) {
    const auto down = [&](SDL_Scancode key) { return key < count && held[key] != 0; };
    if (down(SDL_SCANCODE_ESCAPE) || padStart) keyState[0x1B] |= 0x80;
    if (down(SDL_SCANCODE_BACKSPACE) || padBack) keyState[0x08] |= 0x80;
}

KeyUse FindKey(const Bindings& bindings, int scancode) {
    for (int seat = 0; seat < 2; ++seat)
        for (int a = 0; a < kKeyActions; ++a)
            if (std::ranges::count(bindings.keys[seat][a], scancode)) return {seat, a};
    return {};
}

void BindKey(Bindings& bindings, int seat, int action, int scancode) {
    const Inputs had = bindings.keys[seat][action];
    // A key of the other seat goes over to this one; its action is left the keys this one had.
    const KeyUse other = FindKey(bindings, scancode);
    if (other.seat >= 0 && other.seat != seat) {
        Inputs& list = bindings.keys[other.seat][other.action];
        std::erase(list, scancode);
        if (list.empty()) list = had;
    }
    TakeFrom(bindings.keys[seat], action, scancode, had);
    bindings.keys[seat][action] = {scancode};
}

void BindPadInput(PadBindings& pad, int action, int input) {
    const Inputs had = pad.actions[action];
    TakeFrom(pad.actions, action, input, had);
    pad.actions[action] = {input};
}

}  // namespace platform
