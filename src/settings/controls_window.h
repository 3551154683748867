#pragma once
#include <cstdint>
#include <optional>

#include "sdl/window.h"
#include "settings/controls_file.h"
#include "settings/controls_screen.h"

// The controls screen in the window: opened from the title with F1, or with a
// pad's Back held a second; left, it saves the player's file when something
// changed and the window reads the input with the new bindings.
class WindowControls {
public:
    WindowControls(platform::Window& window, ControlsFile file) : window_(window), file_(std::move(file)) {}
    ~WindowControls();
    WindowControls(const WindowControls&) = delete;
    WindowControls& operator=(const WindowControls&) = delete;

    // Reads the presses of the window's last events. True while the screen is
    // open, shown in place of the game; `onTitle`: the game shows its title,
    // where the screen can be opened.
    bool Step(bool onTitle);
    // The screen as last shown while it is open; null when it is not.
    const TCanvas* Shown() const { return screen_ ? &screen_->Canvas() : nullptr; }

private:
    void Open();
    void Leave();

    platform::Window& window_;
    ControlsFile file_;
    std::optional<ControlsScreen> screen_;
    std::optional<std::uint32_t> backDown_;  // when a pad's Back went down
};
