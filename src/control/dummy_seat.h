#pragma once
#include <cstdint>

#include "data/game.h"
#include "platform/system.h"

// The seats of a training frame from the keyboard's `keyState` and the
// joysticks of `input`: player 1 as always, the dummy by its mode, or player 1
// in the dummy's seat while a take is recorded; and the room's own keys.
void ReadTrainingSeats(Game& game, platform::InputDevice& input, const std::uint8_t* keyState);
