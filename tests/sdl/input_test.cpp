/*
 * Tests the SDL input layer, which turns keyboard scancodes and joystick or gamepad state into the
 * game's 256-entry virtual-key table and JOYINFO samples. Key tests build a scancode state, pass
 * it through KeyStateFromScancodes, BoundKeyState or RoomKeyState, and read back the held virtual
 * keys with heldKeys. Joystick tests attach SDL virtual devices, create JoystickSlots, and call
 * pump so the slots see device events and fresh state before each sample. Bindings tests change a
 * copy of DefaultBindings and check what each key or pad input then reports, and that the defaults
 * reproduce the plain key map exactly.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/pad.h"
#include "sdl/bindings.h"
#include "sdl/joysticks.h"
#include "sdl/keymap.h"

namespace {

// The vector always spans every SDL scancode, but only `count` entries are handed to the
// converter. A smaller count makes it see a shorter table while the held flag may still sit beyond
// that length.
std::array<std::uint8_t, 256> keyStateFor(std::initializer_list<SDL_Scancode> held, int count = SDL_NUM_SCANCODES) {
    std::vector<std::uint8_t> scancodes(SDL_NUM_SCANCODES, 0);
    for (SDL_Scancode s : held) scancodes[s] = 1;
    // Zero-initialised, so any entry the converter leaves alone reads as not held.
    std::array<std::uint8_t, 256> keys{};
    platform::KeyStateFromScancodes(scancodes.data(), count, keys.data());
    return keys;
}

// The virtual keys whose held bit is set.
std::vector<int> heldKeys(const std::array<std::uint8_t, 256>& keys) {
    // The walk runs from 0 to 255, so the result is sorted by virtual-key code whatever order the
    // keys were held in.
    std::vector<int> held;
    for (int vk = 0; vk < 256; ++vk) {
        // A held key must be exactly 0x80. Any other nonzero value fails the EXPECT, so this
        // helper also checks that every unheld entry is zero.
        if (keys[vk] == 0x80)
            held.push_back(vk);
        else
            EXPECT_EQ(keys[vk], 0) << "virtual key " << vk;
    }
    return held;
}

}  // namespace

// Modifier keys set both the generic and the side-specific code. For example, left Shift gives
// 0x10 and 0xA0, and right Ctrl gives 0x11 and 0xA3.
TEST(KeyMap, EachKeySetsItsVirtualKeys) {
    const struct {
        SDL_Scancode key;
        std::vector<int> vks;
    } cases[] = {
        {SDL_SCANCODE_A, {0x41}},           {SDL_SCANCODE_V, {0x56}},
        {SDL_SCANCODE_Z, {0x5A}},           {SDL_SCANCODE_0, {0x30}},
        {SDL_SCANCODE_1, {0x31}},           {SDL_SCANCODE_9, {0x39}},
        {SDL_SCANCODE_KP_0, {0x60}},        {SDL_SCANCODE_KP_1, {0x61}},
        {SDL_SCANCODE_KP_7, {0x67}},        {SDL_SCANCODE_KP_9, {0x69}},
        {SDL_SCANCODE_LEFT, {0x25}},        {SDL_SCANCODE_UP, {0x26}},
        {SDL_SCANCODE_RIGHT, {0x27}},       {SDL_SCANCODE_DOWN, {0x28}},
        {SDL_SCANCODE_SPACE, {0x20}},       {SDL_SCANCODE_RETURN, {0x0D}},
        {SDL_SCANCODE_ESCAPE, {0x1B}},      {SDL_SCANCODE_F1, {0x70}},
        {SDL_SCANCODE_F12, {0x7B}},         {SDL_SCANCODE_LSHIFT, {0x10, 0xA0}},
        {SDL_SCANCODE_RCTRL, {0x11, 0xA3}}, {SDL_SCANCODE_LALT, {0x12, 0xA4}},
    };
    for (const auto& [key, vks] : cases) EXPECT_EQ(heldKeys(keyStateFor({key})), vks) << SDL_GetScancodeName(key);

    // This relies on SDL numbering A to Z contiguously, so letter i must give 0x41 + i, from 0x41
    // for A to 0x5A for Z.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(heldKeys(keyStateFor({SDL_Scancode(SDL_SCANCODE_A + i)})), std::vector<int>{0x41 + i});
}

// The last check passes KP_1's own scancode as the table length, so the held entry lies just past
// the last readable one.
TEST(KeyMap, HeldKeysCombineAndNothingHeldIsNothing) {
    EXPECT_TRUE(heldKeys(keyStateFor({})).empty());
    // Both seats at once: P1's W and G with P2's left arrow and keypad 4.
    EXPECT_EQ(heldKeys(keyStateFor({SDL_SCANCODE_W, SDL_SCANCODE_G, SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4})),
              (std::vector<int>{0x25, 0x47, 0x57, 0x64}));
    // A state table shorter than the scancodes is never read past its end.
    EXPECT_TRUE(heldKeys(keyStateFor({SDL_SCANCODE_KP_1}, SDL_SCANCODE_KP_1)).empty());
}

// The cases trace a dead zone: raw values from -8191 to 8191 all give 32768. Past it the raw value
// is shifted by 32768, so -8192 gives 24576, 8192 gives 40960, -32768 gives 0 and 32767 gives
// 65535.
TEST(Pad, StickRestsExactlyOnTheCentre) {
    const struct {
        int raw;
        std::uint32_t position;
    } cases[] = {
        {-32768, 0}, {-8192, 24576}, {-8191, 32768}, {-1, 32768},
        {0, 32768},  {8191, 32768},  {8192, 40960},  {32767, 65535},
    };
    for (const auto& [raw, position] : cases) EXPECT_EQ(platform::StickPosition(raw), position) << raw;
}

// The first flag forces 0 and the second forces 65535 whatever the stick reads. With neither or
// both set, the stick decides: 20000 + 32768 = 52768.
TEST(Pad, DpadWinsOverTheStick) {
    EXPECT_EQ(platform::PadPosition(32767, true, false), 0u);
    EXPECT_EQ(platform::PadPosition(-32768, false, true), 65535u);
    EXPECT_EQ(platform::PadPosition(20000, false, false), 52768u);
    EXPECT_EQ(platform::PadPosition(20000, true, true), 52768u) << "both ways at once: the stick decides";
}

// SDL's virtual devices stand in for real ones plugged in and out.
class Joysticks : public testing::Test {
protected:
    void SetUp() override {
        // The hint is set before SDL_Init so it applies when the joystick drivers start.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        // Initialising the game-controller subsystem also brings up SDL's joystick subsystem,
        // which the virtual devices need.
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The slots are destroyed before SDL_Quit, so whatever they hold is released while SDL is
        // still running.
        slots.reset();
        SDL_Quit();
    }

    // Two axes, ten buttons and one hat, of unknown type, so SDL does not treat it as a game
    // controller. Returns the device index, or a negative value on failure.
    static int attachPlainJoystick() { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 10, 1); }
    // A virtual gamepad with every controller axis and button, so its inputs are numbered in SDL's
    // gamepad order. Returns the device index, or a negative value on failure.
    static int attachGamepad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        return SDL_JoystickAttachVirtualEx(&desc);
    }

    // Every pending event, including device added and removed, goes to the slots.
    // SDL_JoystickUpdate then applies values set on the virtual devices, so the next sample sees
    // them.
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) slots->handle(event);
        SDL_JoystickUpdate();
    }

    // The open joystick behind virtual device `device` (opened by the slots).
    static SDL_Joystick* opened(int device) {
        // Device index to instance id, then to the open joystick. The result is null if nothing
        // has opened it.
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    }

    std::unique_ptr<platform::JoystickSlots> slots;
};

TEST_F(Joysticks, PlainJoystickAxesButtonsAndHat) {
    const int device = attachPlainJoystick();
    ASSERT_GE(device, 0) << SDL_GetError();
    slots = std::make_unique<platform::JoystickSlots>();
    pump();
    JOYINFO info{};
    // Only one device is plugged in, so id 0 answers and id 1 does not.
    ASSERT_TRUE(slots->sample(0, info));
    EXPECT_FALSE(slots->sample(1, info));
    ASSERT_TRUE(slots->sample(0, info));
    EXPECT_EQ(info.wXpos, 32768u);
    EXPECT_EQ(info.wYpos, 32768u);
    EXPECT_EQ(info.wZpos, 32768u);
    EXPECT_EQ(info.wButtons, 0u);

    SDL_Joystick* stick = opened(device);
    ASSERT_NE(stick, nullptr);
    // The expected samples are: axis 0 inside the dead zone stays at 32768; axis 1 at -32768 gives
    // 0; buttons 0 and 7 give bits 0x01 and 0x80, that is 0x81.
    SDL_JoystickSetVirtualAxis(stick, 0, 3000);    // inside the dead zone
    SDL_JoystickSetVirtualAxis(stick, 1, -32768);  // fully up
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    SDL_JoystickSetVirtualButton(stick, 7, 1);
    SDL_JoystickSetVirtualButton(stick, 8, 1);  // past the eighth: not reported
    pump();
    ASSERT_TRUE(slots->sample(0, info));
    EXPECT_EQ(info.wXpos, 32768u);
    EXPECT_EQ(info.wYpos, 0u);
    EXPECT_EQ(info.wButtons, 0x81u);

    // The hat overrides both axes: Y reads 65535 even though axis 1 is still fully up.
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHTDOWN);
    pump();
    ASSERT_TRUE(slots->sample(0, info));
    EXPECT_EQ(info.wXpos, 65535u);
    EXPECT_EQ(info.wYpos, 65535u);
}

TEST_F(Joysticks, GamepadButtonsTriggersAndDpad) {
    const int device = attachGamepad();
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    slots = std::make_unique<platform::JoystickSlots>();
    pump();
    SDL_Joystick* stick = opened(device);
    ASSERT_NE(stick, nullptr);
    // Virtual gamepads number their buttons and axes in SDL's gamepad order.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    // A virtual trigger spans the whole axis, read back as 0..32767.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -8000);  // under half: not pressed
    // The expected button mask is 0x01 | 0x08 | 0x20 | 0x80, with RT supplying 0x80.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000);  // past half
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    pump();
    JOYINFO info{};
    ASSERT_TRUE(slots->sample(0, info));
    // A = button 1, B = button 4, RB = button 6, RT = button 8.
    EXPECT_EQ(info.wButtons, 0x01u | 0x08u | 0x20u | 0x80u);
    // The left stick X gives -30000 + 32768 = 2768. Its Y of 30000 would give 62768, but the held
    // d-pad up forces 0.
    EXPECT_EQ(info.wXpos, 2768u);
    EXPECT_EQ(info.wYpos, 0u) << "the d-pad wins over the stick";
}

// The first device takes id 0 and the gamepad takes id 1. After the first is unplugged, the
// gamepad keeps id 1 and the freed id 0 goes to the next device.
TEST_F(Joysticks, PluggingInAndOutWhileRunning) {
    slots = std::make_unique<platform::JoystickSlots>();
    pump();
    JOYINFO info{};
    EXPECT_FALSE(slots->sample(0, info));

    const int first = attachPlainJoystick();
    pump();
    const SDL_JoystickID firstId = SDL_JoystickGetDeviceInstanceID(first);
    const int second = attachGamepad();
    pump();
    ASSERT_GE(second, 0);
    EXPECT_TRUE(slots->sample(0, info));
    EXPECT_TRUE(slots->sample(1, info));

    // Unplugging the first leaves the second on id 1; the next device takes id 0.
    SDL_JoystickSetVirtualButton(opened(second), SDL_CONTROLLER_BUTTON_Y, 1);
    // The first device is found by the instance id saved at attach time rather than by its old
    // index.
    for (int d = 0; d < SDL_NumJoysticks(); ++d)
        if (SDL_JoystickGetDeviceInstanceID(d) == firstId) SDL_JoystickDetachVirtual(d);
    pump();
    EXPECT_FALSE(slots->sample(0, info));
    ASSERT_TRUE(slots->sample(1, info));
    EXPECT_EQ(info.wButtons, 0x04u) << "Y = button 3";

    attachPlainJoystick();
    pump();
    EXPECT_TRUE(slots->sample(0, info));
    EXPECT_TRUE(slots->sample(1, info));
}

// Without a controls file the keys read exactly as they always have: every key
// alone, and every key with each seat's keys held beside it.
TEST(Bindings, DefaultsReadEveryKeyAsTheKeyMapDoes) {
    // For every scancode, alone and beside SDL_SCANCODE_UNKNOWN, V or keypad 1, the default
    // bindings must produce a table identical to the plain key map. ASSERT stops at the first
    // mismatch.
    const platform::Bindings defaults = platform::DefaultBindings();
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        for (SDL_Scancode beside : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_V, SDL_SCANCODE_KP_1}) {
            std::vector<std::uint8_t> held(SDL_NUM_SCANCODES, 0);
            held[scancode] = held[beside] = 1;
            std::array<std::uint8_t, 256> mapped{}, bound{};
            platform::KeyStateFromScancodes(held.data(), SDL_NUM_SCANCODES, mapped.data());
            platform::BoundKeyState(held.data(), SDL_NUM_SCANCODES, defaults, bound.data());
            ASSERT_EQ(bound, mapped) << SDL_GetScancodeName(SDL_Scancode(scancode));
        }
}

TEST(Bindings, ABoundKeyReportsItsActionOnly) {
    // Each rebound key reports the virtual key its action has by default, not its own. A default
    // key moved off its action reports nothing.
    platform::Bindings bindings = platform::DefaultBindings();
    bindings.keys[1][platform::kGuard] = {SDL_SCANCODE_M, SDL_SCANCODE_SPACE};
    bindings.keys[0][platform::kGuard] = {SDL_SCANCODE_KP_4};
    bindings.keys[1][platform::kWeapon1] = {SDL_SCANCODE_V};
    const auto keys = [&](std::initializer_list<SDL_Scancode> held) {
        std::vector<std::uint8_t> state(SDL_NUM_SCANCODES, 0);
        for (SDL_Scancode s : held) state[s] = 1;
        std::array<std::uint8_t, 256> out{};
        platform::BoundKeyState(state.data(), SDL_NUM_SCANCODES, bindings, out.data());
        return heldKeys(out);
    };
    EXPECT_EQ(keys({SDL_SCANCODE_M}), std::vector<int>{0x61}) << "M is keypad 1, not M";
    EXPECT_EQ(keys({SDL_SCANCODE_SPACE}), std::vector<int>{0x61}) << "either key of the list";
    EXPECT_EQ(keys({SDL_SCANCODE_KP_4}), std::vector<int>{0x56}) << "keypad 4 is player 1's V";
    EXPECT_EQ(keys({SDL_SCANCODE_V}), std::vector<int>{0x64}) << "V is player 2's keypad 4";
    EXPECT_TRUE(keys({SDL_SCANCODE_KP_1}).empty()) << "keypad 1 is no longer a key of the game";
    EXPECT_EQ(keys({SDL_SCANCODE_RETURN}), std::vector<int>{0x0D}) << "keys of no action are as before";
}

TEST_F(Joysticks, GamepadFollowsItsBindingsAndDeadZone) {
    const int device = attachGamepad();
    ASSERT_GE(device, 0) << SDL_GetError();
    slots = std::make_unique<platform::JoystickSlots>();
    pump();
    // The pad's own bindings are looked up by this 32-character GUID string.
    const std::string guid = slots->padGuid(0);
    ASSERT_EQ(guid.size(), 32u);
    platform::Bindings bindings = platform::DefaultBindings();
    platform::PadBindings& own = bindings.OwnPad(guid);
    own.deadZone = 0.5;
    own.actions[platform::kGuard] = {SDL_CONTROLLER_BUTTON_LEFTSTICK};
    own.actions[platform::kUp] = {platform::PadAxisInput(SDL_CONTROLLER_AXIS_RIGHTY, false)};
    // The slots keep a pointer to `bindings`, so later edits to it, such as the clear below, take
    // effect at the next sample without another setBindings.
    slots->setBindings(&bindings);

    SDL_Joystick* stick = opened(device);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_LEFTSTICK, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);       // bound to nothing now
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -15000);  // within half the travel
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, -20000);
    pump();
    JOYINFO info{};
    ASSERT_TRUE(slots->sample(0, info));
    EXPECT_EQ(info.wButtons, 1u) << "the left stick's button is button 1; A is no button";
    // With a dead zone of 0.5, the -15000 push is within half of the axis travel, so X stays
    // centred.
    EXPECT_EQ(info.wXpos, 32768u) << "the pad's own dead zone";
    // 32768 - 20000 = 12768.
    EXPECT_EQ(info.wYpos, 12768u) << "the right stick moves up, as far as it is pushed";

    // Any other pad keeps the bindings of any pad.
    bindings.pads.clear();
    // With the own entry gone, the defaults apply: X reads 32768 - 15000 = 17768, so the default
    // dead zone lies below that push, and the unbound right stick leaves Y at 32768.
    pump();
    ASSERT_TRUE(slots->sample(0, info));
    EXPECT_EQ(info.wButtons, 1u) << "A is button 1; the left stick's button is none";
    EXPECT_EQ(info.wXpos, 17768u);
    EXPECT_EQ(info.wYpos, 32768u);
}

// The training room's keys come through whatever the player bound: Escape can
// have no action, and a Backspace bound to one still resets.
TEST(Bindings, RoomKeysReportTheirCodesWhateverIsBound) {
    platform::Bindings bindings = platform::DefaultBindings();
    // Player 1's weapon 4 now sits on Backspace, so Backspace gives that action's code 0x4B
    // through BoundKeyState as well as its room code 0x08.
    bindings.keys[0][platform::kWeapon4] = {SDL_SCANCODE_BACKSPACE};
    struct Case {
        const char* name;
        std::initializer_list<SDL_Scancode> keys;
        bool padStart, padBack;
        std::vector<int> held;
    };
    const Case cases[] = {
        {"Escape", {SDL_SCANCODE_ESCAPE}, false, false, {0x1B}},
        {"a bound Backspace", {SDL_SCANCODE_BACKSPACE}, false, false, {0x08, 0x4B}},
        {"a pad's Start", {}, true, false, {0x1B}},
        {"a pad's Back", {}, false, true, {0x08}},
        {"both with a seat's key", {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_A}, false, true, {0x08, 0x1B, 0x41}},
        {"nothing", {}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> state(SDL_NUM_SCANCODES, 0);
        for (SDL_Scancode s : c.keys) state[s] = 1;
        std::array<std::uint8_t, 256> out{};
        platform::BoundKeyState(state.data(), SDL_NUM_SCANCODES, bindings, out.data());
        // RoomKeyState runs after BoundKeyState on the same table and adds its codes: 0x1B for
        // Escape or a pad's Start, and 0x08 for Backspace or a pad's Back.
        platform::RoomKeyState(state.data(), SDL_NUM_SCANCODES, c.padStart, c.padBack, out.data());
        EXPECT_EQ(heldKeys(out), c.held);
    }
}

TEST_F(Joysticks, AnyPadHoldsStartOrBackWhateverItsBindings) {
    const int plain = attachPlainJoystick();
    const int device = attachGamepad();
    ASSERT_GE(plain, 0) << SDL_GetError();
    ASSERT_GE(device, 0) << SDL_GetError();
    slots = std::make_unique<platform::JoystickSlots>();
    platform::Bindings bindings = platform::DefaultBindings();
    // Start is bound to guard here, yet anyPadHolds still reports it.
    bindings.pad.actions[platform::kGuard] = {SDL_CONTROLLER_BUTTON_START};
    slots->setBindings(&bindings);
    pump();
    EXPECT_FALSE(slots->anyPadHolds(SDL_CONTROLLER_BUTTON_START));
    // A plain joystick has no Start: its button 6 is only a button.
    SDL_JoystickSetVirtualButton(opened(plain), SDL_CONTROLLER_BUTTON_START, 1);
    pump();
    // The plain joystick's button at Start's index does not count, because only a gamepad has a
    // Start.
    EXPECT_FALSE(slots->anyPadHolds(SDL_CONTROLLER_BUTTON_START));
    SDL_JoystickSetVirtualButton(opened(device), SDL_CONTROLLER_BUTTON_START, 1);
    pump();
    EXPECT_TRUE(slots->anyPadHolds(SDL_CONTROLLER_BUTTON_START));
    EXPECT_FALSE(slots->anyPadHolds(SDL_CONTROLLER_BUTTON_BACK));
    SDL_JoystickSetVirtualButton(opened(device), SDL_CONTROLLER_BUTTON_START, 0);
    SDL_JoystickSetVirtualButton(opened(device), SDL_CONTROLLER_BUTTON_BACK, 1);
    pump();
    EXPECT_FALSE(slots->anyPadHolds(SDL_CONTROLLER_BUTTON_START));
    EXPECT_TRUE(slots->anyPadHolds(SDL_CONTROLLER_BUTTON_BACK));
}
