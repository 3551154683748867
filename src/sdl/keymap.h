#pragma once
#include <cstdint>

namespace platform {

// Sets the held bit (0x80) of each virtual key whose key is held in `held`, the
// keyboard's state by scancode (`count` bytes, non-zero = held). Bytes of keys
// not held are left as they are.
void KeyStateFromScancodes(const std::uint8_t* held, int count, std::uint8_t keyState[256]);

}  // namespace platform
