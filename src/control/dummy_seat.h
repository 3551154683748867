#pragma once
#include <cstdint>

#include "data/game.h"
#include "platform/system.h"

// The seats of a training frame from the keyboard's `keyState` and the
// joysticks of `input`: player 1 as always, the dummy by its mode, or player 1
// in the dummy's seat while a take is recorded; and the room's own keys. A
// computer dummy is left to the room's fight, which runs it only in the frames
// the fight runs, never behind the pause menu.
void ReadTrainingSeats(Game& game, platform::InputDevice& input, const std::uint8_t* keyState);
