/*
 * Runs the tournament command: opens the JSON output before any fight is played, so a bad path
 * returns 2 at once, then times the whole tournament over TournamentMachines, prints the figures
 * and the speed, writes the JSON, and draws and saves the heat map only when a PNG path is given.
 * The result is 0 when everything asked for was written and 1 otherwise.
 */
#include "tournament/tournament_run.h"

#include <chrono>
#include <iostream>
#include <memory>

#include "platform/backend.h"
#include "records/output_file.h"
#include "tournament/tournament.h"
#include "tournament/tournament_report.h"

int RunTournamentCommand(const TournamentOptions& options) {
    OutputFile json;
    if (!json.Open(options.jsonFile)) return 2;

    const auto began = std::chrono::steady_clock::now();
    const Tournament t = RunTournament(options.seed, options.fightsPerPair, options.framesCap, TournamentMachines());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    PrintTournament(t, std::cout);
    std::cout << "played in " << seconds << " s, " << double(t.Fights.size()) / seconds << " fights a second\n";
    if (json.stream()) *json.stream() << TournamentJson(t).dump(2) << '\n';
    const bool written = json.Close();
    if (options.pngFile.empty()) return written ? 0 : 1;
    TCanvas heatMap;
    DrawHeatMap(t, heatMap);
    // Both the picture and the JSON must have been written for 0.
    return SaveScreenshotIfAsked(heatMap, options.pngFile) && written ? 0 : 1;
}
