#include "window/fight_saver.h"

#include <iostream>
#include <utility>

#include "replays/replay_library.h"

FightSaver::FightSaver(std::string folder, int keep) : folder_(std::move(folder)), keep_(keep) {}

void FightSaver::AfterFrame(const Game& game, const HeldInputs& held) {
    if (!recorder_->Recording()) {
        if (IsStartOfFight(game)) recorder_->Start(LocalFightHeader(game));
        return;
    }
    recorder_->Frame(held, game);
    if (game.Screen.Stage == kStageResultBanner) Save(recorder_->Finish(game, game.Screen.Winner, FightEnding::Result));
}

void FightSaver::Close(const Game& game) {
    if (recorder_->Recording()) Save(recorder_->Finish(game, 0, FightEnding::Closed));
}

void FightSaver::Save(const Replay& replay) {
    std::string error;
    if (SaveToLibrary(folder_, replay, keep_, error).empty())
        std::cerr << "kravolt: " << error << "; the fight is not saved\n";
}
