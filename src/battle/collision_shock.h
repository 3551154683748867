#pragma once

#include "data/machine_data.h"
#include "data/player_state.h"
#include "platform/system.h"

// When the two machines' bodies touch: both are stunned, and by how they were
// moving their stuns grow and one or both are knocked apart. Returns whether
// they touched. The crash sounds on `audio`.
bool CollideMachines(PlayerState& p1, PlayerState& p2, const MachineData& m1, const MachineData& m2,
                     platform::AudioDevice& audio);
