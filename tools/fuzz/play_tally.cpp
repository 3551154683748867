/*
 * Counts how far random play got by watching stage changes frame by frame, then merges and prints
 * the counts. Frame compares the stage before each frame with the game's current stage, so it must
 * be called once per frame, in order. Two private values carry over between calls: whether the
 * training menu was open on the last frame, and the wins of the current story. Add sums the counts
 * and keeps the larger longest story; Print writes them as text.
 */
#include "tools/fuzz/play_tally.h"

#include <algorithm>

void PlayTally::Frame(const Game& game, std::int32_t before) {
    ++frames;
    const std::int32_t after = game.Screen.Stage;
    // Index 0 is story, meaning any mode other than versus or training; 1 is versus; 2 is
    // training. This matches the layout of the per-mode arrays.
    const int mode = game.Settings.Mode == kVersus ? 1 : game.Settings.Mode == kTraining ? 2 : 0;
    if (mode == 2 && after == kStageFight) {
        ++trainingFrames;
        // Counts only the frame the menu opens. Open, open, closed, open gives 2.
        if (game.Training.MenuOpen == 1 && !menuWasOpen_) ++trainingMenus;
    }
    menuWasOpen_ = game.Training.MenuOpen == 1;
    if (after == before) return;
    if (before == kStageTitle && after == kStageSelect) ++titleConfirms[mode];
    if (before == kStageSelect && after == kStageTitle) ++backToTitle;
    // Starting a new story from the select screen restarts its run of wins.
    if (before == kStageSelect && after == kStageIntroduce && mode == 0) storyWins_ = 0;
    if (after == kStageEntrance) ++fights[mode];
    // knockOuts has two entries, so training fights are left out.
    if (before == kStageFight && after == kStageResultBanner && mode < 2) ++knockOuts[mode];
    if (before == kStageResultBanner && after == kStageIntroduce) {
        ++storyFightsWon;
        // The pre-increment counts this win in the run, so a third straight win sets longestStory
        // to 3.
        longestStory = std::max(longestStory, ++storyWins_);
    }
    if (before == kStageResultBanner && after == kStageMissionComplete) {
        ++storyFightsWon;
        ++missionComplete;
        longestStory = std::max(longestStory, ++storyWins_);
    }
    if (before == kStageResultBanner && after == kStageYouLose) ++youLose;
}

void PlayTally::Add(const PlayTally& o) {
    frames += o.frames;
    seeds += o.seeds;
    for (int m = 0; m < 3; ++m) {
        titleConfirms[m] += o.titleConfirms[m];
        fights[m] += o.fights[m];
    }
    for (int m = 0; m < 2; ++m) knockOuts[m] += o.knockOuts[m];
    trainingFrames += o.trainingFrames;
    trainingMenus += o.trainingMenus;
    storyFightsWon += o.storyFightsWon;
    youLose += o.youLose;
    missionComplete += o.missionComplete;
    backToTitle += o.backToTitle;
    joystickChanges += o.joystickChanges;
    // Taking the maximum rather than the sum keeps this a one-story record.
    longestStory = std::max(longestStory, o.longestStory);
}

void PlayTally::Print(std::ostream& out) const {
    out << "frames " << frames << ", seeds " << seeds << "\n"
        << "  title confirmed: War_Field " << titleConfirms[0] << ", VS_Mode " << titleConfirms[1] << ", Training "
        << titleConfirms[2] << "; select screen back to the title " << backToTitle << "\n"
        << "  fights started: story " << fights[0] << ", versus " << fights[1] << ", training " << fights[2]
        << "; decided: story " << knockOuts[0] << ", versus " << knockOuts[1] << "\n"
        << "  training: " << trainingFrames << " frames in the room's fight, its menu opened " << trainingMenus
        << " times\n"
        << "  story fights won " << storyFightsWon << " (most in one story " << longestStory << "), \"You Lose...\" "
        << youLose << ", \"Mission Complete!!\" " << missionComplete << "\n"
        << "  joysticks plugged or unplugged " << joystickChanges << "\n";
}
