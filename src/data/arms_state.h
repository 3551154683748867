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
    std::uint8_t Padding{};  // spelled out and zero, so records hash alike everywhere
    std::int32_t Step;
    std::int32_t Row;
};

// The live shots of one equipped weapon, rank by rank.
struct ArmsState {
    Shot Grid[kArmsRanks][kArmsCols];
};

// A free shot as a fight starts it: nothing in flight, facing right.
inline void ResetShot(Shot& shot) {
    shot = Shot{};
    shot.Dir = 1;
}

// Frees a shot where it is: nothing reads its position until the next launch,
// which sets it again with the step, row and tick. The operations that end a
// shot differ in whether they also clear Row and Tick, so each says so itself.
inline void FreeShot(Shot& shot) {
    shot.Active = 0;
    shot.Visible = 0;
    shot.Launched = 0;
    shot.Step = 0;
}

// Ends a shot and clears its programme row and tick too.
inline void EndShot(Shot& shot) {
    FreeShot(shot);
    shot.Row = 0;
    shot.Tick = 0;
}
