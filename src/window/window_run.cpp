#include "window/window_run.h"

#include "game/frame_step.h"
#include "records/output_file.h"

bool WindowRun::OpenWindow(const platform::Bindings& bindings) {
    return Start(OpenGameWindow(options_.display, bindings));
}

bool WindowRun::OpenWindow() { return Start(OpenGameWindow(options_.display)); }

bool WindowRun::Start(std::unique_ptr<platform::Window> window) {
    window_ = std::move(window);
    if (!window_) return false;
    audio_ = platform::OpenMixerAudio(options_.dataDir);
    clock_.emplace(time_, options_.display.uncapped ? 0 : options_.display.fps);
    ::StartGame(*game_, devices());
    return true;
}

const InputFrame& WindowRun::ReadInput() {
    replay_.Next(frame_, *window_, input_.frame);
    return input_.frame;
}

bool WindowRun::EndFrame(bool ran) {
    if (ran && frame_ == options_.exitAfter) return true;
    if (ran) ++frame_;
    clock_->WaitForNextFrame();
    return false;
}

void WindowRun::RestartGame() {
    StopGame();
    view_ = std::make_unique<View>();
    ::StartGame(*game_, devices());
}

void WindowRun::StopGame() { ::StopGame(devices()); }

bool WindowRun::SaveScreenshot(const TCanvas& shown) const {
    return SaveScreenshotIfAsked(shown, options_.screenshotFile);
}
