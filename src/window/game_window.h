#pragma once
#include <memory>
#include <string>

#include "records/script.h"
#include "sdl/window.h"

// Opens the game's window as the options ask, its input read with `bindings`;
// null after one message on standard error.
std::unique_ptr<platform::Window> OpenGameWindow(const platform::WindowOptions& options,
                                                 const platform::Bindings& bindings);
// The same with the player's controls file, its faults on standard error.
std::unique_ptr<platform::Window> OpenGameWindow(const platform::WindowOptions& options);

// A window's input, frame by frame: the frames of --replay while they last, then
// what the live keyboard and joysticks report.
class WindowInput {
public:
    // False after one message on standard error when the replay cannot be read.
    bool Load(const std::string& replayFile);
    void Next(int frame, platform::Window& window, InputFrame& into);
    // The frames the replay covers; 0 without one.
    long long Frames() const { return replay_.frames; }

private:
    Script replay_;
    ScriptInput replayInput_{replay_};
};
