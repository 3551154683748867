// The select screen's panels and markers, frame by frame on the game value.
#include "screen_fixture.h"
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

}  // namespace
