#pragma once
#include <cstdint>

// The decoded input of one seat for one frame.
struct InputState {
    std::int32_t Button;  // 0 none, 1..8 one button, 9..36 a pair
    std::int32_t DirX;    // -1 left, 0 none, +1 right
    std::int32_t DirY;    // 1 up, 2 down, 3 none
};
