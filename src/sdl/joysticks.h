#pragma once
#include "platform/press.h"
#include "platform/system.h"
#include "sdl/bindings.h"

struct _SDL_Joystick;
struct _SDL_GameController;
union SDL_Event;

namespace platform {

// The connected joysticks and gamepads as the game's joystick ids 0 and 1. A
// device keeps its id while it stays plugged in; a device plugged in takes the
// lowest free id. Owns the SDL joystick subsystem while it exists.
class JoystickSlots {
public:
    JoystickSlots();
    ~JoystickSlots();
    JoystickSlots(const JoystickSlots&) = delete;
    JoystickSlots& operator=(const JoystickSlots&) = delete;

    // Follows devices being plugged in and out; other events are ignored.
    void handle(const SDL_Event& event);
    // A gamepad's button, or a stick or trigger crossing half its travel, as
    // presses (an axis may leave one half and enter the other at once); the
    // number written to `presses`, 0 for any other event.
    int presses(const SDL_Event& event, Press presses[2]);
    // True with the device's current sample when id `id` has a device. A
    // gamepad's sample follows its bindings: its own, or those of any pad.
    bool sample(unsigned id, JOYINFO& info) const;
    // True while a gamepad holds `button` (an SDL gamepad button), whatever its bindings.
    bool anyPadHolds(int button) const;
    // The bindings pads follow; null: the defaults. Not owned.
    void setBindings(const Bindings* bindings) { bindings_ = bindings; }

    // The id of the device behind an SDL joystick instance; -1 for none.
    int idOf(int instance) const;
    // The SDL GUID of a gamepad on id `id`; empty for a plain joystick or none.
    std::string padGuid(unsigned id) const;

private:
    struct Slot {
        _SDL_GameController* pad = nullptr;  // when SDL knows the device's layout
        _SDL_Joystick* stick = nullptr;      // always; owned unless `pad` is set
        int instance = -1;
        char guid[33] = {};          // of a gamepad
        std::uint32_t pastHalf = 0;  // the axis halves pushed past half their travel, one bit each
    };
    void fillFreeSlots();
    void close(Slot& slot);

    bool ready_ = false;
    Slot slots_[2];
    const Bindings* bindings_ = nullptr;
    PadBindings defaults_ = DefaultPadBindings();
};

}  // namespace platform
