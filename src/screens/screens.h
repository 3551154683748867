#pragma once
#include "data/game.h"
#include "platform/view.h"

// The screens the frame runs, one for each stage: each takes the game, draws
// into the back buffer of the frame's devices and plays through their audio.
void RunTitle(Game& game, const Devices& devices);
// The frame just run confirmed the title's online row: the window opens its lobby screen.
bool ChoseOnline(const Game& game);
// The frame just run confirmed the title's replays row: the window opens its replay browser.
bool ChoseReplays(const Game& game);
void RunSelect(Game& game, const Devices& devices);
// Back to the title with its music, both seats undecided, as the select screen's
// button 7 goes; from training the title's mode row gets its own mode back.
void LeaveForTitle(Game& game, const Devices& devices);
// Back to the select screen with its music, as versus goes after each fight.
void LeaveForSelect(Game& game, const Devices& devices);
// The entrance, the fight and its result banner, then what follows the fight.
void RunFight(Game& game, const Devices& devices);
void RunIntroduction(Game& game, const Devices& devices);
// "You Lose..." or "Mission Complete!!", then the title.
void RunStoryEnd(Game& game, const Devices& devices);
