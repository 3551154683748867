#pragma once
#include "data/game.h"
#include "platform/view.h"

// What each equipped weapon did in a fight, for the tools that measure the
// content: shots fired (a press that takes a shot record), hits, and the armour
// those hits took.
struct WeaponTally {
    std::int32_t Fired[2][4];
    std::int32_t Hits[2][4];
    std::int32_t Damage[2][4];
};

// How many frames the entrance with its "Ready?" and the result banner run.
constexpr std::int32_t kEntranceFrames = 25;
constexpr std::int32_t kResultBannerFrames = 60;

// One frame of a fight's three stages: the entrance with its "Ready?", the fight
// to the knock-out, and the result banner. True on the frame the banner has
// run its time: the fight is over, and where the game goes next is the
// screens' business. A tally, when given, counts what the weapons did.
bool StepFight(Game& game, const Devices& devices, WeaponTally* tally = nullptr);

// One frame of a fight that has no end: the entrance as any fight's, then fight
// frames in which a machine's fall is not counted, so the stage stays
// kStageFight. What a fallen machine becomes is the caller's rule.
void StepEndlessFight(Game& game, const Devices& devices, WeaponTally* tally);
