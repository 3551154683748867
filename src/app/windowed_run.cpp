#include "app/windowed_run.h"

#include <iostream>
#include <memory>
#include <optional>

#include "app/frame.h"
#include "app/frame_clock.h"
#include "app/run_files.h"
#include "app/script_recorder.h"
#include "platform/audio_mixer.h"
#include "shell/form.h"

namespace {

// What the live devices report now.
void SampleLive(platform::InputDevice& live, InputFrame& frame) {
    std::uint8_t keyState[256] = {};
    live.keyboard(keyState);
    for (unsigned code = 0; code < 256; ++code) frame.keys[code] = (keyState[code] & 0x80) != 0;
    for (unsigned id = 0; id < 2; ++id) frame.joyPresent[id] = live.joystick(id, frame.joySample[id]);
}

}  // namespace

int RunWindowed(const RunOptions& options) {
    Script replay;
    if (!options.replayFile.empty() && !LoadScript(options.replayFile, replay)) return 2;
    OutputFile record;
    if (!record.Open(options.recordFile)) return 2;

    // The window takes the form's shape from the form resource, before the game is built.
    const TForm shape;
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::Open(shape, options.window, error);
    if (!window) {
        std::cerr << "kravolt: cannot open the window: " << error << "\n";
        return 1;
    }
    std::unique_ptr<platform::MixerDevice> audio = platform::OpenMixerAudio(options.dataDir);
    ScriptInput replayInput(replay);
    FrameInputDevice input;
    SteadyTime time;
    FrameClock clock(time, options.window.uncapped ? 0 : options.window.fps);
    platform::install(&input, audio.get(), &clock);

    auto form = std::make_unique<TForm1>();
    std::optional<ScriptRecorder> recorder;
    if (record.stream()) recorder.emplace(*record.stream());

    // While the window is without its focus no frame runs: the game, its timers and
    // its sound wait, and nothing is recorded, so a replay of the run matches it.
    bool paused = false;
    for (int frame = 1; window->PumpEvents();) {
        if (paused != (options.pauseUnfocused && window->Unfocused())) {
            paused = !paused;
            if (audio) audio->Hold(paused);
            if (!paused) clock.Restart();
        }
        if (paused) {
            window->PresentPaused(form->Yang.Canvas);
            window->AwaitEvent(100);
            continue;
        }

        if (frame <= replay.frames)
            replayInput.NextFrame(input.frame);
        else
            SampleLive(window->Input(), input.frame);
        if (recorder) recorder->Frame(input.frame);
        RunFrame(*form, frame);
        window->Present(form->Yang.Canvas, form->Cursor);
        if (frame == options.exitAfter) break;
        ++frame;
        clock.WaitForNextFrame();
    }

    const bool saved = SaveScreenshotIfAsked(form->Ying.Canvas, options.screenshotFile);
    form->FormClose();
    if (recorder) recorder->Finish();
    platform::install(nullptr, nullptr, nullptr);
    return saved ? 0 : 1;
}
