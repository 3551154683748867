#include "window/windowed_run.h"

#include <chrono>
#include <optional>

#include "game/frame_step.h"
#include "records/output_file.h"
#include "records/script_recorder.h"
#include "records/training_takes.h"
#include "replays/replay_library.h"
#include "screens/screens.h"
#include "settings/controls_window.h"
#include "settings/replay_settings.h"
#include "training/training.h"
#include "window/attract.h"
#include "window/fight_saver.h"
#include "window/guarded_frame.h"
#include "window/title_door.h"
#include "window/window_run.h"

namespace {

// While the window is without its focus no frame runs: the game, its timers and
// its sound wait, and nothing is recorded, so a replay of the run matches it.
// True while paused, after showing the held picture.
bool Paused(WindowRun& run, bool& paused, const View& shown, bool pauseUnfocused) {
    if (paused != (pauseUnfocused && run.window().Unfocused())) {
        paused = !paused;
        if (run.mixer()) run.mixer()->Hold(paused);
        if (!paused) run.clock().Restart();
    }
    if (paused) {
        run.window().PresentPaused(shown.Surface);
        run.window().AwaitEvent(100);
    }
    return paused;
}

}  // namespace

int RunWindowed(const WindowRunOptions& options, TimeSource& time, TitleDoor& online, TitleDoor& replays,
                bool openOnline) {
    WindowRun run(options, time);
    if (!run.LoadReplay()) return 2;
    OutputFile record;
    if (!record.Open(options.recordFile)) return 2;
    ControlsFile controlsFile = LoadControlsForWindow();
    if (!run.OpenWindow(controlsFile.bindings)) return 1;
    std::optional<WindowControls> controls;
    controls.emplace(run.window(), std::move(controlsFile));
    // The lobby's sessions start the game again on a new view: the devices are asked for each frame.
    Game& game = run.game();

    std::optional<ScriptRecorder> recorder;
    if (record.stream()) recorder.emplace(*record.stream());
    FightSaver fights(ReplaysFolder(), LoadReplaySettingsForWindow().keep);
    // Every window picks other pairs: the demo is no part of a run to be played again.
    std::optional<AttractMode> attract;
    if (options.attract) attract.emplace(std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    const View* shown = &run.view();
    if (options.training) {
        const TrainingStart& start = *options.training;
        StartTraining(game, run.devices(), start.own, start.dummy, start.options);
        fights.Begin(game);
    }
    // The title's Training row reaches the room too: takes are played and kept whichever way it was entered.
    const std::uint64_t now = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    TakePlayback playback(options.training ? options.training->playbackFile : "", TakesFolder(), std::uint32_t(now));
    TakeRecording takes(TakesFolder());

    bool paused = false;
    // Back from the controls, lobby or replays screen, the game waits until the
    // keys and buttons that left it are let go, so that they do not act on the title.
    bool settling = openOnline;
    // The door the run ended behind, on a picture of its own.
    TitleDoor* endedIn = openOnline && !online.Enter(run) ? &online : nullptr;
    shown = &run.view();  // a session in there starts the game again on a new view
    while (!endedIn && run.window().PumpEvents()) {
        if (Paused(run, paused, *shown, options.pauseUnfocused)) continue;
        // The controls screen, like a pause, holds the game where it was.
        const bool onTitle = run.Live() && game.Screen.Stage == kStageTitle && !(attract && attract->Showing());
        if (controls->Step(onTitle)) {
            LoopMusic(game, run.devices());  // the held game's title music loops all the same
            settling = true;
            run.EndFrame(false);
            continue;
        }
        const InputFrame& input = run.ReadInput();
        settling = settling && AnyInput(input);
        const AttractFrame next = settling  ? AttractFrame::Hold
                                  : attract ? attract->Next(game, input, run.Live())
                                            : AttractFrame::Game;
        if (next == AttractFrame::Demo) {
            attract->StepDemo(run.clock());
            LoopMusic(game, run.devices());  // the held game's title music loops all the same
            shown = &attract->DemoView();
            run.window().Present(shown->Surface, attract->DemoGame().Cursor);
        } else {
            // Like a pause, a frame the game does not run leaves nothing to record.
            if (next == AttractFrame::Game) {
                // The devices as they were: a --replay of the run plays the take into them again.
                if (recorder) recorder->Frame(input);
                takes.BeforeFrame(game, input);
                playback.BeforeFrame(game, run.input().frame);
                RunFrame(game, run.devices(), run.Frame());
                fights.AfterFrame(game, ReadHeldInputs(run.input()));
                takes.AfterFrame(game);
            } else {
                LoopMusic(game, run.devices());
            }
            if (!settling) shown = &run.view();
            run.Present();
        }
        if (run.EndFrame(!settling)) break;
        TitleDoor* door = next != AttractFrame::Game ? nullptr
                          : ChoseOnline(game)        ? &online
                          : ChoseReplays(game)       ? &replays
                                                     : nullptr;
        if (door) {
            if (!door->Enter(run)) endedIn = door;
            settling = true;
            shown = &run.view();  // as above
        }
    }

    const TCanvas* screen = controls->Shown() ? controls->Shown() : endedIn ? endedIn->Shown() : nullptr;
    const bool saved = run.SaveScreenshot(screen ? *screen : shown->BackBuffer);
    controls.reset();  // a window closed on the controls screen keeps what was changed there
    fights.Close(game);
    run.StopGame();
    if (recorder) recorder->Finish();
    const bool written = record.Close();
    return saved && written ? 0 : 1;
}
