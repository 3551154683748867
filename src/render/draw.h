#pragma once
#include <cstdint>

#include "data/game.h"
#include "platform/canvas.h"

// The figures of a fight, drawn into the back buffer. Erased, a figure is drawn
// again in black, which covers it exactly.
enum Ink : std::uint8_t { kDraw = 0, kErase = 1 };

void DrawPlayer(TCanvas& c, Ink ink, const PlayerState& state, const MachineData& machine);
// Shot `shot` of column `j` of a weapon.
void DrawWeapon(TCanvas& c, std::int32_t j, Ink ink, const Shot& shot, const ArmsData& arms, const PlayerState& owner);

// The status panel over the fight: names, armour and energy bars, weapon lines.
void DrawStatusPanel(TCanvas& c, const Game& game);
// Blacks out the parts of the panel that change shape from frame to frame.
void EraseStatusPanel(TCanvas& c, const Game& game);

// Everything the last frame drew of the fight, drawn again in black.
void EraseLastFrame(TCanvas& c, const Game& game);

// Names in whatever font, pen and brush the caller has set: the same id is a
// large title on one screen and a small label on another. An id without a
// name writes nothing.
void DrawMachineName(TCanvas& c, int x, int y, std::int32_t id);
void DrawWeaponName(TCanvas& c, int x, int y, std::int32_t nameCode);
