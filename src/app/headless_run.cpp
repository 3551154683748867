#include "app/headless_run.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "app/frame.h"
#include "app/run_files.h"
#include "app/state_json.h"
#include "game/frame_step.h"
#include "platform/audio_recorder.h"

namespace {

// Frames follow one another at once: the frame delay is not slept.
class NoSleep : public platform::Clock {
public:
    void sleep(unsigned) override {}
};

}  // namespace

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
    NoSleep clock;
    platform::install(&input, &audio, &clock);

    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    StartGame(*game, *view);
    const long long frames = options.frames > 0 ? options.frames : std::min<long long>(script.frames, INT_MAX);
    for (long long n = 1; n <= frames; ++n) {
        frame = int(n);
        scriptInput.NextFrame(input.frame);
        if (options.versus)
            RunVersusFrame(*game, *view, frame);
        else
            RunFrame(*game, *view, frame);
        if (trace.stream()) *trace.stream() << StateJson(*game, *view, frame).dump() << '\n';
    }

    if (dump.stream()) *dump.stream() << StateJson(*game, *view, frame).dump(2) << '\n';
    const bool saved = SaveScreenshotIfAsked(view->BackBuffer, options.screenshotFile);
    platform::install(nullptr, nullptr, nullptr);
    const bool written = dump.Close() & trace.Close() & audioLog.Close();  // each one, whatever the others did
    return saved && written ? 0 : 1;
}
