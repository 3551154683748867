/*
 * Plays a loaded replay in an open window until the player leaves or the run ends. Each pass pumps
 * events, feeds the presses to HeldStep and ViewerControl, ticks the control with the held step,
 * tells the mixer to hold while paused over sound, draws the strip and ends the frame. The game's
 * sound is silenced first, and afterwards the caption and the game's music are put back.
 * RunWatchWindow checks the file before any window opens, then saves the replay's last picture as
 * the screenshot.
 */
#include "viewer/watch_window.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "game/frame_step.h"
#include "replays/catalogue_digest.h"
#include "replays/replay_load.h"
#include "replays/replay_seeker.h"
#include "viewer/viewer_keys.h"
#include "viewer/viewer_run.h"
#include "viewer/viewer_screen.h"
#include "window/frame_clock.h"

namespace {

// The effect call gets no data and a length of zero.
void Silence(platform::AudioDevice& audio) {
    audio.musicStop();
    audio.effect(nullptr, 0);
}

// The game's music as its view holds it, as before the viewer took the speakers.
void GiveBackSound(WindowRun& run) {
    platform::AudioDevice& audio = run.audio();
    Silence(audio);
    // The device is closed before the view's music is opened. With no file name it stays closed,
    // and the music plays only when MusicOn is exactly 1.
    audio.musicClose();
    const TMediaPlayer& music = run.view().Music;
    if (music.FileName.empty()) return;
    audio.musicOpen(music.FileName);
    if (run.game().Settings.MusicOn == 1) audio.musicPlay();
}

}  // namespace

bool WatchInWindow(WindowRun& run, const std::string& path, const Replay& replay, TCanvas& last) {
    platform::Window& window = run.window();
    platform::AudioDevice& audio = run.audio();
    const std::string name = std::filesystem::path(path).filename().string();
    window.SetCaption("Kravolt - " + name);
    Silence(audio);

    const auto seeker = std::make_unique<ReplaySeeker>(replay);
    // A replay out of step or cut short still plays, up to where it stops; the strip gives the
    // same note.
    if (!seeker->Loaded())
        std::cerr << "kravolt: " << path << ": the replay went out of step at frame " << seeker->OutOfStep() << "\n";
    else if (replay.ending == FightEnding::Cut)
        std::cerr << "kravolt: " << path << " is cut short: it ends at frame " << replay.frames << "\n";
    ViewerControl control(*seeker);
    const auto screen = std::make_unique<ViewerScreen>();
    HeldStep held;
    bool runEnds = false;
    while (!control.Left()) {
        if (!window.PumpEvents()) {
            runEnds = true;
            break;
        }
        for (const platform::Press& press : window.Presses()) {
            held.See(press);
            control.Press(ViewerActionOf(press), press.ms, audio);
        }
        // A Leave in this batch stops the loop before any tick or drawing.
        if (control.Left()) break;
        control.Tick(held.Held(), window.Milliseconds(), audio);
        // A pause holds the sound where it is, to go on from there.
        if (run.mixer()) run.mixer()->Hold(!control.Playing() && control.Sounding());
        window.Present(screen->Draw(ReplayStrip(replay, *seeker, control)), crArrow);
        if (run.EndFrame(true)) {
            runEnds = true;
            break;
        }
    }
    // This is the seeker's picture, not the drawn canvas, so `last` holds no strip.
    std::copy_n(seeker->Picture().Pixels(), std::size_t(kScreenWidth) * kScreenHeight, last.Pixels());
    // The hold is let go before GiveBackSound, so the game's music is not held.
    if (run.mixer()) run.mixer()->Hold(false);
    window.SetCaption(TForm().Caption);
    GiveBackSound(run);
    // True only when the loop ended on Leave.
    return !runEnds;
}

int RunWatchWindow(const WindowRunOptions& options, const std::string& path) {
    std::string fault;
    const std::optional<Replay> replay = LoadReplayFile(path, fault);
    if (!replay) {
        std::cerr << "kravolt: " << fault << "\n";
        return 1;
    }
    // An empty mismatch means the header matches this build's version and catalogue.
    if (const std::string mismatch = ReplayMismatch(replay->header, GameVersion(), CatalogueDigest());
        !mismatch.empty()) {
        std::cerr << "kravolt: " << path << " " << mismatch << "\n";
        return 1;
    }
    SteadyTime time;
    WindowRun run(options, time);
    if (!run.OpenWindow()) return 1;
    const auto last = std::make_unique<TCanvas>();
    // The result is not used: the screenshot is saved whichever way the viewer ended.
    WatchInWindow(run, path, *replay, *last);
    run.StopGame();
    return run.SaveScreenshot(*last) ? 0 : 1;
}
