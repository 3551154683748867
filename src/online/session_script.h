#pragma once
#include <ostream>

#include "net/rollback_session.h"

// Writes the frames of a session's log, from its first to the last one both
// seats' inputs are known of, as a script: seat 1 on player 1's keys and
// joystick 1, seat 2 on player 2's and joystick 2. Played with
// `kravolt --headless --versus --script FILE` it runs the session's frames
// again, frame for frame. Returns the frames written.
long WriteSessionScript(const RollbackSession& session, std::ostream& out);
