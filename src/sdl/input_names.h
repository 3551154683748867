#pragma once
#include <optional>
#include <string>
#include <string_view>

// The names the controls file and screen give keys and pad inputs: SDL's own.
// Keys are named by their place on a US keyboard ("V", "Keypad 1", "Left"), so
// a file means the same keys whatever layout is set.
namespace platform {

std::string KeyName(int scancode);
std::optional<int> KeyFromName(std::string_view name);

// A gamepad button by SDL's name ("a", "dpleft", "leftshoulder"), a stick's
// half by its axis and sign ("leftx-", "righty+"), a trigger by its name
// ("lefttrigger").
std::string PadInputName(int input);
std::optional<int> PadInputFromName(std::string_view name);

}  // namespace platform
