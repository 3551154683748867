// The result screen, frame by frame on the game value.
#include "screen_fixture.h"
#include "screens/screens.h"

namespace {

using OverScreen = ScreenFixture;

TEST_F(OverScreen, TheResultStandsTwoHundredFramesThenTheTitleReturns) {
    struct Case {
        StageCode stage;
        const char* text;
        int musicOn;
    };
    // Music on for one case and off for the other: only the first should start the opening piece
    // when the title returns.
    const Case cases[] = {{kStageYouLose, "You Lose...", 1}, {kStageMissionComplete, "Mission Complete!!", 0}};
    for (const Case& c : cases) {
        game->Screen.Stage = c.stage;
        game->Screen.StageTimer = 0;
        game->Settings.MusicOn = c.musicOn;
        game->Cursor = crNone;
        // Seat and cursor values that differ from the title's, so that the reset on leaving can be
        // seen.
        game->Seats[0].Player.Decided = 1;
        game->Seats[1].Player.CanAct = 0;
        game->Screen.SelectSide[1] = 1;
        game->Screen.SelectRow[0] = 3;
        view->BackBuffer.Font.Style = fsBold | fsItalic;  // as the fight leaves it
        // 199 calls must all keep the result stage; the 200th, below, must hand over to the title.
        for (int shown = 1; shown < 200; ++shown) {
            RunStoryEnd(*game, devices());
            ASSERT_EQ(game->Screen.Stage, c.stage) << shown;
        }
        TFont font = Font(0, clWhite);
        font.SetSize(30);
        EXPECT_TRUE(Shows(c.text, 10, 10, font));
        // Below the 60-pixel band holding the text, the screen must stay black.
        EXPECT_EQ(ColoursIn({0, 60, 795, 580}), std::vector<TColor>{}) << "nothing else on the screen";
        EXPECT_EQ(game->Cursor, crNone);
        EXPECT_TRUE(Audio().empty());

        RunStoryEnd(*game, devices());
        EXPECT_EQ(game->Screen.Stage, kStageTitle);
        EXPECT_EQ(game->Screen.StageTimer, 0);
        EXPECT_TRUE(ColoursIn({0, 0, 795, 580}).empty());
        EXPECT_EQ(game->Cursor, crArrow);
        EXPECT_EQ(game->Seats[0].Player.Decided, 0);
        EXPECT_EQ(game->Seats[1].Player.CanAct, 1);
        // Cursors go back to column 1 for player 1 and column 2 for player 2, both on row 1.
        EXPECT_EQ((std::vector<int>{game->Screen.SelectSide[0], game->Screen.SelectRow[0], game->Screen.SelectSide[1],
                                    game->Screen.SelectRow[1]}),
                  (std::vector<int>{1, 1, 2, 1}));
        const std::vector<std::string> opening = {"music-open Opening1.mid", "music-play"};
        EXPECT_EQ(Audio(), c.musicOn ? opening : std::vector<std::string>{});
    }
}

}  // namespace
