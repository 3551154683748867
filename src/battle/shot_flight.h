#pragma once
#include <cstdint>

#include "battle/box.h"
#include "data/arms_data.h"
#include "data/arms_state.h"
#include "data/machine_data.h"
#include "data/player_state.h"
#include "platform/system.h"

// How an active shot moves each frame and what it does to the machine it meets.

// Moves the shot at column j by the movement of its current step. A strike
// draws its row from the game's random source, `random`.
void ArmsMove(Shot& shot, const ArmsData& arms, const PlayerState& owner, const PlayerState& target,
              const MachineData& targetMachine, std::int32_t j, std::uint32_t& random);

// The box an armed shot hurts with; attached shots reach over the target's whole height.
Box ShotBox(const Shot& shot, const ArmsData& arms, const PlayerState& owner, const MachineData& targetMachine,
            std::int32_t j);

// Whether a shot can hurt this frame: in flight, launched, and at a step that hits.
bool ShotArmed(const Shot& shot, const ArmsData& arms, std::int32_t j);
// The box of a machine's body that shots hit.
Box ShotTargetBox(const PlayerState& target, const MachineData& targetMachine);

// Tests an armed shot against the target: a hit stuns, knocks and damages it,
// and sounds on `audio`. True when it hit.
bool ArmsHit(Shot& shot, const ArmsData& arms, const PlayerState& owner, PlayerState& target,
             const MachineData& targetMachine, std::int32_t j, platform::AudioDevice& audio);
