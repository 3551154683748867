#pragma once
#include <cstdint>

#include "data/arms_data.h"
#include "data/game.h"
#include "data/input_state.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/system.h"

// The rules of the title, select, introduction and result screens, each of
// which a test can check on its own.

// Button 1 alone or held with one other button confirms a menu.
constexpr bool ConfirmsChoice(std::int32_t button) { return button == 1 || (button >= 9 && button <= 15); }

// One frame of player 1's directions on the title menu (cursor 0 mode, 1 music,
// 2 speed, 3 online, 4 replays, 5 training): left and right change the selected
// row's setting, then up and down move the selection.
constexpr std::int32_t kTitleOnlineRow = 3;
constexpr std::int32_t kTitleReplaysRow = 4;
constexpr std::int32_t kTitleTrainingRow = 5;
void StepTitleMenu(const InputState& input, std::int32_t& cursor, GameSettings& settings);
// The colour of the title glyphs and the chosen mode in a blink phase 0..9.
TColor TitleBlink(std::int32_t phase);

// One frame of an undecided player's directions on the roster.
void StepRosterCursor(const InputState& input, std::int32_t& side, std::int32_t& row);
// The catalogue id a roster cell equips while `button` is held (its secret
// variant for the variant's codes); 0 for a cell that is not on the roster.
std::int32_t RosterMachine(std::int32_t side, std::int32_t row, std::int32_t button);
// The ammunition a panel counts: unlimited weapons are left out.
std::int32_t AllAmmo(const ArmsData& w1, const ArmsData& w2, const ArmsData& w3, const ArmsData& w4);
// Every way off the select screen, and every end of a story, leaves both seats
// undecided and the roster cursors at their start.
void ResetChoices(Game& game);
// After a won story fight: the next opponent of player 1's ladder takes the
// second seat, or the story is complete, which stops the effect on `audio`.
void ClimbStoryLadder(Game& game, TCanvas& c, platform::AudioDevice& audio);
// The first story opponent for player 1's faction.
std::int32_t FirstStoryOpponent(std::int32_t faction);
// The opponents of a faction's story in the order they come; how many there are.
constexpr int kLongestStory = 7;
int StoryOpponents(std::int32_t faction, std::int32_t (&opponents)[kLongestStory]);

// How many frames the introduction shows before the fight's entrance.
constexpr std::int32_t kIntroduceFrames = 100;
// How many frames "You Lose..." or "Mission Complete!!" stands before the title.
constexpr std::int32_t kStoryEndFrames = 200;

// The introduction's fade colour in its frame `timer`.
TColor IntroduceFade(std::int32_t timer);
// "(Aps)", "(PetS)" or "(Third Force)"; null for a faction without a label.
const char* FactionLabel(std::int32_t faction);
