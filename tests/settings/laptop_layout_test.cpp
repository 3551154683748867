#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "records/script.h"
#include "sdl/bindings.h"
#include "support/run_helpers.h"

namespace {

bool OnKeypad(int scancode) {
    return (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD) ||
           (scancode >= SDL_SCANCODE_KP_00 && scancode <= SDL_SCANCODE_KP_HEXADECIMAL);
}

// A versus round of both seats on the keyboard, pressed on the laptop layout's
// keys instead: the game sees the same keys in every frame and plays the same
// round, and no key of it is on a numeric keypad.
TEST(LaptopLayout, PlaysAVersusRoundWithNoKeypadKey) {
    const std::string original = KRAVOLT_SOURCE_DIR "/tests/corpus/scripts/vs-rounds-1.txt";
    std::ifstream in(original);
    const Script script = ParseScript(in, original);
    platform::Bindings laptop = platform::DefaultBindings();
    for (int seat = 0; seat < 2; ++seat) laptop.keys[seat] = platform::LaptopKeys(seat);

    std::ostringstream played;
    int keypadKeys = 0, frames = 0;
    for (const ScriptStep& step : script.steps) {
        if (step.frames == 0) {
            WriteJoystick(played, step.joyId, step.joyPresent, step.joySample);
            continue;
        }
        // The physical keys a player presses for the game's keys of this step.
        std::uint8_t held[SDL_NUM_SCANCODES] = {};
        for (int seat = 0; seat < 2; ++seat)
            for (int a = 0; a < platform::kKeyActions; ++a)
                if (step.keys[platform::kActionKeys[seat][a]])
                    for (int key : laptop.keys[seat][a]) {
                        held[key] = 1;
                        keypadKeys += OnKeypad(key);
                    }
        std::uint8_t keyState[256] = {};
        platform::BoundKeyState(held, SDL_NUM_SCANCODES, laptop, keyState);
        KeySet keys;
        for (int code = 0; code < 256; ++code) keys[code] = (keyState[code] & 0x80) != 0;
        EXPECT_EQ(keys, step.keys) << "the game sees other keys in frame " << frames + 1;
        WriteHold(played, step.frames, keys);
        frames += step.frames;
    }
    EXPECT_EQ(keypadKeys, 0);
    EXPECT_GT(frames, 1000);

    const auto dir = TestDir();
    std::ofstream(dir / "laptop.txt") << played.str();
    const Result laptopRun = RunCommand(dir, std::string(KRAVOLT_BIN) + " --headless --script laptop.txt --dump -");
    const Result defaultRun =
        RunCommand(dir, std::string(KRAVOLT_BIN) + " --headless --script '" + original + "' --dump -");
    std::filesystem::remove_all(dir);
    ASSERT_EQ(laptopRun.exitCode, 0) << laptopRun.err;
    EXPECT_EQ(laptopRun.out, defaultRun.out);
    EXPECT_NE(laptopRun.out.find("\"frame\": " + std::to_string(frames)), std::string::npos);
}

// The laptop layout's two seats never share a key, and player 2's keys are ones
// every laptop has: letters, punctuation and the arrows.
TEST(LaptopLayout, SeatsKeepClearOfEachOther) {
    for (int s1 = 0; s1 < 2; ++s1)
        for (const platform::Inputs& keys : platform::LaptopKeys(s1))
            for (int key : keys) {
                EXPECT_FALSE(OnKeypad(key)) << SDL_GetScancodeName(SDL_Scancode(key));
                int uses = 0;
                for (int s2 = 0; s2 < 2; ++s2)
                    for (const platform::Inputs& other : platform::LaptopKeys(s2))
                        uses += std::ranges::count(other, key);
                EXPECT_EQ(uses, 1) << SDL_GetScancodeName(SDL_Scancode(key));
            }
}

}  // namespace
