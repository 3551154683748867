/*
 * Turns scancodes and pad input numbers into SDL's names and back, for the controls file and
 * screen. Pad numbers below kPadAxisInputs are buttons; above it each axis takes two numbers, even
 * for its negative half and odd for its positive. Stick halves are named with their sign, while
 * triggers are named bare and read back as their positive half.
 */
#include <SDL.h>

#include "sdl/bindings.h"
#include "sdl/input_names.h"

namespace platform {
namespace {

bool IsTrigger(int axis) { return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT; }

}  // namespace

std::string KeyName(int scancode) { return SDL_GetScancodeName(SDL_Scancode(scancode)); }

std::optional<int> KeyFromName(std::string_view name) {
    const SDL_Scancode code = SDL_GetScancodeFromName(std::string(name).c_str());
    if (code == SDL_SCANCODE_UNKNOWN || code >= kScancodes) return std::nullopt;
    return int(code);
}

std::string PadInputName(int input) {
    if (input < kPadAxisInputs) {
        const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(input));
        return name ? name : "?";
    }
    // Example: input 103 gives 3 past kPadAxisInputs, so axis 1 and, as 3 is odd, its positive
    // half.
    const int axis = (input - kPadAxisInputs) / 2;
    const bool positive = (input - kPadAxisInputs) % 2 == 1;
    const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(axis));
    if (!name) return "?";
    return IsTrigger(axis) ? name : std::string(name) + (positive ? "+" : "-");
}

std::optional<int> PadInputFromName(std::string_view name) {
    const std::string text(name);
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(text.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID) return int(button);
    const SDL_GameControllerAxis trigger = SDL_GameControllerGetAxisFromString(text.c_str());
    if (IsTrigger(trigger)) return PadAxisInput(trigger, true);
    // A stick half needs at least one character of axis name before its closing sign.
    if (text.size() < 2 || (text.back() != '+' && text.back() != '-')) return std::nullopt;
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(text.substr(0, text.size() - 1).c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID || IsTrigger(axis)) return std::nullopt;
    return PadAxisInput(axis, text.back() == '+');
}

}  // namespace platform
