/*
 * Keeps up to two SDL joysticks or gamepads in slots that the game reads as joystick ids 0 and 1,
 * and turns their state into JOYINFO samples. A device SDL knows as a gamepad is sampled through
 * pad bindings: each action's inputs are merged, left/right and up/down become axis positions, and
 * the rest become button bits. Other devices are read raw. Device events refill the slots, and
 * controller events become presses, with each slot's pastHalf bits remembering which axis halves
 * are past half travel.
 */
#include <SDL.h>

#include <algorithm>

#include "platform/pad.h"
#include "sdl/joysticks.h"

namespace platform {
namespace {

// A trigger counts as pressed past half its travel.
constexpr int kTriggerPressed = 16384;
constexpr int kJoystickButtons = 8;

bool IsTrigger(int axis) { return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT; }

// How an input of the pad is held: a button, or a trigger past half its travel,
// as held; a stick pushed past the dead zone as how far.
Towards Held(SDL_GameController* pad, int input, int deadZone) {
    // A button or trigger gives only held and a stick half only push, so one action's list can mix
    // buttons, triggers and sticks.
    if (input < kPadAxisInputs) return {SDL_GameControllerGetButton(pad, SDL_GameControllerButton(input)) != 0, 0};
    const int axis = (input - kPadAxisInputs) / 2;
    const bool positive = (input - kPadAxisInputs) % 2 == 1;
    const int raw = SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(axis));
    if (IsTrigger(axis)) return {(positive ? raw : -raw) >= kTriggerPressed, 0};
    return {false, AxisPush(raw, positive, deadZone)};
}

// Held if any input is held, push the strongest of them; an action with no inputs keeps Towards'
// defaults.
Towards HeldAny(SDL_GameController* pad, const Inputs& inputs, int deadZone) {
    Towards any;
    for (int input : inputs) {
        const Towards one = Held(pad, input, deadZone);
        any.held |= one.held;
        any.push = std::max(any.push, one.push);
    }
    return any;
}

JOYINFO padSample(SDL_GameController* pad, const PadBindings& bound) {
    // The dead zone, a fraction of travel, becomes raw axis units, rounded: the default 0.25 gives
    // 8192.
    const int deadZone = int(bound.deadZone * 32768 + 0.5);
    const auto towards = [&](Action a) { return HeldAny(pad, bound.actions[a], deadZone); };
    JOYINFO info{};
    info.wXpos = AxisPosition(towards(kLeft), towards(kRight));
    info.wYpos = AxisPosition(towards(kUp), towards(kDown));
    info.wZpos = 32768;
    // Actions from kGuard up are buttons, each setting the bit of its game button number counted
    // from 1, so button 1 is bit 0; a bound stick half presses it once its push is above zero.
    for (int a = kGuard; a < kPadActions; ++a) {
        const Towards held = towards(Action(a));
        if (held.held || held.push > 0) info.wButtons |= 1u << (kActionButtons[a] - 1);
    }
    return info;
}

// A device without a known layout: its first two axes, its first hat as a d-pad
// and its first eight buttons.
JOYINFO joystickSample(SDL_Joystick* stick) {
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
    // If the subsystem fails to start, no device is ever opened and the other methods find every
    // slot empty.
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (ready_) fillFreeSlots();
}

JoystickSlots::~JoystickSlots() {
    if (!ready_) return;
    for (Slot& slot : slots_) close(slot);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void JoystickSlots::close(Slot& slot) {
    if (slot.pad)
        SDL_GameControllerClose(slot.pad);
    else if (slot.stick)
        SDL_JoystickClose(slot.stick);
    // Resetting the slot also clears pastHalf, so the next device here starts with no axis halves
    // held.
    slot = Slot{};
}

// Devices already attached are opened here too, so nothing depends on whether
// their arrival events were seen.
void JoystickSlots::fillFreeSlots() {
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        const int instance = SDL_JoystickGetDeviceInstanceID(device);
        bool taken = false;
        for (const Slot& slot : slots_) taken |= slot.instance == instance;
        // Slot 0 is taken before slot 1, and a device already in a slot is skipped by instance id,
        // so calling this on every device event opens each device once.
        Slot* free = !slots_[0].stick ? &slots_[0] : !slots_[1].stick ? &slots_[1] : nullptr;
        if (taken || !free) continue;
        if (SDL_IsGameController(device)) {
            free->pad = SDL_GameControllerOpen(device);
            free->stick = free->pad ? SDL_GameControllerGetJoystick(free->pad) : nullptr;
        } else {
            free->stick = SDL_JoystickOpen(device);
        }
        // A failed open leaves the slot empty, so the device is tried again on the next call.
        if (free->stick) free->instance = SDL_JoystickInstanceID(free->stick);
        if (free->pad) SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(free->stick), free->guid, sizeof free->guid);
    }
}

