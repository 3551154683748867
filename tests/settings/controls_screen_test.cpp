#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "sdl/joysticks.h"
#include "settings/controls_file.h"
#include "settings/controls_screen.h"
#include "settings/controls_window.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;
using platform::Press;

namespace {

Press Key(SDL_Scancode key) { return {Press::Key, key, -1, 0}; }

// The screen driven by the keyboard alone.
struct KeyboardScreen {
    ControlsScreen screen{platform::DefaultBindings(), {"", ""}};
    void Keys(std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode key : keys) screen.Handle(Key(key));
    }
};

TEST(ControlsScreen, AChosenActionTakesTheNextKey) {
    KeyboardScreen k;
    // Player 2's guard: four rows down, two columns right.
    k.Keys({SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT,
            SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN});
    EXPECT_TRUE(k.screen.Waiting());
    k.Keys({SDL_SCANCODE_M});
    EXPECT_FALSE(k.screen.Waiting());
    EXPECT_EQ(k.screen.Bindings().keys[1][platform::kGuard], platform::Inputs{SDL_SCANCODE_M});

    // A key of the other seat changes hands: player 1's boost takes B from
    // player 2's guard, which is left the keys the boost had.
    k.Keys({SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, SDL_SCANCODE_RETURN, SDL_SCANCODE_B});
    EXPECT_EQ(k.screen.Bindings().keys[0][platform::kGuard], platform::Inputs{SDL_SCANCODE_B});
    EXPECT_EQ(k.screen.Bindings().keys[0][platform::kBoost], platform::Inputs{SDL_SCANCODE_V})
        << "the guard's old key goes to the action that gave up B";

    // The window's own keys are never bound: F1 and F11 leave the binding waiting.
    k.Keys({SDL_SCANCODE_RETURN, SDL_SCANCODE_F1, SDL_SCANCODE_F11});
    EXPECT_TRUE(k.screen.Waiting());
    k.Keys({SDL_SCANCODE_V});
    EXPECT_EQ(k.screen.Bindings().keys[0][platform::kGuard], platform::Inputs{SDL_SCANCODE_V});

    // Escape cancels a binding, and a second Escape leaves.
    k.Keys({SDL_SCANCODE_UP, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE});
    EXPECT_FALSE(k.screen.Waiting());
    EXPECT_EQ(k.screen.Bindings().keys[0][platform::kDown], platform::Inputs{SDL_SCANCODE_S});
    EXPECT_FALSE(k.screen.Left());
    k.Keys({SDL_SCANCODE_ESCAPE});
    EXPECT_TRUE(k.screen.Left());
}

TEST(ControlsScreen, LaptopLayoutDefaultsAndDeadZone) {
    KeyboardScreen k;
    const auto row = [&](int target) {
        while (k.screen.Row() != target) k.Keys({SDL_SCANCODE_UP});
    };
    row(ControlsScreen::kLaptopRow);
    k.Keys({SDL_SCANCODE_RETURN});
    EXPECT_EQ(k.screen.Bindings().keys[0], platform::LaptopKeys(0));
    EXPECT_EQ(k.screen.Bindings().keys[1], platform::LaptopKeys(1));

    // Player 1's defaults hold J and K, which player 2 has on the laptop: both seats go back.
    row(ControlsScreen::kDefaultsRow);
    k.Keys({SDL_SCANCODE_RETURN});
    EXPECT_EQ(k.screen.Bindings(), platform::DefaultBindings());

    // The dead zone row has only pads; choosing steps it by a twentieth and round again.
    row(ControlsScreen::kDeadZoneRow);
    EXPECT_EQ(k.screen.Column() % 2, 1);
    k.Keys({SDL_SCANCODE_RETURN});
    EXPECT_DOUBLE_EQ(k.screen.Bindings().pad.deadZone, 0.3);
    for (int i = 0; i < 5; ++i) k.Keys({SDL_SCANCODE_RETURN});
    EXPECT_DOUBLE_EQ(k.screen.Bindings().pad.deadZone, 0.05) << "past half the travel it starts again";
}

