#pragma once
#include <cstdint>

#include "data/game.h"
#include "replays/replay_file.h"

// FNV-1a 64 over the game value's bytes: equal games, equal checksums.
std::uint64_t GameChecksum(const Game& game);

// Records one fight frame by frame. All its room is taken when it starts, so a
// frame takes nothing from the heap. A fight longer than kMaxReplayFrames keeps
// its first half hour and ends there, marked Limit: playing it stops at the
// same place the recording did, which a truncated fight of any other kind would not.
class ReplayRecorder {
public:
    // Takes the header (its start from the game at the first frame of the introduction).
    void Start(const ReplayHeader& header);
    bool Recording() const { return recording_; }
    std::uint32_t Frames() const { return replay_.frames; }

    // One frame: the inputs both seats held in it and the game after it.
    void Frame(const HeldInputs& held, const Game& after);

    // The fight's end: the game after its last frame, the winner (0 unless the
    // fight was decided) and how it ended.
    Replay Finish(const Game& last, std::int32_t winner, FightEnding ending);

private:
    Replay replay_;
    bool recording_ = false;
    bool full_ = false;
};
