#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/canvas.h"
#include "platform/cursor.h"
#include "platform/press.h"
#include "sdl/bindings.h"

// The main window as the game's form resource made it; the backend shows it.
struct TForm {
    int Left = 0;
    int Top = 0;
    int Width = 805;
    int Height = 605;
    int ClientWidth = 797;
    int ClientHeight = 578;
    std::string Caption = "Kravolt_ProtoType2";
    TColor Color = clBtnFace;
    TCursor Cursor = crArrow;
};

namespace platform {

struct WindowOptions {
    int scale = 0;  // 0: the largest that fits the display the window opens on
    bool fullscreen = false;
    int fps = 60;           // the game's pace
    bool uncapped = false;  // no pace: frames as fast as the machine allows
};

// What the player last chose of the window: its scale out of full screen, and
// whether it is in full screen.
struct WindowChoice {
    int scale = 1;
    bool fullscreen = false;
    bool operator==(const WindowChoice&) const = default;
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
    // The caption of the window's frame, as a desktop's task list shows it.
    virtual void SetCaption(const std::string& caption) = 0;
    // True while the window is without the focus it had; a window that was never
    // focused has lost nothing.
    virtual bool Unfocused() const = 0;
    // Returns once a window event is waiting, or after `milliseconds`.
    virtual void AwaitEvent(int milliseconds) = 0;
    virtual InputDevice& Input() = 0;
    // The player's keys and pads the input is read with; the defaults until set.
    virtual void SetBindings(const Bindings& bindings) = 0;
    // The keys pressed and pad inputs pressed or let go in the last PumpEvents.
    virtual const std::vector<Press>& Presses() const = 0;
    // The window's clock, the one presses are timed on.
    virtual std::uint32_t Milliseconds() const = 0;
    // The SDL GUID of the gamepad on joystick id `id`; empty when there is none.
    virtual std::string PadGuid(int id) const = 0;
    // The scale and full screen as they are now; a resized window has snapped to a whole scale.
    virtual WindowChoice Chosen() const = 0;
};

}  // namespace platform
