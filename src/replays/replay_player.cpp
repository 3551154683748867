/*
 * Plays a recorded fight back: the game is rebuilt from the header's opening, each input run is
 * fed to the keyboard frame by frame, and the game is compared with the stored checksums. The
 * Replay is held by reference, so it must outlive the player.
 */
#include "replays/replay_player.h"

#include "game/frame_step.h"
#include "replays/replay_recorder.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

void SetTheStage(const Devices& devices) {
    devices.BackBuffer.Brush.Color = clBlack;
    devices.BackBuffer.FillRect(kScreenRect);
    LoopEffect(devices.Audio, kBeatSound);
}

ReplayPlayer::ReplayPlayer(const Replay& replay) : replay_(replay) { Restart(); }

void ReplayPlayer::Restart() {
    game_ = StartOfFight(replay_.header.start);
    frame_ = 0;
    run_ = 0;
    runUsed_ = 0;
}

ReplayPlayer::Step ReplayPlayer::PlayFrame(const Devices& devices) {
    // The second test stops playback if the runs add up to fewer frames than `frames`, so it never
    // reads past the inputs.
    if (frame_ >= replay_.frames || run_ >= replay_.inputs.size()) return Step::End;
    const InputRun& run = replay_.inputs[run_];
    keyboard_.held = run.held;
    // runUsed_ counts the frames taken from the current run: with runs {3, A} and {2, B}, frames 1
    // to 3 hold A and frames 4 and 5 hold B.
    if (++runUsed_ >= run.frames) ++run_, runUsed_ = 0;
    StepFrame(game_, devices);
    ++frame_;
    // Every 60th frame, and the last, has its checksum.
    const std::size_t chunk = (frame_ - 1) / kReplayChecksumFrames;
    const bool checked = frame_ % kReplayChecksumFrames == 0 || frame_ == replay_.frames;
    if (checked && chunk < replay_.checksums.size() && replay_.checksums[chunk] != GameChecksum(game_))
        return Step::OutOfStep;
    return Step::Played;
}
