#pragma once
#include "platform/system.h"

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
    // True with the device's current sample when id `id` has a device.
    bool sample(unsigned id, JOYINFO& info) const;

private:
    struct Slot {
        _SDL_GameController* pad = nullptr;  // when SDL knows the device's layout
        _SDL_Joystick* stick = nullptr;      // always; owned unless `pad` is set
        int instance = -1;
    };
    void fillFreeSlots();
    void close(Slot& slot);

    bool ready_ = false;
    Slot slots_[2];
};

}  // namespace platform
