#include "app/headless_run.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "app/frame.h"
#include "app/run_files.h"
#include "app/state_json.h"
#include "game/frame_step.h"
#include "platform/audio_recorder.h"

int RunHeadless(const RunOptions& options) {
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
