/*
 * Tests how ReadSeats decodes keyboard and joysticks into each seat's Button, DirX and DirY, and
 * how ReadJoystick decodes one sample. Key chords are written once with player 1's letters, and
 * seatTwoKey maps them to player 2's keys, so one table checks both seats. Other tests check that
 * a present joystick replaces a seat's keys, that story mode and an unknown mode never read seat
 * 2, and that joystick buttons decode singly as 1 to 8 and in pairs as 9 to 36.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "control/read_seats.h"
#include "data/game.h"
#include "fake_input.h"

namespace {

// Player 2's key for each of player 1's keys, so one table of chords serves both seats.
std::uint8_t seatTwoKey(char p1Key) {
    switch (p1Key) {
    case 'A':
        return 0x25;
    case 'D':
        return 0x27;
    case 'W':
        return 0x26;
    case 'S':
        return 0x28;
    case 'V':
        return 0x61;
    case 'B':
        return 0x62;
    case 'N':
        return 0x63;
    case 'G':
        return 0x64;
    case 'H':
        return 0x65;
    case 'J':
        return 0x66;
    case 'K':
        return 0x67;
    }
    // An unmapped letter records a failure and returns key 0, so a typo in kKeyCases fails rather
    // than quietly holding another key.
    ADD_FAILURE() << "no seat-two key for " << p1Key;
    return 0;
}

struct KeyCase {
    const char* keys;     // player 1's keys; player 2 holds the matching keys
    std::int32_t before;  // Button left by the previous frame
    InputState expected;
};

constexpr std::int32_t kOld = 13;  // a code no chord below produces

// Directions decode apart from buttons. Opposite keys cancel; DirX is -1 left, 1 right and 0
// otherwise; DirY is 1 up, 2 down and 3 for neither or both. Single buttons give V 1, G 2, H 3, B
// 4, J 5, K 6 and N 7. V with G, H, J or K stays 1, and H with J clears to 0. An unknown chord
// keeps only Button: in VGHA the held A still sets DirX to -1.
const KeyCase kKeyCases[] = {
    {"", kOld, {0, 0, 3}},
    {"A", kOld, {0, -1, 3}},
    {"D", kOld, {0, 1, 3}},
    {"AD", kOld, {0, 0, 3}},
    {"W", kOld, {0, 0, 1}},
    {"S", kOld, {0, 0, 2}},
    {"WS", kOld, {0, 0, 3}},
    {"AWSD", kOld, {0, 0, 3}},
    {"DS", kOld, {0, 1, 2}},
    // every chord the keyboard knows
    {"V", kOld, {1, 0, 3}},
    {"B", kOld, {4, 0, 3}},
    {"VB", kOld, {11, 0, 3}},
    {"N", kOld, {7, 0, 3}},
    {"VN", kOld, {14, 0, 3}},
    {"BN", kOld, {29, 0, 3}},
    {"G", kOld, {2, 0, 3}},
    {"VG", kOld, {1, 0, 3}},
    {"BG", kOld, {17, 0, 3}},
    {"NG", kOld, {20, 0, 3}},
    {"H", kOld, {3, 0, 3}},
    {"VH", kOld, {1, 0, 3}},
    {"BH", kOld, {22, 0, 3}},
    {"NH", kOld, {25, 0, 3}},
    {"J", kOld, {5, 0, 3}},
    {"VJ", kOld, {1, 0, 3}},
    {"BJ", kOld, {27, 0, 3}},
    {"NJ", kOld, {32, 0, 3}},
    {"HJ", kOld, {0, 0, 3}},
    {"K", kOld, {6, 0, 3}},
    {"VK", kOld, {1, 0, 3}},
    {"BK", kOld, {28, 0, 3}},
    {"NK", kOld, {34, 0, 3}},
    // chords it does not know keep the last code
    {"GH", 2, {2, 0, 3}},
    {"GK", kOld, {kOld, 0, 3}},
    {"JK", kOld, {kOld, 0, 3}},
    {"VBN", kOld, {kOld, 0, 3}},
    {"VBNGHJK", kOld, {kOld, 0, 3}},
    {"VGHA", kOld, {kOld, -1, 3}},
};

void expectInput(const InputState& actual, const InputState& expected, const std::string& where) {
    EXPECT_EQ(actual.Button, expected.Button) << where;
    EXPECT_EQ(actual.DirX, expected.DirX) << where;
    EXPECT_EQ(actual.DirY, expected.DirY) << where;
}

// NewGame starts in story mode, so tests that need seat 2 read switch to kVersus first.
class ReadSeatsTest : public ::testing::Test {
protected:
    FakeInput device;
    std::unique_ptr<Game> game = std::make_unique<Game>(NewGame());
};

TEST_F(ReadSeatsTest, KeyChordsDecodeTheSameForBothSeats) {
    game->Settings.Mode = kVersus;
    const InputState untouched{kOld, 7, 7};
    for (const KeyCase& c : kKeyCases) {
        for (int seat = 0; seat < 2; ++seat) {
            const std::string where = std::string("keys \"") + c.keys + "\" seat " + std::to_string(seat + 1);
            std::vector<std::uint8_t> held;
            for (const char* k = c.keys; *k; ++k) held.push_back(seat == 0 ? std::uint8_t(*k) : seatTwoKey(*k));
            // hold({}) leaves each key with only the toggle bit 0x01, which must read as released;
            // the chord's keys then get the held bit 0x80 without the toggle.
            device.hold({});
            for (std::uint8_t k : held) device.keys[k] = 0x80;

            // Directions of 7 are never decoded values, so each case proves both are rewritten.
            // The other seat starts with kOld yet must come back {0, 0, 3}: holding nothing writes
            // Button 0 instead of keeping the last code.
            game->Seats[seat].Input = InputState{c.before, 7, 7};
            game->Seats[1 - seat].Input = untouched;
            ReadSeats(*game, device);

            expectInput(game->Seats[seat].Input, c.expected, where);
            // The other seat holds nothing of its own.
            expectInput(game->Seats[1 - seat].Input, {0, 0, 3}, where + " (other seat)");
        }
    }
}

TEST_F(ReadSeatsTest, OneKeyboardReadAndOnePollPerSeatEachFrame) {
    game->Settings.Mode = kVersus;
    // One keyboard read serves both seats, while each joystick port is polled once per frame even
    // when unplugged.
    ReadSeats(*game, device);
    ReadSeats(*game, device);
    EXPECT_EQ(device.keyboardReads, 2);
    EXPECT_EQ(device.joyPolls[0], 2);
    EXPECT_EQ(device.joyPolls[1], 2);
}

TEST_F(ReadSeatsTest, APresentJoystickTakesTheWholeSeatEachFrame) {
    game->Settings.Mode = kVersus;
    device.hold({'A', 'W', 'V', 0x27, 0x28, 0x64});  // P1 left/up/guard, P2 right/down/weapon 1

    // An x of 65535 is right and 32768 is centred, so seat 1 reads {0, 1, 3} and its held left, up
    // and guard keys play no part. For joystick 1, y 0 is up and bit 0x4 is button 3.
    device.joy[0] = JOYINFO{65535, 32768, 0, 0};
    device.joy[1] = JOYINFO{32768, 0, 0, 0x4};
    ReadSeats(*game, device);
    expectInput(game->Seats[0].Input, {0, 1, 3}, "joystick 0 plugged");
    expectInput(game->Seats[1].Input, {3, 0, 1}, "joystick 1 plugged");

    // Unplugging returns seat 1 to its keys on the very next frame, while seat 2 keeps its
    // joystick.
    device.joy[0].reset();
    ReadSeats(*game, device);
    expectInput(game->Seats[0].Input, {1, -1, 1}, "joystick 0 unplugged");
    expectInput(game->Seats[1].Input, {3, 0, 1}, "joystick 1 still plugged");

    device.joy[1].reset();
    // Now x 0 is left, y 65535 down and 0x8 button 4, while seat 2 falls back to its right, down
    // and weapon 1 keys.
    device.joy[0] = JOYINFO{0, 65535, 0, 0x8};
    ReadSeats(*game, device);
    expectInput(game->Seats[0].Input, {4, -1, 2}, "joystick 0 plugged again");
    expectInput(game->Seats[1].Input, {2, 1, 2}, "joystick 1 unplugged");
}

TEST_F(ReadSeatsTest, StoryModeNeverReadsTheSecondSeat) {
    EXPECT_EQ(game->Settings.Mode, kWarField);
    // Before any frame both seats are all zero.
    expectInput(game->Seats[0].Input, {0, 0, 0}, "P1 at start");
    expectInput(game->Seats[1].Input, {0, 0, 0}, "P2 at start");

    device.hold({0x25, 0x26, 0x61, 0x64});
    device.joy[1] = JOYINFO{0, 0, 0, 0x1};
    game->Seats[1].Input = InputState{5, 1, 2};
    for (int frame = 0; frame < 3; ++frame) ReadSeats(*game, device);

    expectInput(game->Seats[1].Input, {5, 1, 2}, "story mode");
    EXPECT_EQ(device.joyPolls[1], 0);
    expectInput(game->Seats[0].Input, {0, 0, 3}, "P1 holds nothing");
}

TEST_F(ReadSeatsTest, AnUnknownModeLeavesTheSecondSeatAndTheOpponentAlone) {
    game->Settings.Mode = static_cast<GameMode>(3);  // 2 is the training room
    game->Screen.Stage = kStageFight;
    device.hold({'D', 0x25, 0x62});
    device.joy[1] = JOYINFO{0, 0, 0, 0x1};
    game->Seats[1].Input = InputState{5, 1, 2};
    ReadSeats(*game, device);

    expectInput(game->Seats[0].Input, {0, 1, 3}, "P1 still sampled");
    expectInput(game->Seats[1].Input, {5, 1, 2}, "P2 untouched");
    EXPECT_EQ(device.joyPolls[1], 0);
    EXPECT_EQ(game->Cpu.CpuState, 0);  // the opponent did not choose
}

struct JoyCase {
    JOYINFO sample;
    std::int32_t before;
    InputState expected;
};

// Centre of the 0 to 65535 axis range; one step either side already counts as a direction.
constexpr std::uint32_t C = 32768;

TEST(ReadJoystick, DecodesAxesWithoutDeadZoneAndButtonsAsPairs) {
    // Any set bit above the eighth makes the sample keep its code, even 0x101 where button 1 is
    // also down; three or more buttons keep it too.
    const JoyCase cases[] = {
        {{C, C, 0, 0}, kOld, {0, 0, 3}},
        {{C - 1, C, 0, 0}, kOld, {0, -1, 3}},
        {{C + 1, C, 0, 0}, kOld, {0, 1, 3}},
        {{0, C, 0, 0}, kOld, {0, -1, 3}},
        {{65535, C, 0, 0}, kOld, {0, 1, 3}},
        {{C, C - 1, 0, 0}, kOld, {0, 0, 1}},
        {{C, C + 1, 0, 0}, kOld, {0, 0, 2}},
        {{C, 0xFFFFFFFF, 12345, 0}, kOld, {0, 0, 2}},  // the third axis plays no part
        {{C, C, 0, 0x01}, kOld, {1, 0, 3}},
        {{C, C, 0, 0x10}, kOld, {5, 0, 3}},
        {{C, C, 0, 0x80}, kOld, {8, 0, 3}},
        {{C, C, 0, 0x03}, kOld, {9, 0, 3}},  // guard with weapon 1 is a pair, unlike the keys
        {{C, C, 0, 0x18}, kOld, {27, 0, 3}},
        {{C, C, 0, 0x81}, kOld, {15, 0, 3}},
        {{C, C, 0, 0xC0}, kOld, {36, 0, 3}},
        {{C, C, 0, 0x30}, kOld, {31, 0, 3}},
        {{C, C, 0, 0x07}, kOld, {kOld, 0, 3}},  // three buttons keep the code
        {{C, C, 0, 0xFF}, kOld, {kOld, 0, 3}},
        {{C, C, 0, 0x100}, kOld, {kOld, 0, 3}},  // a ninth button has no number
        {{C, C, 0, 0x101}, kOld, {kOld, 0, 3}},
        {{C, C, 0, 0x80000000}, kOld, {kOld, 0, 3}},
    };
    for (const JoyCase& c : cases) {
        InputState input{c.before, 9, 9};
        ReadJoystick(input, c.sample);
        expectInput(input, c.expected,
                    "x " + std::to_string(c.sample.wXpos) + " y " + std::to_string(c.sample.wYpos) + " buttons " +
                        std::to_string(c.sample.wButtons));
    }
}

TEST(ReadJoystick, EveryPairCountsInOrderFromNine) {
    std::int32_t expected = 9;
    // Pairs count in order of the lower button, then the higher. Buttons 1 and 2 give 9, 1 and 8
    // give 15, 2 and 3 give 16, and 7 and 8 give 36; the 28 pairs leave the counter at 37.
    for (unsigned a = 1; a <= 8; ++a) {
        for (unsigned b = a + 1; b <= 8; ++b) {
            InputState input{};
            ReadJoystick(input, JOYINFO{C, C, 0, (1u << (a - 1)) | (1u << (b - 1))});
            EXPECT_EQ(input.Button, expected) << "buttons " << a << " and " << b;
            ++expected;
        }
    }
    EXPECT_EQ(expected, 37);
}

}  // namespace
