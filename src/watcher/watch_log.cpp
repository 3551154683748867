/*
 * Keeps a watched session's inputs as two entries per frame, with no gaps. Take appends only the
 * frames past the end, and InputsOf reads them back by index.
 */
#include "watcher/watch_log.h"

#include <algorithm>

WatchLog::WatchLog(std::int64_t reservedFrames) { seats_.reserve(std::size_t(2 * reservedFrames)); }

bool WatchLog::Take(const WatchPacket& packet) {
    // First may equal Frames(), so a packet may start exactly where the log ends; any later start
    // would leave a gap.
    if (packet.First < 0 || packet.First > Frames() || packet.RunCount < 0 || packet.RunCount > WatchPacket::kMaxRuns)
        return false;
    // Every run is checked before anything is appended, so a refused packet leaves the log
    // unchanged.
    for (int r = 0; r < packet.RunCount; ++r)
        if (packet.Runs[r].Frames == 0) return false;
    std::int64_t frame = packet.First;
    for (int r = 0; r < packet.RunCount; ++r) {
        const WatchRun& run = packet.Runs[r];
        for (int n = 0; n < run.Frames; ++n, ++frame) {
            // With 100 frames held, a 10-frame run starting at 95 skips frames 95 to 99 and
            // appends frames 100 to 104.
            if (frame < Frames()) continue;  // sent again: the first copy stands
            seats_.push_back(run.Seats[0]);
            seats_.push_back(run.Seats[1]);
        }
    }
    // max stops an older packet from moving the players' frame back, while Watching takes the
    // latest packet's value.
    playersFrame_ = std::max(playersFrame_, packet.PlayersFrame);
    watching_ = packet.Watching;
    return true;
}

bool WatchLog::InputsOf(std::int64_t frame, SeatInput& seat1, SeatInput& seat2) const {
    if (frame < 0 || frame >= Frames()) return false;
    seat1 = seats_[std::size_t(2 * frame)];
    seat2 = seats_[std::size_t(2 * frame + 1)];
    return true;
}