// A window whose events are SDL's queue: a virtual pad and nothing else.
class PadWindow final : public platform::Window {
public:
    bool PumpEvents() override {
        presses_.clear();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            slots.handle(event);
            Press presses[2];
            presses_.insert(presses_.end(), presses, presses + slots.presses(event, presses));
        }
        return true;
    }
    void Present(const TCanvas&, TCursor) override { ++shown; }
    void PresentPaused(const TCanvas&) override {}
    void SetOverlay(const std::string&) override {}
    void SetCaption(const std::string&) override {}
    bool Unfocused() const override { return false; }
    void AwaitEvent(int) override {}
    platform::InputDevice& Input() override { std::abort(); }
    void SetBindings(const platform::Bindings& set) override { bindings = set; }
    const std::vector<Press>& Presses() const override { return presses_; }
    std::uint32_t Milliseconds() const override { return SDL_GetTicks(); }
    std::string PadGuid(int id) const override { return slots.padGuid(id); }
    platform::WindowChoice Chosen() const override { return {}; }

    platform::JoystickSlots slots;
    platform::Bindings bindings = platform::DefaultBindings();
    int shown = 0;

private:
    std::vector<Press> presses_;
};

class PadAlone : public testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        window_.emplace();
        window_->PumpEvents();
        stick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(stick_, nullptr);
        dir_ = TestDir();
    }
    void TearDown() override {
        window_.reset();
        SDL_Quit();
        fs::remove_all(dir_);
    }

    // One frame of the window: its events, then the controls.
    bool Frame(WindowControls& controls) {
        window_->PumpEvents();
        return controls.Step(true);
    }
    // A button held for `held`, frames running meanwhile; whether the screen is
    // open after it is let go.
    bool Press(WindowControls& controls, SDL_GameControllerButton button,
               std::chrono::milliseconds held = std::chrono::milliseconds(30)) {
        SDL_JoystickSetVirtualButton(stick_, button, 1);
        for (const auto end = std::chrono::steady_clock::now() + held; std::chrono::steady_clock::now() < end;) {
            Frame(controls);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        SDL_JoystickSetVirtualButton(stick_, button, 0);
        return Frame(controls);
    }

    std::optional<PadWindow> window_;
    SDL_Joystick* stick_ = nullptr;
    fs::path dir_;
};

// Back held on the title opens the screen; the pad moves, binds its own B to
// guard, cancels another binding with B held, and leaves with Start: the file
// then holds the pad's bindings under its GUID.
TEST_F(PadAlone, BindsAnActionAndSavesTheFile) {
    ControlsFile file;
    file.path = (dir_ / "kravolt" / "controls.toml").string();
    WindowControls controls(*window_, file);
    const std::string guid = window_->PadGuid(0);
    ASSERT_EQ(guid.size(), 32u);

    EXPECT_FALSE(Press(controls, SDL_CONTROLLER_BUTTON_BACK)) << "a short press of Back does not open it";
    EXPECT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_BACK, std::chrono::milliseconds(1300)));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    ASSERT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));  // player 1's pad, guard
    ASSERT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_A));
    ASSERT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_B));  // a short B is bound
    ASSERT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    ASSERT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_A));                                   // weapon 1 waits...
    ASSERT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_B, std::chrono::milliseconds(1300)));  // ...and B held cancels
    ASSERT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_Y));  // Y moves nothing: nothing waits
    EXPECT_FALSE(Press(controls, SDL_CONTROLLER_BUTTON_START));

    const ControlsFile saved = LoadControls(file.path);
    EXPECT_TRUE(saved.faults.empty());
    const platform::PadBindings& pad = saved.bindings.PadFor(guid);
    EXPECT_EQ(pad.actions[platform::kGuard], platform::Inputs{SDL_CONTROLLER_BUTTON_B});
    EXPECT_EQ(pad.actions[platform::kBoost], platform::Inputs{SDL_CONTROLLER_BUTTON_A}) << "A and B changed places";
    EXPECT_EQ(pad.actions[platform::kWeapon1], platform::Inputs{SDL_CONTROLLER_BUTTON_X});
    EXPECT_EQ(saved.bindings.pad, platform::DefaultPadBindings()) << "any other pad keeps its bindings";
    EXPECT_EQ(window_->bindings, saved.bindings) << "the window reads the pads anew";

    // The pad's sample follows: its B is now the game's button 1.
    window_->slots.setBindings(&window_->bindings);
    SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_B, 1);
    window_->PumpEvents();
    JOYINFO sample{};
    ASSERT_TRUE(window_->slots.sample(0, sample));
    EXPECT_EQ(sample.wButtons, 1u);
}

TEST_F(PadAlone, NothingChangedWritesNothing) {
    ControlsFile file;
    file.path = (dir_ / "kravolt" / "controls.toml").string();
    WindowControls controls(*window_, file);
    EXPECT_TRUE(Press(controls, SDL_CONTROLLER_BUTTON_BACK, std::chrono::milliseconds(1300)));
    EXPECT_FALSE(Press(controls, SDL_CONTROLLER_BUTTON_BACK));
    EXPECT_FALSE(fs::exists(file.path));
}

}  // namespace
