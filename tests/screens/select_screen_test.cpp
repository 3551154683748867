// The select screen's panels and markers, frame by frame on the game value.
#include "screen_fixture.h"
#include "screens/screen_rules.h"
#include "screens/screens.h"

namespace {

using SelectScreen = ScreenFixture;

// Boxes around each seat's underline under "LIZARD" (player 2's lies 5 pixels lower).
constexpr TRect kP1LizardUnderline = {150, 87, 340, 93};
constexpr TRect kP2LizardUnderline = {150, 94, 340, 98};

TEST_F(SelectScreen, PanelsShowTheEquipmentOfTheFrameBeforeWithItsFigures) {
    game->Screen.Stage = kStageSelect;
    RunSelect(*game, devices());
    const TFont blue = Font(25, clBlue), red = Font(25, clRed);
    EXPECT_TRUE(Shows("Energy = 0", 20, 510, blue)) << "player 1 had nothing equipped yet";
    EXPECT_TRUE(Shows("Energy = 240", 410, 220, red)) << "player 2 holds the start-up Lizard";

    RunSelect(*game, devices());
    for (const auto& [text, x, y] : {std::tuple{"1PLAYER", 20, 310},
                                     {"Speed= 6", 20, 485},
                                     {"Barance= 16", 170, 485},
                                     {"Weight= 24", 170, 460},
                                     {"Energy = 240", 20, 510},
                                     {"All Ammo= 152", 20, 535},
                                     {"MachineGun", 200, 360},
                                     {"Misile", 200, 435}})
        EXPECT_TRUE(Shows(text, x, y, blue)) << text;
    EXPECT_TRUE(Shows("2PLAYER", 410, 20, red));
    EXPECT_TRUE(Shows("All Ammo= 152", 410, 245, red));
    EXPECT_TRUE(Shows("BIG_MAPLE", 100, 100, Font(40, clLime)));
    EXPECT_TRUE(Shows("The Forces Of PetS", 420, 300, Font(40, clLime)));
}

TEST_F(SelectScreen, PlayerTwosMarkerShowsInVersusOnly) {
    game->Screen.Stage = kStageSelect;
    RunSelect(*game, devices());
    EXPECT_EQ(ColoursIn(kP1LizardUnderline), std::vector<TColor>{clBlue});
    EXPECT_TRUE(ColoursIn(kP2LizardUnderline).empty());

    game->Settings.Mode = kVersus;
    RunSelect(*game, devices());
    EXPECT_EQ(ColoursIn(kP1LizardUnderline), std::vector<TColor>{clBlue});
    EXPECT_EQ(ColoursIn(kP2LizardUnderline), std::vector<TColor>{clRed});
}

// Confirming only locks the cursor: the held button still picks the machine.
TEST_F(SelectScreen, ADecidedSeatFollowsItsHeldButtonEveryFrame) {
    game->Screen.Stage = kStageSelect;
    game->Screen.SelectRow[0] = 2;
    const std::pair<int, int> frames[] = {{1, 2}, {4, 10}, {0, 2}, {8, 10}, {11, 10}, {9, 2}, {7, 2}};
    for (const auto& [button, machine] : frames) {
        game->Seats[0].Input = {button, 0, 3};
        RunSelect(*game, devices());
        EXPECT_EQ(game->Seats[0].Machine.MachineId, machine) << "button " << button;
    }
    EXPECT_EQ(game->Screen.Stage, kStageTitle) << "button 7 went back";
    EXPECT_EQ(Audio(), (std::vector<std::string>{"effect Sword1.wav", "music-stop", "music-close",
                                                 "music-open Opening1.mid", "music-play"}));
}

// In training player 1 chooses its machine, lets go, then moves and confirms
// the dummy's cursor; seat 2's own keys take no part.
TEST_F(SelectScreen, InTrainingPlayerOnePicksBothMachines) {
    game->Screen.Stage = kStageSelect;
    game->Settings.Mode = kTraining;
    ResetChoices(*game);
    struct Frame {
        const char* what;
        InputState p1;
        std::int32_t own, dummy;  // machines after the frame
        std::int32_t dummyRow;
        bool dummyDecided;
    };
    const Frame frames[] = {
        {"down to BIG_MAPLE; the dummy waits on TANLAN_BAHAO", {0, 0, 2}, 2, 5, 1, false},
        {"confirm BIG_MAPLE", {1, 0, 3}, 2, 5, 1, false},
        {"the confirm still held moves and decides nothing", {1, 0, 2}, 2, 5, 1, false},
        {"let go: button 4 now moves the dummy, and player 1 keeps its machine", {4, 0, 2}, 2, 6, 2, false},
        {"the dummy confirmed with its variant's code", {13, 0, 3}, 2, 12, 2, true},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        game->Seats[0].Input = f.p1;
        game->Seats[1].Input = {1, 1, 1};  // seat 2 confirming, right and up all along
        RunSelect(*game, devices());
        EXPECT_EQ(game->Seats[0].Machine.MachineId, f.own);
        EXPECT_EQ(game->Seats[1].Machine.MachineId, f.dummy);
        EXPECT_EQ(game->Screen.SelectSide[1], 2);
        EXPECT_EQ(game->Screen.SelectRow[1], f.dummyRow);
        EXPECT_EQ(game->Seats[1].Player.Decided == 1, f.dummyDecided);
        EXPECT_EQ(ColoursIn({420, 390 + 50 * (f.dummyRow - 1), 771, 391 + 50 * (f.dummyRow - 1)}),
                  std::vector<TColor>{clRed})
            << "the dummy's marker";
    }
    EXPECT_EQ(Audio(), (std::vector<std::string>{"effect Sword1.wav", "effect Sword1.wav"}));

    // As in versus, the held variant code carries the dummy to the introduction.
    for (int i = 0; i < 9; ++i) RunSelect(*game, devices());
    EXPECT_EQ(game->Screen.Stage, kStageIntroduce);
    EXPECT_EQ(game->Seats[0].Machine.MachineId, 2);
    EXPECT_EQ(game->Seats[1].Machine.MachineId, 12);
    EXPECT_EQ(game->Settings.Mode, kTraining);
}

// The training room's ways out of a fight: to the select screen as versus goes
// after a fight, or to the title with the mode row's choice given back.
TEST_F(SelectScreen, TrainingLeavesForTheSelectScreenOrTheTitle) {
    game->Settings.Mode = kTraining;
    game->Training.ModeBefore = kVersus;
    game->Screen.TitleCursor = 5;
    game->Screen.Stage = kStageFight;
    game->Screen.StageTimer = 37;
    view->BackBuffer.Brush.Color = clWhite;
    view->BackBuffer.FillRect(kScreenRect);

    LeaveForSelect(*game, devices());
    EXPECT_EQ(game->Screen.Stage, kStageSelect);
    EXPECT_EQ(game->Screen.StageTimer, 0);
    EXPECT_EQ(game->Settings.Mode, kTraining) << "still in the room";
    EXPECT_EQ(game->Cursor, crArrow);
    EXPECT_TRUE(ColoursIn(kScreenRect).empty());
    EXPECT_EQ(Audio(), (std::vector<std::string>{"music-open Select1.mid", "music-play"}));

    game->Screen.Stage = kStageFight;
    LeaveForTitle(*game, devices());
    EXPECT_EQ(game->Screen.Stage, kStageTitle);
    EXPECT_EQ(game->Screen.TitleCursor, 5);
    EXPECT_EQ(game->Settings.Mode, kVersus);
    EXPECT_EQ(Audio(),
              (std::vector<std::string>{"music-stop", "music-close", "music-open Opening1.mid", "music-play"}));
}

}  // namespace
