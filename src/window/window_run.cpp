/*
 * Builds a window run's parts from its options and the saved window settings: the window, mixer,
 * clock and game. A frame is ReadInput, Present and EndFrame, and scale or full-screen changes the
 * player makes are saved back to the settings file.
 */
#include "window/window_run.h"

#include <iostream>

#include "game/frame_step.h"
#include "records/output_file.h"

// Only when a window was opened; a failed Start leaves window_ null.
WindowRun::~WindowRun() {
    if (window_) RememberWindow();
}

bool WindowRun::OpenWindow(const platform::Bindings& bindings) { return Start(OpenGameWindow(Display(), bindings)); }

bool WindowRun::OpenWindow() { return Start(OpenGameWindow(Display())); }

// A --scale of 0 means none was given, so the saved scale is used; full screen is on if either the
// command line or the settings ask for it.
platform::WindowOptions WindowRun::Display() {
    settings_ = LoadWindowSettingsForWindow();
    platform::WindowOptions display = options_.display;
    if (display.scale == 0) display.scale = settings_.scale;
    display.fullscreen = display.fullscreen || settings_.fullscreen;
    return display;
}

bool WindowRun::Start(std::unique_ptr<platform::Window> window) {
    window_ = std::move(window);
    if (!window_) return false;
    // shown_ starts as the opened window, so a run that opens with a command-line scale saves
    // nothing until the player changes something.
    shown_ = window_->Chosen();
    audio_ = platform::OpenMixerAudio(options_.dataDir);
    // An uncapped run gives the clock 0 fps, so frames are not paced.
    clock_.emplace(time_, options_.display.uncapped ? 0 : options_.display.fps);
    ::StartGame(*game_, devices());
    return true;
}

const InputFrame& WindowRun::ReadInput() {
    replay_.Next(frame_, *window_, input_.frame);
    return input_.frame;
}

bool WindowRun::EndFrame(bool ran) {
    RememberWindow();
    // With --exit-after 100, the run ends on the hundredth frame that ran, before counting it or
    // waiting; frames that did not run neither count nor end the run, but still wait.
    if (ran && frame_ == options_.exitAfter) return true;
    if (ran) ++frame_;
    clock_->WaitForNextFrame();
    return false;
}

// Only what the player changed goes to the file: a --scale or --fullscreen of
// this run stays this run's.
void WindowRun::RememberWindow() {
    const platform::WindowChoice now = window_->Chosen();
    if (now == shown_) return;
    // Fields are compared one by one: toggling full screen during a --scale 3 run saves only the
    // full-screen choice and keeps the file's scale.
    if (now.scale != shown_.scale) settings_.scale = now.scale;
    if (now.fullscreen != shown_.fullscreen) settings_.fullscreen = now.fullscreen;
    shown_ = now;
    std::string error;
    // A failed save is reported, and the run goes on.
    if (!SaveWindowSettings(settings_, error)) std::cerr << "kravolt: " << error << "\n";
}

void WindowRun::RestartGame() {
    // The old game is stopped first, then a new view is made; devices() reads view_, so the game
    // starts on the new view.
    StopGame();
    view_ = std::make_unique<View>();
    ::StartGame(*game_, devices());
}

void WindowRun::StopGame() { ::StopGame(devices()); }

bool WindowRun::SaveScreenshot(const TCanvas& shown) const {
    return SaveScreenshotIfAsked(shown, options_.screenshotFile);
}
