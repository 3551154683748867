#pragma once
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/canvas.h"
#include "platform/controls.h"

namespace platform {

struct WindowOptions {
    int scale = 1;
    bool fullscreen = false;
    int fps = 60;           // the game's pace
    bool uncapped = false;  // no pace: frames as fast as the machine allows
};

// The game's window on a real display, with the live keyboard and joysticks.
class Window {
public:
    virtual ~Window() = default;

    // Opens the window for `form` (caption, client size). Null with `error` set
    // when there is no display.
    static std::unique_ptr<Window> Open(const TForm& form, const WindowOptions& options, std::string& error);

    // Handles pending window events; false once the user has closed the window.
    virtual bool PumpEvents() = 0;
    // Shows the visible surface with the form's mouse pointer. It waits for the
    // display's refresh, against tearing, only where that keeps the pace: on a
    // display that refreshes at least `fps` times a second.
    virtual void Present(const TCanvas& surface, TCursor cursor) = 0;
    // Shows the surface dimmed with "Paused" over it, and the mouse pointer.
    virtual void PresentPaused(const TCanvas& surface) = 0;
    // A line laid over what the window shows, not on the game's surfaces (empty:
    // none); F10 shows and hides it.
    virtual void SetOverlay(const std::string& line) = 0;
    // True while the window is without the focus it had; a window that was never
    // focused has lost nothing.
    virtual bool Unfocused() const = 0;
    // Returns once a window event is waiting, or after `milliseconds`.
    virtual void AwaitEvent(int milliseconds) = 0;
    virtual InputDevice& Input() = 0;
};

}  // namespace platform
