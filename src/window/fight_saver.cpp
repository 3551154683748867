#include "window/fight_saver.h"

#include <iostream>
#include <utility>

#include "replays/replay_library.h"

namespace {

// A training fight has no result: it ends where the player leaves the room's
// fight for the select screen or the title, which gives the title's mode back.
bool InTrainingFight(const Game& game) {
    const StageCode stage = game.Screen.Stage;
    return game.Settings.Mode == kTraining &&
           (stage == kStageIntroduce || stage == kStageEntrance || stage == kStageFight);
}

}  // namespace

FightSaver::FightSaver(std::string folder, int keep) : folder_(std::move(folder)), keep_(keep) {}

void FightSaver::Begin(const Game& game) {
    if (recorder_->Recording() || !IsStartOfFight(game)) return;
    recorder_->Start(LocalFightHeader(game));
    training_ = game.Settings.Mode == kTraining;
}

void FightSaver::AfterFrame(const Game& game, const HeldInputs& held) {
    if (!recorder_->Recording()) {
        Begin(game);
        return;
    }
    recorder_->Frame(held, game);
    if (game.Screen.Stage == kStageResultBanner)
        Save(recorder_->Finish(game, game.Screen.Winner, FightEnding::Result));
    else if (training_ && !InTrainingFight(game))
        Save(recorder_->Finish(game, 0, FightEnding::Left));
}

void FightSaver::Close(const Game& game) {
    if (recorder_->Recording()) Save(recorder_->Finish(game, 0, FightEnding::Closed));
}

void FightSaver::Save(const Replay& replay) {
    std::string error;
    if (SaveToLibrary(folder_, replay, keep_, error).empty())
        std::cerr << "kravolt: " << error << "; the fight is not saved\n";
}
