#pragma once
#include <memory>
#include <optional>

#include "data/game.h"
#include "platform/view.h"
#include "records/script.h"
#include "sdl/audio_mixer.h"
#include "sdl/window.h"
#include "settings/window_settings.h"
#include "window/frame_clock.h"
#include "window/game_window.h"
#include "window/windowed_run.h"

// What every run in the window has: the window and its input (the --replay
// frames first), the mixer, the frame clock, and the game with its view. A run
// pumps events, reads a frame's input, shows a picture and waits for the next
// frame through it; what it does with the frame in between is its own.
class WindowRun {
public:
    // `time` is what the frame clock reads and waits on: the online run services
    // its link while it waits.
    WindowRun(const WindowRunOptions& options, TimeSource& time) : options_(options), time_(time) {}
    // Remembers what the player chose in frames that never ended, as in a pause.
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // False after one message on standard error when the replay cannot be read.
    bool LoadReplay() { return replay_.Load(options_.replayFile); }
    // Opens the window, its input read with `bindings` (or with the player's
    // controls file), the mixer and the clock, and starts the game. False after
    // one message on standard error when there is no window.
    bool OpenWindow(const platform::Bindings& bindings);
    bool OpenWindow();

    platform::Window& window() { return *window_; }
    // The mixer, when the machine has an audio device.
    platform::MixerDevice* mixer() { return audio_.get(); }
    FrameClock& clock() { return *clock_; }
    FrameInputDevice& input() { return input_; }
    Game& game() { return *game_; }
    View& view() { return *view_; }
    // What the game sounds on: the mixer, or silence.
    platform::AudioDevice& audio() { return audio_ ? *audio_ : platform::NoAudio(); }
    // The game's devices, on its view of the moment.
    Devices devices() { return Devices(*view_, input_, audio(), *clock_); }
    // Frames per second of the pace; 60 when the pace is not kept.
    int Fps() const { return options_.display.uncapped ? 60 : options_.display.fps; }

    // The frame about to run, counted from 1.
    int Frame() const { return frame_; }
    // The input of this frame comes from the live devices rather than the replay.
    bool Live() const { return frame_ > replay_.Frames(); }
    // Reads this frame's input into input().
    const InputFrame& ReadInput();
    // Shows the game's picture.
    void Present() { window_->Present(view_->Surface, game_->Cursor); }
    // Ends the frame: a frame that `ran` counts towards --exit-after. True when
    // the run is to end here; otherwise waits until the next frame is due. A
    // scale or full screen the player has just chosen is remembered.
    bool EndFrame(bool ran);

    // The game stopped and started again on a new view, as after an online session.
    void RestartGame();
    // Stops the game's music and effects.
    void StopGame();
    // Writes the --screenshot of `shown` (the game's own picture by default); false when it could not be written.
    bool SaveScreenshot(const TCanvas& shown) const;
    bool SaveScreenshot() const { return SaveScreenshot(view_->BackBuffer); }

private:
    // The window as the command line asks, else as the player last left it.
    platform::WindowOptions Display();
    bool Start(std::unique_ptr<platform::Window> window);
    void RememberWindow();

    const WindowRunOptions& options_;
    TimeSource& time_;
    WindowInput replay_;
    WindowSettings settings_;
    platform::WindowChoice shown_;  // what the window was when last looked at
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::MixerDevice> audio_;
    FrameInputDevice input_;
    std::optional<FrameClock> clock_;
    std::unique_ptr<Game> game_ = std::make_unique<Game>();
    std::unique_ptr<View> view_ = std::make_unique<View>();
    int frame_ = 1;
};