void JoystickSlots::handle(const SDL_Event& event) {
    if (!ready_) return;
    if (event.type == SDL_JOYDEVICEADDED) fillFreeSlots();
    if (event.type != SDL_JOYDEVICEREMOVED) return;
    // Only the removed device's slot closes; the other keeps its id, and the freed slot is
    // refilled at once.
    for (Slot& slot : slots_)
        if (slot.instance == event.jdevice.which) close(slot);
    fillFreeSlots();
}

bool JoystickSlots::sample(unsigned id, JOYINFO& info) const {
    if (id >= 2 || !slots_[id].stick || !SDL_JoystickGetAttached(slots_[id].stick)) return false;
    const Slot& slot = slots_[id];
    // Without bindings set, gamepads follow the default pad bindings made at construction.
    info = slot.pad ? padSample(slot.pad, bindings_ ? bindings_->PadFor(slot.guid) : defaults_)
                    : joystickSample(slot.stick);
    return true;
}

bool JoystickSlots::anyPadHolds(int button) const {
    for (const Slot& slot : slots_)
        if (slot.pad && SDL_GameControllerGetButton(slot.pad, SDL_GameControllerButton(button))) return true;
    return false;
}

// A button event gives one press; axis motion gives one for each half whose side of
// kTriggerPressed changed, two when a stick flips sides in one event. Devices in no slot give
// none.
int JoystickSlots::presses(const SDL_Event& event, Press presses[2]) {
    Press press;
    press.ms = event.common.timestamp;
    if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) {
        press.pad = idOf(event.cbutton.which);
        press.kind = event.type == SDL_CONTROLLERBUTTONDOWN ? Press::PadDown : Press::PadUp;
        press.code = event.cbutton.button;
        presses[0] = press;
        return press.pad >= 0 ? 1 : 0;
    }
    if (event.type != SDL_CONTROLLERAXISMOTION) return 0;
    press.pad = idOf(event.caxis.which);
    if (press.pad < 0) return 0;
    Slot& slot = slots_[press.pad];
    int count = 0;
    for (const bool positive : {false, true}) {
        const int input = PadAxisInput(event.caxis.axis, positive);
        // Each axis half has its own bit: input 105, axis 2's positive half, is bit 5.
        const std::uint32_t bit = 1u << (input - kPadAxisInputs);
        const bool past = (positive ? event.caxis.value : -event.caxis.value) >= kTriggerPressed;
        if (past == ((slot.pastHalf & bit) != 0)) continue;
        slot.pastHalf ^= bit;
        press.kind = past ? Press::PadDown : Press::PadUp;
        press.code = input;
        presses[count++] = press;
    }
    return count;
}

int JoystickSlots::idOf(int instance) const {
    for (int id = 0; id < 2; ++id)
        if (slots_[id].stick && slots_[id].instance == instance) return id;
    return -1;
}

std::string JoystickSlots::padGuid(unsigned id) const { return id < 2 && slots_[id].pad ? slots_[id].guid : ""; }

}  // namespace platform
