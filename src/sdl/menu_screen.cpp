/*
 * Shared by the window's own screens: maps a key or pad press to a menu move and draws their
 * common heading. Keys are matched by scancode, so the arrows keep their place whatever layout is
 * set. The left stick moves the same way as the d-pad, through the half-travel presses that axis
 * motion produces.
 */
#include "sdl/menu_screen.h"

#include <SDL.h>

#include "sdl/bindings.h"

using platform::Press;

MenuMove MenuMoveOf(const Press& press) {
    if (press.kind == Press::Key) {
        switch (press.code) {
        case SDL_SCANCODE_UP:
            return MenuMove::Up;
        case SDL_SCANCODE_DOWN:
            return MenuMove::Down;
        case SDL_SCANCODE_LEFT:
            return MenuMove::Left;
        case SDL_SCANCODE_RIGHT:
            return MenuMove::Right;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return MenuMove::Choose;
        case SDL_SCANCODE_ESCAPE:
            return MenuMove::Cancel;
        case SDL_SCANCODE_F1:
            return MenuMove::Leave;
        default:
            return MenuMove::None;
        }
    }
    // Pad releases, including a stick coming back under half travel, give no move.
    if (press.kind != Press::PadDown) return MenuMove::None;
    switch (press.code) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return MenuMove::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return MenuMove::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return MenuMove::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return MenuMove::Right;
    case SDL_CONTROLLER_BUTTON_A:
        return MenuMove::Choose;
    case SDL_CONTROLLER_BUTTON_B:
        return MenuMove::Back;
    case SDL_CONTROLLER_BUTTON_BACK:
    case SDL_CONTROLLER_BUTTON_START:
        return MenuMove::Leave;
    default:
        break;
    }
    // Stick halves are checked after the buttons; their numbers start at kPadAxisInputs, so none
    // of them matches a button case.
    if (press.code == platform::PadAxisInput(SDL_CONTROLLER_AXIS_LEFTY, false)) return MenuMove::Up;
    if (press.code == platform::PadAxisInput(SDL_CONTROLLER_AXIS_LEFTY, true)) return MenuMove::Down;
    if (press.code == platform::PadAxisInput(SDL_CONTROLLER_AXIS_LEFTX, false)) return MenuMove::Left;
    if (press.code == platform::PadAxisInput(SDL_CONTROLLER_AXIS_LEFTX, true)) return MenuMove::Right;
    return MenuMove::None;
}

// Fills the whole canvas first, so nothing of an earlier frame shows through.
void DrawMenuHeading(TCanvas& c, const char* heading) {
    c.Brush.Color = clBlack;
    c.FillRect({0, 0, c.Width(), c.Height()});
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Style = fsBold | fsItalic;
    c.Font.Height = 40;
    c.Font.Color = clWhite;
    c.TextOut(20, 10, heading);
    c.Font.Style = fsBold;
}
