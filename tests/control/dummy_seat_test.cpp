/*
 * Checks how ReadSeats fills both seats' inputs in the training room, using a FakeInput whose held
 * keys give each seat its own reading. A table of cases sets the dummy mode, the stage, the
 * recording slot and whether the menu is open. After one read, it compares both seats with fixed
 * expected inputs. Further tests cover recording, which moves player 1's joystick into the second
 * seat, and the two room keys, which become command bits only in training.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "control/read_seats.h"
#include "data/game.h"
#include "fake_input.h"

namespace {

// Written into seat 2 before every table case, so finding it afterwards proves the read skipped
// that seat.
constexpr InputState kUntouched{13, 1, 1};  // no seat reads as this
constexpr InputState kStill{0, 0, 3};
constexpr InputState kPlayerOneKeys{1, 1, 3};   // D and V: right, guard
constexpr InputState kPlayerTwoKeys{2, -1, 3};  // LEFT and NUM4: left, weapon 1

void ExpectInput(const InputState& actual, const InputState& expected, const std::string& where) {
    EXPECT_EQ(actual.Button, expected.Button) << where;
    EXPECT_EQ(actual.DirX, expected.DirX) << where;
    EXPECT_EQ(actual.DirY, expected.DirY) << where;
}

class DummySeat : public ::testing::Test {
protected:
    // Rebuilds the whole game and rewrites every key, so the table-driven tests call it again at
    // the start of each case to drop whatever the previous case changed.
    void SetUp() override {
        *game = NewGame();
        EquipSeat(game->Seats[0], 3);
        EquipSeat(game->Seats[1], 6);
        ResetFight(*game);
        game->Settings.Mode = kTraining;
        game->Screen.Stage = kStageFight;
        device.hold({'D', 'V', 0x25, 0x64});
    }

    FakeInput device;
    std::unique_ptr<Game> game = std::make_unique<Game>();
};

struct SeatCase {
    const char* name;
    DummyMode dummy;
    StageCode stage;
    // Nonzero turns on recording: seat 1 then reads as kStill and seat 2 takes player 1's keys,
    // even over a cpu dummy.
    std::int32_t recordSlot;
    std::uint8_t menuOpen;
    InputState seatOne;
    InputState seatTwo;  // kUntouched: left as it was
};

const SeatCase kSeatCases[] = {
    {"stand", kDummyStand, kStageFight, 0, 0, kPlayerOneKeys, kStill},
    {"guard", kDummyGuard, kStageFight, 0, 0, kPlayerOneKeys, {1, 0, 3}},
    {"player 2", kDummyPlayer2, kStageFight, 0, 0, kPlayerOneKeys, kPlayerTwoKeys},
    {"playback reads seat 2's keys", kDummyPlayback, kStageFight, 0, 0, kPlayerOneKeys, kPlayerTwoKeys},
    {"player 2 in the entrance", kDummyPlayer2, kStageEntrance, 0, 0, kPlayerOneKeys, kPlayerTwoKeys},
    {"stand in the entrance", kDummyStand, kStageEntrance, 0, 0, kPlayerOneKeys, kStill},
    {"select screen leaves the dummy's seat", kDummyStand, kStageSelect, 0, 0, kPlayerOneKeys, kUntouched},
    {"player 2 in the introduction, as versus reads it", kDummyPlayer2, kStageIntroduce, 0, 0, kPlayerOneKeys,
     kPlayerTwoKeys},
    {"the computer is the room's fight's to run", kDummyCpu, kStageFight, 0, 0, kPlayerOneKeys, kUntouched},
    {"cpu waits in the entrance", kDummyCpu, kStageEntrance, 0, 0, kPlayerOneKeys, kUntouched},
    {"cpu waits behind the menu", kDummyCpu, kStageFight, 0, 1, kPlayerOneKeys, kUntouched},
    {"recording: player 1 plays the dummy", kDummyStand, kStageFight, 2, 0, kStill, kPlayerOneKeys},
    {"recording over a cpu dummy", kDummyCpu, kStageFight, 5, 0, kStill, kPlayerOneKeys},
    {"no take off the field", kDummyStand, kStageSelect, 2, 0, kPlayerOneKeys, kUntouched},
};

TEST_F(DummySeat, EachModeFillsTheSecondSeat) {
    for (const SeatCase& c : kSeatCases) {
        SetUp();
        game->Training.Dummy = c.dummy;
        game->Training.RecordSlot = c.recordSlot;
        game->Training.MenuOpen = c.menuOpen;
        game->Screen.Stage = c.stage;
        // Reset to the sentinel per case, so a kUntouched expectation can only pass if this read
        // left seat 2 alone.
        game->Seats[1].Input = kUntouched;
        ReadSeats(*game, device);
        ExpectInput(game->Seats[0].Input, c.seatOne, std::string(c.name) + ": seat 1");
        ExpectInput(game->Seats[1].Input, c.seatTwo, std::string(c.name) + ": seat 2");
        // Reading the seats never runs the computer: the fight does, in its own frames.
        EXPECT_TRUE(game->Cpu.CpuState == 0 && game->Cpu.CpuTick == 0) << c.name;
    }
}

TEST_F(DummySeat, RecordingTakesPlayerOnesPadIntoTheDummysSeat) {
    game->Training.RecordSlot = 1;
    // Joystick 0 decodes as x 0 left, y 65535 down and bit 0x2 button 2, giving {2, -1, 2} in seat
    // 2. Seat 1 reads as standing although SetUp's keys still hold right and guard.
    device.joy[0] = JOYINFO{0, 65535, 0, 0x2};  // left, down, button 2
    device.joy[1] = JOYINFO{65535, 0, 0, 0x1};
    ReadSeats(*game, device);
    ExpectInput(game->Seats[1].Input, {2, -1, 2}, "joystick 0 in seat 2");
    ExpectInput(game->Seats[0].Input, kStill, "seat 1 stands");
}

TEST_F(DummySeat, RoomKeysBecomeCommandsOnlyInTraining) {
    struct Case {
        const char* name;
        GameMode mode;
        StageCode stage;
        std::uint8_t menuKey;
        std::uint8_t resetKey;
        std::int32_t commands;
    };
    // Commands acts as bits: the menu key adds 1 and the reset key 2. A key counts only with its
    // top bit 0x80; 0x01 is the toggle bit alone, so "none" holds neither, and 0x81 in "both"
    // still counts as held.
    const Case cases[] = {
        {"none", kTraining, kStageFight, 0x01, 0x01, 0},
        {"menu", kTraining, kStageFight, 0x80, 0x01, 1},
        {"reset", kTraining, kStageFight, 0x01, 0x80, 2},
        {"both", kTraining, kStageFight, 0x80, 0x81, 3},
        {"on the select screen too", kTraining, kStageSelect, 0x80, 0x01, 1},
        {"versus ignores them", kVersus, kStageFight, 0x80, 0x80, 0},
        {"story ignores them", kWarField, kStageFight, 0x80, 0x80, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        game->Settings.Mode = c.mode;
        game->Screen.Stage = c.stage;
        // Set after SetUp, whose hold rewrites every key to 0x01.
        device.keys[kMenuKey] = c.menuKey;
        device.keys[kResetKey] = c.resetKey;
        ReadSeats(*game, device);
        EXPECT_EQ(game->Training.Commands, c.commands) << c.name;
        // The room keys are no seat's keys.
        if (c.mode == kTraining) ExpectInput(game->Seats[0].Input, kPlayerOneKeys, c.name);
    }
}

}  // namespace
