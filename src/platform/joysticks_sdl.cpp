/*
 * Turns SDL gamepads and joysticks into JOYINFO samples for the game's two joystick ids. The
 * constructor starts the controller subsystem and opens devices that are already attached.
 * handle() then follows plug and unplug events by closing the slot whose instance matches and
 * refilling free slots. sample() reads a slot's device on each call: through the gamepad mapping
 * when SDL knows its layout, otherwise through its raw axes, hat and buttons. A slot's stick
 * belongs to its pad whenever a pad is set.
 */
#include <SDL.h>

#include "platform/joysticks.h"
#include "platform/pad.h"

namespace platform {
namespace {

// Gamepad buttons in the order of the game's buttons 1..6 (button n = bit n-1);
// the two triggers follow as buttons 7 and 8.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
};
// These take bits 6 and 7, after the six buttons.
constexpr SDL_GameControllerAxis kPadTriggers[] = {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
// A trigger counts as pressed past half its travel.
constexpr int kTriggerPressed = 16384;
constexpr int kJoystickButtons = 8;

// On each axis the stick and the d-pad are combined by PadPosition, and a d-pad held on one side
// overrides the stick.
JOYINFO padSample(SDL_GameController* pad) {
    const auto held = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    JOYINFO info{};
    info.wXpos = PadPosition(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                             held(SDL_CONTROLLER_BUTTON_DPAD_LEFT), held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    info.wYpos = PadPosition(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY),
                             held(SDL_CONTROLLER_BUTTON_DPAD_UP), held(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    // With no third axis, Z reads as the exact centre.
    info.wZpos = 32768;
    // The counter runs on through both loops, so the first trigger lands on bit 6.
    unsigned bit = 0;
    for (SDL_GameControllerButton b : kPadButtons) {
        if (held(b)) info.wButtons |= 1u << bit;
        ++bit;
    }
    for (SDL_GameControllerAxis t : kPadTriggers) {
        if (SDL_GameControllerGetAxis(pad, t) >= kTriggerPressed) info.wButtons |= 1u << bit;
        ++bit;
    }
    return info;
}

// A device without a known layout: its first two axes, its first hat as a d-pad
// and its first eight buttons.
JOYINFO joystickSample(SDL_Joystick* stick) {
    // A device without a hat reads as centred, so only its axes move the position.
    const Uint8 hat = SDL_JoystickNumHats(stick) > 0 ? SDL_JoystickGetHat(stick, 0) : SDL_HAT_CENTERED;
    JOYINFO info{};
    info.wXpos = PadPosition(SDL_JoystickGetAxis(stick, 0), hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT);
    info.wYpos = PadPosition(SDL_JoystickGetAxis(stick, 1), hat & SDL_HAT_UP, hat & SDL_HAT_DOWN);
    info.wZpos = 32768;
    for (int b = 0; b < kJoystickButtons; ++b) info.wButtons |= SDL_JoystickGetButton(stick, b) ? 1u << b : 0;
    return info;
}

}  // namespace

JoystickSlots::JoystickSlots() {
    // Until this succeeds every slot stays empty: sample() returns false and handle() does
    // nothing.
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (ready_) fillFreeSlots();
}

JoystickSlots::~JoystickSlots() {
    if (!ready_) return;
    for (Slot& slot : slots_) close(slot);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A pad's stick is owned by the controller, so only the controller is closed. Resetting to Slot{}
// also sets the instance back to -1, which frees the id.
void JoystickSlots::close(Slot& slot) {
    if (slot.pad)
        SDL_GameControllerClose(slot.pad);
    else if (slot.stick)
        SDL_JoystickClose(slot.stick);
    slot = Slot{};
}

// Devices already attached are opened here too, so nothing depends on whether
// their arrival events were seen.
void JoystickSlots::fillFreeSlots() {
    // The instance check keeps a device that already has a slot from being opened twice. Devices
    // found once both slots are full are skipped. If opening fails, the slot keeps no stick and
    // stays free.
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        const int instance = SDL_JoystickGetDeviceInstanceID(device);
        bool taken = false;
        for (const Slot& slot : slots_) taken |= slot.instance == instance;
        Slot* free = !slots_[0].stick ? &slots_[0] : !slots_[1].stick ? &slots_[1] : nullptr;
        if (taken || !free) continue;
        if (SDL_IsGameController(device)) {
            free->pad = SDL_GameControllerOpen(device);
            free->stick = free->pad ? SDL_GameControllerGetJoystick(free->pad) : nullptr;
        } else {
            free->stick = SDL_JoystickOpen(device);
        }
        if (free->stick) free->instance = SDL_JoystickInstanceID(free->stick);
    }
}

void JoystickSlots::handle(const SDL_Event& event) {
    if (!ready_) return;
    // This rescans every attached device rather than opening only the one in the event.
    if (event.type == SDL_JOYDEVICEADDED) fillFreeSlots();
    if (event.type != SDL_JOYDEVICEREMOVED) return;
    for (Slot& slot : slots_)
        if (slot.instance == event.jdevice.which) close(slot);
    // A device that was skipped while both slots were full can now take the freed id.
    fillFreeSlots();
}

bool JoystickSlots::sample(unsigned id, JOYINFO& info) const {
    // The attached check covers a device unplugged before its removal event has been handled.
    if (id >= 2 || !slots_[id].stick || !SDL_JoystickGetAttached(slots_[id].stick)) return false;
    info = slots_[id].pad ? padSample(slots_[id].pad) : joystickSample(slots_[id].stick);
    return true;
}

}  // namespace platform
