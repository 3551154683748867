#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "platform/backend.h"

// A keyboard and two joystick ports under the test's control, counting how
// often the game reads them; the tests hand it to the game as its input device.
class FakeInput : public platform::InputDevice {
public:
    std::uint8_t keys[256]{};
    std::optional<JOYINFO> joy[2];
    int keyboardReads = 0;
    int joyPolls[2]{};

    FakeInput() = default;
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    void hold(std::initializer_list<std::uint8_t> held) {
        // Only the top bit means "held"; the toggle bit must not count.
        for (auto& k : keys) k = 0x01;
        for (std::uint8_t k : held) keys[k] = 0x81;
    }

    void keyboard(std::uint8_t keyState[256]) override {
        ++keyboardReads;
        for (int i = 0; i < 256; ++i) keyState[i] = keys[i];
    }

    bool joystick(unsigned id, JOYINFO& sample) override {
        ++joyPolls[id];
        if (!joy[id]) return false;
        sample = *joy[id];
        return true;
    }
};
