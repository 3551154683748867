/*
 * Runs the two modes that set computer players against each other without a window.
 * RunTournamentCommand times a whole tournament, prints its table and speed, and writes JSON and a
 * heat-map image when asked. RunComputerFightCommand plays one fight frame by frame; it can trace
 * each frame's state, dump the last one, log audio and save a screenshot. Both return 2 when an
 * output cannot be opened before play starts, and 1 when a later save or close fails.
 */
#include "app/tournament_run.h"

#include <chrono>
#include <iostream>
#include <memory>

#include "app/run_files.h"
#include "app/state_json.h"
#include "app/tournament.h"
#include "app/tournament_report.h"
#include "platform/audio_recorder.h"
#include "platform/backend.h"

int RunTournamentCommand(const RunOptions& options) {
    OutputFile json;
    if (!json.Open(options.jsonFile)) return 2;

    const auto began = std::chrono::steady_clock::now();
    const Tournament t = RunTournament(options.seed, options.fightsPerPair, options.framesCap, TournamentMachines());
    // Only the tournament itself is timed. The rate is fights over seconds: 120 fights in 2.5 s
    // prints 48 fights a second.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    PrintTournament(t, std::cout);
    std::cout << "played in " << seconds << " s, " << double(t.Fights.size()) / seconds << " fights a second\n";
    if (json.stream()) *json.stream() << TournamentJson(t).dump(2) << '\n';
    const bool written = json.Close();
    // Without a PNG path no heat map is drawn, and the JSON result alone decides the code.
    if (options.pngFile.empty()) return written ? 0 : 1;
    TCanvas heatMap;
    DrawHeatMap(t, heatMap);
    return SaveScreenshotIfAsked(heatMap, options.pngFile) && written ? 0 : 1;
}

int RunComputerFightCommand(const RunOptions& options) {
    OutputFile dump, trace, audioLog;
    if (!dump.Open(options.dumpFile) || !trace.Open(options.traceFile) || !audioLog.Open(options.audioLogFile))
        return 2;
    int frame = 0;
    platform::AudioRecorder audio(frame, options.musicFrames, audioLog.stream());

    const int first = options.cpuVsCpu[0], second = options.cpuVsCpu[1];
    auto fight = std::make_unique<ComputerFight>();
    auto view = std::make_unique<View>();
    // The computer players read no device, and a fight's frames are not paced.
    const Devices devices(*view, platform::NoInput(), audio, platform::NoClock());
    StartComputerFight(*fight, devices, first, second, FightStartOf(options.seed));
    // To its decision, as the tournament plays it, unless --frames asks for a number of frames.
    FightOutcome outcome{kDrawByCap, 0};
    const int frames = options.frames > 0 ? options.frames : options.framesCap;
    for (frame = 1; frame <= frames; ++frame) {
        StepComputerFight(*fight, devices);
        if (trace.stream()) *trace.stream() << StateJson(fight->Play, devices, frame).dump() << '\n';
        // Only the first frame on the result banner records the outcome, taking the fight's own
        // frame count.
        if (outcome.Frames == 0 && fight->Play.Screen.Stage == kStageResultBanner)
            outcome = {fight->Play.Screen.Winner, fight->Frames};
        // When --frames is set the loop does not stop at the decision; it plays on to the asked
        // count.
        if (outcome.Frames != 0 && options.frames == 0) break;
    }
    // From here `frame` holds the fight's own count, which is used for the final dump.
    frame = fight->Frames;
    // A fight still undecided at the cap reports a draw after all the frames it played.
    if (outcome.Frames == 0) outcome.Frames = fight->Frames;

    if (dump.stream()) *dump.stream() << StateJson(fight->Play, devices, frame).dump(2) << '\n';
    // The summary line is left out when the dump goes to standard output, so that stream holds
    // only JSON.
    if (dump.stream() != &std::cout)
        std::cout << "winner " << outcome.Winner << " after " << outcome.Frames << " frames\n";
    const bool saved = SaveScreenshotIfAsked(view->BackBuffer, options.screenshotFile);
    const bool written = dump.Close() & trace.Close() & audioLog.Close();  // each one, whatever the others did
    return saved && written ? 0 : 1;
}
