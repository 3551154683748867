#pragma once
#include <cstdint>

#include "data/arms_data.h"

// One shot: free, charging or in flight.
struct Shot {
    std::int32_t PosX;
    std::int32_t PosY;
    std::int32_t PosX2;
    std::int32_t PosY2;
    std::int32_t Dir;  // 1 flies right, 0 flies left
    std::int32_t Tick;
    std::uint8_t Active;
    std::uint8_t Visible;
    std::uint8_t Launched;
    std::int32_t Step;
    std::int32_t Row;
};

// The live shots of one equipped weapon, rank by rank.
struct ArmsState {
    Shot Grid[kArmsRanks][kArmsCols];
};

// Frees a shot where it is, for the next launch or press, which sets its
// position, step and row again.
inline void EndShot(Shot& shot) {
    shot.Tick = 0;
    shot.Active = 0;
    shot.Visible = 0;
    shot.Launched = 0;
    shot.Step = 0;
    shot.Row = 0;
}
