/*
 * Runs the controls screen inside the window's frame loop. While the screen is open, Step hands it
 * the window's presses and clock and presents its drawing; while it is closed, Step watches the
 * title for F1 or a held pad Back. Open builds the screen from the file's bindings and the GUIDs
 * of the pads on joystick ids 0 and 1. Leave saves and applies the bindings only when they
 * changed, then drops the screen.
 */
#include "settings/controls_window.h"

#include <SDL.h>

#include <iostream>

#include "records/output_file.h"

namespace {

// How long, in milliseconds on the presses' clock, a pad's Back must stay down on the title before
// the screen opens.
constexpr std::uint32_t kOpenHold = 1000;

}  // namespace

// A window closed on the screen keeps what was changed there.
WindowControls::~WindowControls() {
    if (screen_) Leave();
}

bool WindowControls::Step(bool onTitle) {
    if (screen_) {
        for (const platform::Press& press : window_.Presses()) screen_->Handle(press);
        screen_->Tick(window_.Milliseconds());
        // Checked after every press and the tick, so a leaving press in this batch closes the
        // screen and Step returns false in the same frame.
        if (screen_->Left()) {
            Leave();
            return false;
        }
        window_.Present(screen_->Draw(), crArrow);
        return true;
    }

    // Presses after the one that opens the screen are the screen's.
    for (const platform::Press& press : window_.Presses()) {
        if (screen_) {
            screen_->Handle(press);
            continue;
        }
        // Back going down stamps its time and Back coming up clears it, so only an unbroken hold
        // counts.
        if (press.kind != platform::Press::Key && press.code == SDL_CONTROLLER_BUTTON_BACK)
            backDown_ = press.kind == platform::Press::PadDown ? std::optional(press.ms) : std::nullopt;
        if (press.kind == platform::Press::Key && press.code == SDL_SCANCODE_F1 && onTitle) Open();
    }
    // Checked after the loop, so a hold opens the screen even in a frame with no new press: Back
    // down at 5000 ms opens once the clock reads 6000 or more.
    if (!screen_ && onTitle && backDown_ && window_.Milliseconds() - *backDown_ >= kOpenHold) Open();
    if (!screen_) return false;
    window_.Present(screen_->Draw(), crArrow);
    return true;
}

void WindowControls::Open() {
    // The Back release is handled by the screen, not here, so a stale time would reopen the screen
    // as soon as it was left.
    backDown_.reset();
    screen_.emplace(file_.bindings, std::array{window_.PadGuid(0), window_.PadGuid(1)});
}

void WindowControls::Leave() {
    const platform::Bindings& chosen = screen_->Bindings();
    if (chosen != file_.bindings) {
        std::string error;
        // A failed write is only reported: the new bindings still take hold in the window for this
        // run.
        if (!WriteWholeFile(file_.path, ControlsText(chosen), error))
            std::cerr << "kravolt: " << error << "; the controls last until the game is closed\n";
        file_.bindings = chosen;
        window_.SetBindings(chosen);
    }
    screen_.reset();
}
