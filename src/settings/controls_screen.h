#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/canvas.h"
#include "platform/press.h"
#include "sdl/bindings.h"
#include "sdl/menu_screen.h"

// The controls screen of the window: both seats' actions with their keys and
// pad inputs, to be bound anew with the keyboard alone or a pad alone. It lives
// outside the game: while it is open no frame of the game runs.
//
// Keyboard: arrows move, Return chooses, Escape cancels a binding or leaves, F1
// leaves. Pad: d-pad or left stick moves, A chooses, B held a second cancels a
// binding, Back or Start leaves. A chosen action takes the next key (or pad
// input, pressed and let go) as its own.
class ControlsScreen {
public:
    // The screen as it opens on `bindings`, with the gamepads on joystick ids 0
    // and 1 (their SDL GUIDs; empty where there is none): a seat's pad column
    // edits the bindings of its own pad when one is plugged in, else those of any pad.
    ControlsScreen(const platform::Bindings& bindings, const std::array<std::string, 2>& pads);

    void Handle(const platform::Press& press);
    // Time passing, on the presses' clock: a B held long enough cancels.
    void Tick(std::uint32_t ms);

    bool Left() const { return left_; }
    const platform::Bindings& Bindings() const { return bindings_; }

    // The screen in the game's look, the game's screen size.
    const TCanvas& Draw();
    const TCanvas& Canvas() const { return canvas_; }

    // Rows and columns, for the tests and the drawing.
    static constexpr int kDeadZoneRow = platform::kPadActions;  // after the twelve actions
    static constexpr int kDefaultsRow = kDeadZoneRow + 1;
    static constexpr int kLaptopRow = kDefaultsRow + 1;
    static constexpr int kDoneRow = kLaptopRow + 1;
    static constexpr int kRows = kDoneRow + 1;
    // Columns: player 1's keys, player 1's pad, player 2's keys, player 2's pad.
    int Row() const { return row_; }
    int Column() const { return column_; }
    bool Waiting() const { return waiting_; }

private:
    void Go(MenuMove move);
    void Choose();
    void Bind(const platform::Press& press);
    bool Usable(int row, int column) const;
    platform::PadBindings& PadOf(int seat);
    const platform::PadBindings& PadOf(int seat) const;
    bool LaptopLayout() const;
    void RestoreKeys(int seat);
    std::string CellText(int row, int column) const;

    platform::Bindings bindings_;
    std::array<std::string, 2> pads_;
    int row_ = 0;
    int column_ = 0;
    bool waiting_ = false;
    bool left_ = false;
    // A pad's B held down while a binding waits: when it went down.
    bool bHeld_ = false;
    std::uint32_t bDown_ = 0;
    int frames_ = 0;  // drawn so far, for the blink of a waiting cell
    TCanvas canvas_{kScreenWidth, kScreenHeight};
};
