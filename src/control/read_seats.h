#pragma once
#include "data/game.h"
#include "platform/system.h"

// Each seat's input for the frame: player 1 from its joystick or keys; player 2
// from its own in versus, from the computer opponent during a story's fight.
// The keys and joysticks are those of `input`.
void ReadSeats(Game& game, platform::InputDevice& input);

// A joystick sample as a seat's input.
void ReadJoystick(InputState& input, const JOYINFO& sample);
