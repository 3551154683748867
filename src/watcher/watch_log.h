#pragma once
#include <cstdint>
#include <vector>

#include "net/packet_format.h"
#include "net/rollback_session.h"
#include "net/seat_input.h"

// Both seats' confirmed inputs of a watched session, from its first frame, as
// the host's stretches bring them. Room for an hour's play is taken at once,
// so that taking a stretch allocates nothing in a real session.
class WatchLog {
public:
    explicit WatchLog(std::int64_t reservedFrames = kLogReservedFrames);

    // Takes the frames of `packet` it does not hold yet. False, taking nothing,
    // for a stretch that starts past the frames held, or one with an empty run:
    // what is held is always the session's frames from 0 without a gap.
    bool Take(const WatchPacket& packet);

    std::int64_t Frames() const { return std::int64_t(seats_.size() / 2); }
    bool InputsOf(std::int64_t frame, SeatInput& seat1, SeatInput& seat2) const;
    // What the host last said: the frame its players had reached, and its watchers.
    std::int64_t PlayersFrame() const { return playersFrame_; }
    int Watching() const { return watching_; }

private:
    std::vector<SeatInput> seats_;  // seat 1, then seat 2, of every frame
    std::int64_t playersFrame_ = 0;
    int watching_ = 0;
};
