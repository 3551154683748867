#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "screens/screen_rules.h"
#include "training_room.h"

namespace {

// The game the title's Training row and the select screen make, played key by
// key from a new game, at the first frame of the introduction.
void PlayToTheIntroduction(TrainingRoom& room) {
    StartGame(*room.game, room.devices());
    std::vector<std::vector<unsigned>> presses;
    for (int row = 0; row < 5; ++row) presses.push_back({'S'});  // down to the Training row
    presses.push_back({'V'});                                    // into the select screen
    presses.push_back({'V'});                                    // player 1 takes Lizard, under its cursor
    presses.push_back({'A'});                                    // the dummy's cursor to the Aps column
    for (int row = 0; row < 3; ++row) presses.push_back({'S'});  // down to EUTHANASIA
    presses.push_back({'V'});
    for (const auto& keys : presses) {
        room.Step(keys);
        room.Step();
    }
    for (int n = 0; n < 40 && room.game->Screen.Stage != kStageIntroduce; ++n) room.Step();
    ASSERT_EQ(room.game->Screen.Stage, kStageIntroduce);
    ASSERT_EQ(room.game->Screen.StageTimer, 0);
}

TEST(TrainingStart, LeavesTheGameAsTheTitlesTrainingRowAndTheSelectScreenDo) {
    TrainingRoom played, started;
    PlayToTheIntroduction(played);
    started.Start(1, 4, TrainingOptions{});

    Game& game = *played.game;
    ASSERT_EQ(game.Settings.Mode, kTraining);
    ASSERT_EQ(game.Seats[0].Machine.MachineId, 1);
    ASSERT_EQ(game.Seats[1].Machine.MachineId, 4);
    // What the keys themselves leave behind is no part of the start.
    for (int s = 0; s < 2; ++s) game.Seats[s].Input = started.game->Seats[s].Input;
    game.Training.Commands = started.game->Training.Commands;
    game.Training.HeldBefore = started.game->Training.HeldBefore;
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(std::memcmp(&game.Seats[s], &started.game->Seats[s], sizeof(Seat)), 0) << "seat " << s + 1;
    }
    EXPECT_EQ(std::memcmp(&game.Screen, &started.game->Screen, sizeof(ScreenState)), 0);
    EXPECT_EQ(std::memcmp(&game.Settings, &started.game->Settings, sizeof(GameSettings)), 0);
    EXPECT_EQ(std::memcmp(&game.Training, &started.game->Training, sizeof(TrainingState)), 0);
    EXPECT_EQ(std::memcmp(&game, started.game.get(), sizeof(Game)), 0) << "the whole game value";
    EXPECT_EQ(std::memcmp(played.view->BackBuffer.Pixels(), started.view->BackBuffer.Pixels(),
                          sizeof(std::uint32_t) * kScreenWidth * kScreenHeight),
              0);
    EXPECT_EQ(played.view->Music.FileName, started.view->Music.FileName);
    EXPECT_EQ(played.view->Music.Mode(platform::NoAudio()), started.view->Music.Mode(platform::NoAudio()));
}

TEST(TrainingStart, TakesTheRunsOptionsAndLeavingFindsTheTitleAsNew) {
    TrainingRoom room;
    TrainingOptions options;
    options.dummy = kDummyGuard;
    options.refill = false;
    options.numbers = false;
    options.hitboxes = true;
    room.Start(9, 13, options);
    const TrainingState& t = room.game->Training;
    EXPECT_EQ(t.Dummy, kDummyGuard);
    EXPECT_EQ(t.Refill, 0);
    EXPECT_EQ(t.Numbers, 0);
    EXPECT_EQ(t.Hitboxes, 1);
    EXPECT_EQ(room.game->Seats[0].Machine.MachineId, 9);
    EXPECT_EQ(room.game->Seats[1].Machine.MachineId, 13);

    // Out through the pause menu's last line: the title as a new game shows it,
    // its cursor on the Training row.
    room.ToFight();
    room.Step({kMenuKey});
    room.Step();
    for (int n = 0; n < 12; ++n) {
        room.Step({'S'});
        room.Step();
    }
    room.Step({'V'});
    EXPECT_EQ(room.game->Screen.Stage, kStageTitle);
    EXPECT_EQ(room.game->Settings.Mode, kWarField);
    EXPECT_EQ(room.game->Screen.TitleCursor, kTitleTrainingRow);
    EXPECT_EQ(room.game->Training.MenuOpen, 0);
}

TEST(TrainingStart, TheSelectScreenLeadsBackToTheRoomAsItWasLeft) {
    TrainingRoom room;
    TrainingOptions options;
    options.dummy = kDummyGuard;
    options.hitboxes = true;
    room.Start(1, 4, options);
    room.ToFight();
    for (int n = 0; n < 200 && room.game->Training.Readout.Seat == 0; ++n) room.Step({'K'});
    ASSERT_EQ(room.game->Training.Readout.Seat, 2);

    // The pause menu's "Select screen" line, just above its last.
    room.Step({kMenuKey});
    room.Step();
    for (int n = 0; n < 12; ++n) {
        room.Step({'S'});
        room.Step();
    }
    room.Step({'W'});
    room.Step();
    room.Step({'V'});
    ASSERT_EQ(room.game->Screen.Stage, kStageSelect);
    EXPECT_EQ(room.game->Settings.Mode, kTraining);

    // Player 1 picks its machine and the dummy's again, both under their cursors.
    room.Step();
    room.Step({'V'});
    room.Step();
    room.Step({'V'});
    room.ToFight();
    const TrainingState& t = room.game->Training;
    EXPECT_EQ(t.Dummy, kDummyGuard);
    EXPECT_EQ(t.Hitboxes, 1);
    EXPECT_EQ(t.MenuOpen, 0);
    EXPECT_EQ(t.Readout.Seat, 0) << "a new fight starts with no numbers";
    EXPECT_EQ(room.game->Seats[1].Input.Button, 1) << "the dummy guards again";
}

}  // namespace
