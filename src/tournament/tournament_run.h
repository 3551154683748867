#pragma once
#include <cstdint>
#include <string>

struct TournamentOptions {
    std::uint64_t seed = 1;
    int framesCap = 3600;
    int fightsPerPair = 20;
    std::string jsonFile;
    std::string pngFile;
};

// kravolt --tournament: plays every ordered pair, prints the figures, and writes
// the JSON and the heat map when asked.
int RunTournamentCommand(const TournamentOptions& options);
