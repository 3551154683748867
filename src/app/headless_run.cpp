#include "app/headless_run.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <memory>

#include "game/frame_step.h"
#include "platform/audio_recorder.h"
#include "records/output_file.h"
#include "records/state_json.h"
#include "tournament/tournament.h"
#include "window/guarded_frame.h"

int RunHeadless(const HeadlessOptions& options) {
    Script script;
    if (!LoadScript(options.scriptFile, script)) return 2;
    OutputFile dump, trace, audioLog;
    if (!dump.Open(options.dumpFile) || !trace.Open(options.traceFile) || !audioLog.Open(options.audioLogFile))
        return 2;

    int frame = 0;  // start-up runs as frame 0
    platform::AudioRecorder audio(frame, options.musicFrames, audioLog.stream());
    ScriptInput scriptInput(script);
    FrameInputDevice input;

    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    // Frames follow one another at once: the frame delay is not slept.
    const Devices devices(*view, input, audio, platform::NoClock());
    StartGame(*game, devices);
    const long long frames = options.frames > 0 ? options.frames : std::min<long long>(script.frames, INT_MAX);
    for (long long n = 1; n <= frames; ++n) {
        frame = int(n);
        scriptInput.NextFrame(input.frame);
        if (options.versus)
            RunVersusFrame(*game, devices, frame);
        else
            RunFrame(*game, devices, frame);
        if (trace.stream()) *trace.stream() << StateJson(*game, devices, frame).dump() << '\n';
    }

    if (dump.stream()) *dump.stream() << StateJson(*game, devices, frame).dump(2) << '\n';
    const bool saved = SaveScreenshotIfAsked(view->BackBuffer, options.screenshotFile);
    const bool written = dump.Close() & trace.Close() & audioLog.Close();  // each one, whatever the others did
    return saved && written ? 0 : 1;
}

int RunComputerFight(const HeadlessOptions& options) {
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
        if (outcome.Frames == 0 && fight->Play.Screen.Stage == kStageResultBanner)
            outcome = {fight->Play.Screen.Winner, fight->Frames};
        if (outcome.Frames != 0 && options.frames == 0) break;
    }
    frame = fight->Frames;
    if (outcome.Frames == 0) outcome.Frames = fight->Frames;

    if (dump.stream()) *dump.stream() << StateJson(fight->Play, devices, frame).dump(2) << '\n';
    if (dump.stream() != &std::cout)
        std::cout << "winner " << outcome.Winner << " after " << outcome.Frames << " frames\n";
    const bool saved = SaveScreenshotIfAsked(view->BackBuffer, options.screenshotFile);
    const bool written = dump.Close() & trace.Close() & audioLog.Close();  // each one, whatever the others did
    return saved && written ? 0 : 1;
}
