#pragma once
#include <memory>
#include <string>

#include "data/game.h"
#include "replays/held_input.h"
#include "replays/replay_recorder.h"

// Saves every fight a window plays at its keyboard, story, versus or training,
// into the replays folder: from the first frame of "It's Show Time!" to the
// result banner, to where the player left the training room, or to where the
// window closed.
class FightSaver {
public:
    // Into `folder`, keeping the newest `keep` of the game's unkept replays.
    FightSaver(std::string folder, int keep);

    // The game as the run starts it: a run that starts where a fight starts
    // (the training room from the command line) saves that fight too.
    void Begin(const Game& game);
    // After each frame the game ran, with what both seats held in it. Saving a
    // finished fight writes a file: it happens once, in the frame that shows the
    // result, and a failure is said in one line while the game plays on.
    void AfterFrame(const Game& game, const HeldInputs& held);
    // The run ends: a fight under way is saved as closed.
    void Close(const Game& game);

private:
    void Save(const Replay& replay);

    std::string folder_;
    int keep_;
    bool training_ = false;  // the fight being recorded is the training room's
    // Its room, taken at each fight's start, is far larger than a frame's stack.
    std::unique_ptr<ReplayRecorder> recorder_ = std::make_unique<ReplayRecorder>();
};
