/*
 * Turns window presses into the replay browser's keys and the viewer's actions, and follows which
 * frame step is held so that a held step can repeat. BrowserKeyOf tries the browser's own keys
 * first and hands every other press to MenuMoveOf, so its moving, choosing and going back follow
 * the menus. ViewerActionOf maps keys and pad-down presses straight to actions. HeldStep must see
 * every press, let-goes included, to follow the pad. Its Held reads the keyboard as it stands now
 * and falls back to what the pad holds.
 */
#include "viewer/viewer_keys.h"

#include <SDL.h>

#include "sdl/bindings.h"
#include "sdl/menu_screen.h"

using platform::Press;

// The browser's own keys return early, so for them no menu move applies; a pad-down X or Y stops
// here before MenuMoveOf sees it.
BrowserKey BrowserKeyOf(const Press& press) {
    if (press.kind == Press::Key) {
        switch (press.code) {
        case SDL_SCANCODE_K:
            return BrowserKey::Keep;
        case SDL_SCANCODE_DELETE:
            return BrowserKey::Delete;
        case SDL_SCANCODE_Y:
            return BrowserKey::Yes;
        case SDL_SCANCODE_N:
            return BrowserKey::No;
        default:
            break;
        }
    } else if (press.kind == Press::PadDown) {
        if (press.code == SDL_CONTROLLER_BUTTON_X) return BrowserKey::Keep;
        if (press.code == SDL_CONTROLLER_BUTTON_Y) return BrowserKey::Delete;
    }
    // Left and right on the menus page through the list; Cancel and Back both answer no, and only
    // Leave goes back.
    switch (MenuMoveOf(press)) {
    case MenuMove::Up:
        return BrowserKey::Up;
    case MenuMove::Down:
        return BrowserKey::Down;
    case MenuMove::Left:
        return BrowserKey::PageUp;
    case MenuMove::Right:
        return BrowserKey::PageDown;
    case MenuMove::Choose:
        return BrowserKey::Choose;
    case MenuMove::Cancel:
    case MenuMove::Back:
        return BrowserKey::No;
    case MenuMove::Leave:
        return BrowserKey::Back;
    case MenuMove::None:
        break;
    }
    return BrowserKey::None;
}

ViewerAction ViewerActionOf(const Press& press) {
    if (press.kind == Press::Key) {
        switch (press.code) {
        case SDL_SCANCODE_SPACE:
            return ViewerAction::PlayPause;
        case SDL_SCANCODE_LEFT:
            return ViewerAction::StepBack;
        case SDL_SCANCODE_RIGHT:
            return ViewerAction::StepForward;
        case SDL_SCANCODE_PAGEUP:
        case SDL_SCANCODE_UP:
            return ViewerAction::SkipBack;
        case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_DOWN:
            return ViewerAction::SkipForward;
        case SDL_SCANCODE_HOME:
            return ViewerAction::Restart;
        case SDL_SCANCODE_MINUS:
        case SDL_SCANCODE_KP_MINUS:
            return ViewerAction::Slower;
        case SDL_SCANCODE_EQUALS:  // + without shift
        case SDL_SCANCODE_KP_PLUS:
            return ViewerAction::Faster;
        case SDL_SCANCODE_ESCAPE:
            return ViewerAction::Leave;
        default:
            return ViewerAction::None;
        }
    }
    // A let-go gives no action here: holding a step is followed by HeldStep, not by this mapping.
    if (press.kind != Press::PadDown) return ViewerAction::None;
    switch (press.code) {
    case SDL_CONTROLLER_BUTTON_A:
        return ViewerAction::PlayPause;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return ViewerAction::StepBack;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return ViewerAction::StepForward;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return ViewerAction::SkipBack;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return ViewerAction::SkipForward;
    case SDL_CONTROLLER_BUTTON_X:
        return ViewerAction::Restart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return ViewerAction::Slower;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return ViewerAction::Faster;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
    case SDL_CONTROLLER_BUTTON_START:
        return ViewerAction::Leave;
    default:
        return ViewerAction::None;
    }
}

void HeldStep::See(const Press& press) {
    // Keyboard presses are skipped: Held reads the arrows live instead.
    if (press.kind == Press::Key) return;
    const bool left = press.code == SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    if (!left && press.code != SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return;
    const ViewerAction step = left ? ViewerAction::StepBack : ViewerAction::StepForward;
    if (press.kind == Press::PadDown) pad_ = step;
    // A let-go clears only the step now held. Pressing left, then right, then letting go of left
    // leaves pad_ at StepForward.
    if (press.kind == Press::PadUp && pad_ == step) pad_ = ViewerAction::None;
}

ViewerAction HeldStep::Held() const {
    // The array is indexed by scancode. With both arrows down, or neither, the keyboard gives no
    // step and the pad's is used.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (keys[SDL_SCANCODE_LEFT] && !keys[SDL_SCANCODE_RIGHT]) return ViewerAction::StepBack;
    if (keys[SDL_SCANCODE_RIGHT] && !keys[SDL_SCANCODE_LEFT]) return ViewerAction::StepForward;
    return pad_;
}
