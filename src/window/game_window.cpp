/*
 * Opens the game window with the given options and bindings, and gives each frame its input: the
 * frames of the loaded replay script first, then the live devices.
 */
#include "window/game_window.h"

#include <iostream>

#include "records/output_file.h"
#include "sdl/window.h"
#include "settings/controls_file.h"

std::unique_ptr<platform::Window> OpenGameWindow(const platform::WindowOptions& options,
                                                 const platform::Bindings& bindings) {
    // The window takes the form's shape from the form resource, before the game is built.
    const TForm shape;
    std::string error;
    // On failure, Open returns null and leaves the reason in `error`.
    std::unique_ptr<platform::Window> window = platform::Window::Open(shape, options, error);
    if (!window) {
        std::cerr << "kravolt: cannot open the window: " << error << "\n";
        // The null window is returned as it is; the caller checks it.
        return window;
    }
    window->SetBindings(bindings);
    return window;
}

std::unique_ptr<platform::Window> OpenGameWindow(const platform::WindowOptions& options) {
    return OpenGameWindow(options, LoadControlsForWindow().bindings);
}

// An empty file name means no replay, which counts as success.
bool WindowInput::Load(const std::string& replayFile) { return replayFile.empty() || LoadScript(replayFile, replay_); }

// Frames count from 1, so a 300-frame replay serves frames 1 to 300, and frame 301 onwards reads
// the window's devices.
void WindowInput::Next(int frame, platform::Window& window, InputFrame& into) {
    if (frame <= replay_.frames)
        replayInput_.NextFrame(into);
    else
        ReadDevice(window.Input(), into);
}
