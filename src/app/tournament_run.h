#pragma once
#include "app/options.h"

// kravolt --tournament: plays every ordered pair, prints the figures, and writes
// the JSON and the heat map when asked.
int RunTournamentCommand(const RunOptions& options);

// kravolt --headless --cpu-vs-cpu A B --seed S: one tournament fight, with the
// headless run's outputs.
int RunComputerFightCommand(const RunOptions& options);
