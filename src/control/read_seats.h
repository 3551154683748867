#pragma once
#include "data/game.h"
#include "platform/seat_keys.h"
#include "platform/system.h"

// Each seat's input for the frame: player 1 from its joystick or keys; player 2
// from its own in versus, from the computer opponent during a story's fight, as
// the dummy plays it in training. The keys and joysticks are those of `input`.
void ReadSeats(Game& game, platform::InputDevice& input);

// One seat's input from joystick `joystick` when it answers, else from `keys`
// in the keyboard's `keyState`.
void ReadSeat(InputState& seat, platform::InputDevice& input, unsigned joystick, const std::uint8_t* keyState,
              const SeatKeys& keys);

// A joystick sample as a seat's input.
void ReadJoystick(InputState& input, const JOYINFO& sample);
