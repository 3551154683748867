#pragma once
#include "data/game.h"
#include "platform/view.h"

// The screens the frame runs, one for each stage: each takes the game and
// draws into the view's back buffer.
void RunTitle(Game& game, View& view);
void RunSelect(Game& game, View& view);
// The entrance, the fight and its result banner, then what follows the fight.
void RunFight(Game& game, View& view);
void RunIntroduction(Game& game, View& view);
// "You Lose..." or "Mission Complete!!", then the title.
void RunStoryEnd(Game& game, View& view);
