#pragma once
#include <cstdint>

#include "battle/fight.h"
#include "data/game.h"

// What the readout compares a fight frame's end with: each seat as the frame
// found it.
struct SeatsBefore {
    std::int32_t Armor[2];
    std::int32_t RecoverTime[2];
    std::uint8_t Condition[2];
};

SeatsBefore TakeSeatsBefore(const Game& game);

// Puts the hits of the fight frame just run into `readout`: `tally` holds what
// each weapon did in that frame alone. A seat counts as hit when its armour
// fell, a weapon hit it, or it was stunned into the hit condition with neither
// (the machines' collision). True when either seat was hit.
bool ReadHits(HitReadout& readout, const SeatsBefore& before, const Game& game, const WeaponTally& tally);
