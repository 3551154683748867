#pragma once
#include <cstdint>

namespace platform {

// A key pressed, or a pad input pressed or let go, as the controls screen reads
// them: one event each, in the order they came.
struct Press {
    enum Kind : std::uint8_t { Key, PadDown, PadUp };
    Kind kind = Key;
    int code = 0;          // a scancode, or a pad input (see bindings.h)
    int pad = -1;          // the joystick id (0, 1) of a pad input
    std::uint32_t ms = 0;  // when, in milliseconds on the window's clock
};

}  // namespace platform
