/*
 * Builds a Replay as the fight plays. Start resets it and reserves room; Frame merges equal inputs
 * into runs and stores a checksum every 60 frames. Finish adds the last partial chunk's checksum,
 * settles the winner and ending, and hands the replay over.
 */
#include "replays/replay_recorder.h"

#include <utility>

#include "data/fnv_hash.h"

std::uint64_t GameChecksum(const Game& game) { return Fnv1a(&game, sizeof game); }

void ReplayRecorder::Start(const ReplayHeader& header) {
    replay_ = Replay{};
    replay_.header = header;
    // At worst every frame changes the inputs: about 2.6 MB for half an hour.
    replay_.inputs.reserve(kMaxReplayFrames);
    replay_.checksums.reserve(kMaxReplayFrames / kReplayChecksumFrames + 1);
    recording_ = true;
    full_ = false;
}

void ReplayRecorder::Frame(const HeldInputs& held, const Game& after) {
    if (!recording_) return;
    // Frames past the limit are dropped, not recorded; full_ makes Finish report Limit.
    if (replay_.frames == kMaxReplayFrames) {
        full_ = true;
        return;
    }
    // Equal inputs extend the last run, so 60 frames with nothing changed make one run.
    if (!replay_.inputs.empty() && replay_.inputs.back().held == held)
        ++replay_.inputs.back().frames;
    else
        replay_.inputs.push_back(InputRun{1, held});
    ++replay_.frames;
    if (replay_.frames % kReplayChecksumFrames == 0) replay_.checksums.push_back(GameChecksum(after));
}

Replay ReplayRecorder::Finish(const Game& last, std::int32_t winner, FightEnding ending) {
    recording_ = false;
    // The last chunk's checksum: that of the game where recording stopped.
    if (replay_.frames % kReplayChecksumFrames != 0) replay_.checksums.push_back(GameChecksum(last));
    // A fight cut by the limit never keeps a winner, even when a result was passed.
    replay_.winner = ending == FightEnding::Result && !full_ ? winner : 0;
    replay_.ending = full_ ? FightEnding::Limit : ending;
    // Leaves an empty Replay behind, so Frames() reads 0 until the next Start.
    return std::exchange(replay_, Replay{});
}
