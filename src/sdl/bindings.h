#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/actions.h"

// The player's bindings: which physical keys and pad inputs stand for each
// action of a seat. They are applied where the devices are read, so the game
// only ever sees its own key codes and joystick samples, and a recorded run
// plays alike whatever anyone's bindings are.
namespace platform {

// Physical keys are SDL scancodes (below 512): the key's place on the keyboard,
// whatever layout is set.
inline constexpr int kScancodes = 512;

// A pad input: a gamepad button by SDL's number, or a half of one of its axes.
inline constexpr int kPadAxisInputs = 100;
constexpr int PadAxisInput(int axis, bool positive) { return kPadAxisInputs + axis * 2 + (positive ? 1 : 0); }

using Inputs = std::vector<int>;

struct PadBindings {
    std::array<Inputs, kPadActions> actions;
    double deadZone = 0.25;  // of the stick's travel around its centre
    bool operator==(const PadBindings&) const = default;
};

struct Bindings {
    std::array<std::array<Inputs, kKeyActions>, 2> keys;
    PadBindings pad;  // any pad without bindings of its own
    // Pads by SDL GUID (32 hex digits).
    std::vector<std::pair<std::string, PadBindings>> pads;
    bool operator==(const Bindings&) const = default;

    const PadBindings& PadFor(std::string_view guid) const;
    // The pad's own bindings, made from those of any pad when it has none yet.
    PadBindings& OwnPad(const std::string& guid);
};

// Keys the window keeps for itself (the controls screen, the online line, full
// screen, leaving the screen); no action can have them.
bool WindowKey(int scancode);

// The keys and pad inputs every player starts with.
Bindings DefaultBindings();
PadBindings DefaultPadBindings();
std::array<Inputs, kKeyActions> DefaultKeys(int seat);

// Keys every laptop has for player 2, with player 1's keys clear of them.
std::array<Inputs, kKeyActions> LaptopKeys(int seat);

// The game's key state from the keyboard's state by scancode (`count` bytes,
// non-zero = held): a bound key reports its action's code and nothing else; a
// key of no action reports its own code unless an action owns that code.
void BoundKeyState(const std::uint8_t* held, int count, const Bindings& bindings, std::uint8_t keyState[256]);

// The training room's keys, which no binding takes away: the menu's code (0x1B)
// while Escape or a pad's Start is held, the reset's (0x08) while Backspace or a
// pad's Back is held. `padStart` and `padBack`: some pad holds that button.
void RoomKeyState(const std::uint8_t* held, int count, bool padStart, bool padBack, std::uint8_t keyState[256]);

// Where the first binding of `input` is (seat 0/1 and action), when it has one.
struct KeyUse {
    int seat = -1;
    int action = -1;
};
KeyUse FindKey(const Bindings& bindings, int scancode);

// Binds `input` alone to the action, taking it from any other action of the
// same kind (a seat's keys, or one pad's inputs); an action left without input
// takes the inputs that `action` had.
void BindKey(Bindings& bindings, int seat, int action, int scancode);
void BindPadInput(PadBindings& pad, int action, int input);

}  // namespace platform
