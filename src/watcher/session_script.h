#pragma once
#include <cstdint>
#include <functional>
#include <ostream>

#include "net/rollback_session.h"
#include "net/seat_input.h"

// Both seats' inputs of a frame of a session (counted from 0), once both are known.
using SeatInputsOf = std::function<bool(std::int64_t frame, SeatInput& seat1, SeatInput& seat2)>;

// Writes the frames of a session's log, from its first to the last one both
// seats' inputs are known of, as a script: seat 1 on player 1's keys and
// joystick 1, seat 2 on player 2's and joystick 2. Played with
// `kravolt --headless --versus --script FILE` it runs the session's frames
// again, frame for frame. Returns the frames written.
long WriteSessionScript(const SeatInputsOf& inputsOf, std::ostream& out);
long WriteSessionScript(const RollbackSession& session, std::ostream& out);
