#pragma once
#include <cstdint>

#include "data/arms_data.h"
#include "data/arms_state.h"
#include "data/player_state.h"
#include "platform/system.h"

// When a shot leaves its weapon and how long it lives.

// Fires (or charges, or releases) the shot at column j of a weapon in slot
// `slot` (0..3) of its owner, following the weapon's fire mode. `trigger` is the
// owner's trigger counter for that slot. A shot that leaves sounds on `audio`.
void ArmsFire(Shot& shot, std::int32_t& trigger, const ArmsData& arms, PlayerState& owner, std::int32_t j,
              std::int32_t slot, platform::AudioDevice& audio);

// Ages an active shot by one frame through the steps of its programme, and
// frees it after its last step.
void AgeShot(Shot& shot, const ArmsData& arms, std::int32_t j);
