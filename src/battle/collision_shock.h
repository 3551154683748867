#pragma once

#include "battle/box.h"

#include "data/machine_data.h"
#include "data/player_state.h"
#include "platform/system.h"

// The box of a machine's body that meets the other machine's.
Box CollisionBox(const PlayerState& p, const MachineData& m);

// When the two machines' bodies touch: both are stunned, and by how they were
// moving their stuns grow and one or both are knocked apart. Returns whether
// they touched. The crash sounds on `audio`.
bool CollideMachines(PlayerState& p1, PlayerState& p2, const MachineData& m1, const MachineData& m2,
                     platform::AudioDevice& audio);
