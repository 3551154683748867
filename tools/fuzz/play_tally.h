#pragma once
#include <ostream>

#include "data/game.h"

// How far random play got: counted from the stage changes it caused.
struct PlayTally {
    long long frames = 0;
    long long seeds = 0;
    long long titleConfirms[3] = {};  // by mode: story, versus, training
    long long fights[3] = {};         // entrances, by mode
    long long knockOuts[2] = {};      // fights decided, by mode (a training fight never is)
    long long trainingFrames = 0;     // frames of the training room's fight, its menu included
    long long trainingMenus = 0;      // times its pause menu opened
    long long storyFightsWon = 0;
    long long youLose = 0;
    long long missionComplete = 0;
    long long backToTitle = 0;  // from the select screen
    long long joystickChanges = 0;
    int longestStory = 0;  // most story fights won in a row in one story

    // Called after every frame with the stage before and after it.
    void Frame(const Game& game, std::int32_t stageBefore);
    void Add(const PlayTally& other);
    void Print(std::ostream& out) const;

private:
    int storyWins_ = 0;
    bool menuWasOpen_ = false;
};
