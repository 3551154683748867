/*
 * Plays the game in a window. It loads an optional input replay, opens an optional recording,
 * opens the window and the mixer, and installs the input, audio and clock as the platform's
 * devices. It then runs one frame per loop until the window closes or --exit-after is reached.
 * Each frame takes its input from the replay or the window, records it, steps the game, presents
 * it and waits for the clock. Afterwards it saves any screenshot, stops the game, ends the
 * recording and uninstalls the devices.
 */
#include "app/windowed_run.h"

#include <memory>
#include <optional>

#include "app/frame.h"
#include "app/frame_clock.h"
#include "app/game_window.h"
#include "app/run_files.h"
#include "app/script_recorder.h"
#include "game/frame_step.h"
#include "platform/audio_mixer.h"

int RunWindowed(const RunOptions& options) {
    WindowInput replay;
    // A failed replay load or recording open returns 2 before any window exists.
    if (!replay.Load(options.replayFile)) return 2;
    OutputFile record;
    if (!record.Open(options.recordFile)) return 2;

    std::unique_ptr<platform::Window> window = OpenGameWindow(options);
    if (!window) return 1;
    std::unique_ptr<platform::MixerDevice> audio = platform::OpenMixerAudio(options.dataDir);
    FrameInputDevice input;
    SteadyTime time;
    // Uncapped runs give the clock a rate of 0 instead of the configured fps.
    FrameClock clock(time, options.window.uncapped ? 0 : options.window.fps);
    platform::install(&input, audio.get(), &clock);

    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    StartGame(*game, *view);
    std::optional<ScriptRecorder> recorder;
    if (record.stream()) recorder.emplace(*record.stream());

    // While the window is without its focus no frame runs: the game, its timers and
    // its sound wait, and nothing is recorded, so a replay of the run matches it.
    bool paused = false;
    for (int frame = 1; window->PumpEvents();) {
        // Pausing is driven only by focus changes, and only with pauseUnfocused set.
        if (paused != (options.pauseUnfocused && window->Unfocused())) {
            paused = !paused;
            if (audio) audio->Hold(paused);
            if (!paused) clock.Restart();
        }
        if (paused) {
            window->PresentPaused(view->Surface);
            // While paused the loop waits up to 100 for an event, so it does not spin.
            window->AwaitEvent(100);
            continue;
        }

        replay.Next(frame, *window, input.frame);
        if (recorder) recorder->Frame(input.frame);
        RunFrame(*game, *view, frame);
        window->Present(view->Surface, game->Cursor);
        // The test comes before ++frame, so --exit-after N stops once frame N has run and been
        // shown.
        if (frame == options.exitAfter) break;
        ++frame;
        clock.WaitForNextFrame();
    }

    const bool saved = SaveScreenshotIfAsked(view->BackBuffer, options.screenshotFile);
    StopGame(*view);
    if (recorder) recorder->Finish();
    // Devices are uninstalled only after the game has stopped.
    platform::install(nullptr, nullptr, nullptr);
    return saved ? 0 : 1;
}
