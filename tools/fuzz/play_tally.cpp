#include "tools/fuzz/play_tally.h"

#include <algorithm>

void PlayTally::Frame(const Game& game, std::int32_t before) {
    ++frames;
    const std::int32_t after = game.Screen.Stage;
    if (after == before) return;
    const int mode = game.Settings.Mode == kVersus ? 1 : 0;
    if (before == kStageTitle && after == kStageSelect) ++titleConfirms[mode];
    if (before == kStageSelect && after == kStageTitle) ++backToTitle;
    if (before == kStageSelect && after == kStageIntroduce && mode == 0) storyWins_ = 0;
    if (after == kStageEntrance) ++fights[mode];
    if (before == kStageFight && after == kStageResultBanner) ++knockOuts[mode];
    if (before == kStageResultBanner && after == kStageIntroduce) {
        ++storyFightsWon;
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
    for (int m = 0; m < 2; ++m) {
        titleConfirms[m] += o.titleConfirms[m];
        fights[m] += o.fights[m];
        knockOuts[m] += o.knockOuts[m];
    }
    storyFightsWon += o.storyFightsWon;
    youLose += o.youLose;
    missionComplete += o.missionComplete;
    backToTitle += o.backToTitle;
    joystickChanges += o.joystickChanges;
    longestStory = std::max(longestStory, o.longestStory);
}

void PlayTally::Print(std::ostream& out) const {
    out << "frames " << frames << ", seeds " << seeds << "\n"
        << "  title confirmed: War_Field " << titleConfirms[0] << ", VS_Mode " << titleConfirms[1]
        << "; select screen back to the title " << backToTitle << "\n"
        << "  fights started: story " << fights[0] << ", versus " << fights[1] << "; decided: story " << knockOuts[0]
        << ", versus " << knockOuts[1] << "\n"
        << "  story fights won " << storyFightsWon << " (most in one story " << longestStory << "), \"You Lose...\" "
        << youLose << ", \"Mission Complete!!\" " << missionComplete << "\n"
        << "  joysticks plugged or unplugged " << joystickChanges << "\n";
}
