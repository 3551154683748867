#include "window/windowed_run.h"

#include <chrono>
#include <memory>
#include <optional>

#include "window/attract.h"
#include "settings/controls_window.h"
#include "window/guarded_frame.h"
#include "window/frame_clock.h"
#include "window/game_window.h"
#include "records/output_file.h"
#include "records/script_recorder.h"
#include "game/frame_step.h"
#include "sdl/audio_mixer.h"

int RunWindowed(const WindowRunOptions& options) {
    WindowInput replay;
    if (!replay.Load(options.replayFile)) return 2;
    OutputFile record;
    if (!record.Open(options.recordFile)) return 2;

    ControlsFile controlsFile = LoadControlsForWindow();
    std::unique_ptr<platform::Window> window = OpenGameWindow(options.display, controlsFile.bindings);
    if (!window) return 1;
    std::optional<WindowControls> controls;
    controls.emplace(*window, std::move(controlsFile));
    std::unique_ptr<platform::MixerDevice> audio = platform::OpenMixerAudio(options.dataDir);
    FrameInputDevice input;
    SteadyTime time;
    FrameClock clock(time, options.display.uncapped ? 0 : options.display.fps);

    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    const Devices devices(*view, input, audio ? *audio : platform::NoAudio(), clock);
    StartGame(*game, devices);
    std::optional<ScriptRecorder> recorder;
    if (record.stream()) recorder.emplace(*record.stream());
    // Every window picks other pairs: the demo is no part of a run to be played again.
    std::optional<AttractMode> attract;
    if (options.attract) attract.emplace(std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    const View* shown = view.get();

    // While the window is without its focus no frame runs: the game, its timers and
    // its sound wait, and nothing is recorded, so a replay of the run matches it.
    bool paused = false;
    // Back from the controls screen, the game waits until the keys and buttons
    // that left it are let go, so that they do not act on the title.
    bool settling = false;
    for (int frame = 1; window->PumpEvents();) {
        if (paused != (options.pauseUnfocused && window->Unfocused())) {
            paused = !paused;
            if (audio) audio->Hold(paused);
            if (!paused) clock.Restart();
        }
        if (paused) {
            window->PresentPaused(shown->Surface);
            window->AwaitEvent(100);
            continue;
        }

        // The controls screen, like a pause, holds the game where it was.
        const bool live = frame > replay.Frames();
        const bool onTitle = live && game->Screen.Stage == kStageTitle && !(attract && attract->Showing());
        if (controls->Step(onTitle)) {
            LoopMusic(*game, devices);  // the held game's title music loops all the same
            settling = true;
            clock.WaitForNextFrame();
            continue;
        }

        replay.Next(frame, *window, input.frame);
        settling = settling && AnyInput(input.frame);
        if (settling) {
            LoopMusic(*game, devices);
            window->Present(view->Surface, game->Cursor);
            clock.WaitForNextFrame();
            continue;
        }
        const AttractFrame next = attract ? attract->Next(*game, input.frame, live) : AttractFrame::Game;
        if (next == AttractFrame::Demo) {
            attract->StepDemo(clock);
            LoopMusic(*game, devices);  // the held game's title music loops all the same
            shown = &attract->DemoView();
            window->Present(shown->Surface, attract->DemoGame().Cursor);
        } else {
            // Like a pause, a frame the game does not run leaves nothing to record.
            if (next == AttractFrame::Game) {
                if (recorder) recorder->Frame(input.frame);
                RunFrame(*game, devices, frame);
            } else {
                LoopMusic(*game, devices);  // the held game's title music loops all the same
            }
            shown = view.get();
            window->Present(view->Surface, game->Cursor);
        }
        if (frame == options.exitAfter) break;
        ++frame;
        clock.WaitForNextFrame();
    }

    const bool saved =
        SaveScreenshotIfAsked(controls->Shown() ? *controls->Shown() : shown->BackBuffer, options.screenshotFile);
    controls.reset();  // a window closed on the controls screen keeps what was changed there
    StopGame(devices);
    if (recorder) recorder->Finish();
    const bool written = record.Close();
    return saved && written ? 0 : 1;
}
