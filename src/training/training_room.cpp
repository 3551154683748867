/*
 * Tests whether the dummy's seat plays a take this frame; all five conditions must hold.
 */
#include "training/training.h"

bool DummyPlaysBack(const Game& game) {
    const TrainingState& training = game.Training;
    return game.Settings.Mode == kTraining && game.Screen.Stage == kStageFight && training.MenuOpen == 0 &&
           training.RecordSlot == 0 && training.Dummy == kDummyPlayback;
}
