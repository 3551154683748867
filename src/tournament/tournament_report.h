#pragma once
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/canvas.h"
#include "tournament/tournament.h"

// The tournament's figures: the win-rate matrix (the first machine, on seat 1,
// against the second), each machine's overall rate against the others with a
// 95 % interval, each weapon's shots, hits and damage, the mean fight length,
// double knock-outs and draws by the cap.
void PrintTournament(const Tournament& t, std::ostream& out);

// All of it, and every fight with its pair, start, winner and length.
nlohmann::json TournamentJson(const Tournament& t);

// The matrix as a heat map with the machines' names.
void DrawHeatMap(const Tournament& t, TCanvas& canvas);
