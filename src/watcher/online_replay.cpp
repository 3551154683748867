/*
 * Replays an online session's confirmed frames on a game copy of its own and records each fight
 * into the replays library. Play sets both seats on a shared keyboard, runs one versus frame, and
 * then either waits for a fight to start or records the frame, finishing the recording at the
 * result banner. Close finishes an open recording as closed. Save reports a failed write on
 * standard error, and play goes on.
 */
#include "watcher/online_replay.h"

#include <iostream>

#include "replays/held_input.h"
#include "replays/replay_library.h"
#include "replays/replay_recorder.h"
#include "settings/replay_settings.h"
#include "window/guarded_frame.h"

// devices_ reads *view_ and keys_, which are declared before it and so are built first; with no
// audio and no clock, the replay runs silently and never waits.
OnlineReplay::OnlineReplay(const Game& start, const std::string (&seats)[2])
    : seats_{seats[0], seats[1]},
      folder_(ReplaysFolder()),
      keep_(LoadReplaySettingsForWindow().keep),
      game_(std::make_unique<Game>(start)),
      devices_(*view_, keys_, platform::NoAudio(), platform::NoClock()),
      recorder_(std::make_unique<ReplayRecorder>()) {}

OnlineReplay::~OnlineReplay() = default;

void OnlineReplay::Play(const SeatInput& seat1, const SeatInput& seat2) {
    keys_.Seats[0] = seat1;
    keys_.Seats[1] = seat2;
    // frames_ is counted before the frame runs, so error messages number frames from 1, and frames
    // outside any fight are counted too.
    RunVersusFrame(*game_, devices_, int(++frames_));
    if (!recorder_->Recording()) {
        // The frame that starts a fight only opens the recording: it returns before
        // recorder_->Frame, so that frame is not passed in as one.
        if (!IsStartOfFight(*game_)) return;
        recorder_->Start(FightHeader(*game_, ReplayKind::Online, seats_[0], seats_[1]));
        return;
    }
    recorder_->Frame(ReadHeldInputs(keys_), *game_);
    if (game_->Screen.Stage == kStageResultBanner)
        Save(recorder_->Finish(*game_, game_->Screen.Winner, FightEnding::Result));
}

void OnlineReplay::Close() {
    if (recorder_->Recording()) Save(recorder_->Finish(*game_, 0, FightEnding::Closed));
}

// An empty path from SaveToLibrary means the write failed, and `error` then holds the reason.
void OnlineReplay::Save(const Replay& replay) {
    std::string error;
    if (SaveToLibrary(folder_, replay, keep_, error).empty())
        std::cerr << "kravolt: " << error << "; the fight is not saved\n";
}
