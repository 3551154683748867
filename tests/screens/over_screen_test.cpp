// The result screen, frame by frame on the game object.
#include "screen_fixture.h"

namespace {

using OverScreen = ScreenFixture;

TEST_F(OverScreen, TheResultStandsTwoHundredFramesThenTheTitleReturns) {
    struct Case {
        int stage;
        const char* text;
        int musicOn;
    };
    const Case cases[] = {{kStageYouLose, "You Lose...", 1}, {kStageMissionComplete, "Mission Complete!!", 0}};
    for (const Case& c : cases) {
        form->Stage = c.stage;
        form->StageTimer = 0;
        form->MusicOn = c.musicOn;
        form->Cursor = crNone;
        form->Player[0].Decided = 1;
        form->Player[1].CanAct = 0;
        form->SelectSide[1] = 1;
        form->SelectRow[0] = 3;
        form->Ying.Canvas.Font.Style = fsBold | fsItalic;  // as the fight leaves it
        for (int frame = 1; frame < 200; ++frame) {
            form->OVERSTAGE();
            ASSERT_EQ(form->Stage, c.stage) << frame;
        }
        TFont font = Font(0, clWhite);
        font.SetSize(30);
        EXPECT_TRUE(Shows(c.text, 10, 10, font));
        EXPECT_EQ(ColoursIn({0, 60, 795, 580}), std::vector<TColor>{}) << "nothing else on the screen";
        EXPECT_EQ(form->Cursor, crNone);
        EXPECT_TRUE(Audio().empty());

        form->OVERSTAGE();
        EXPECT_EQ(form->Stage, kStageTitle);
        EXPECT_EQ(form->StageTimer, 0);
        EXPECT_TRUE(ColoursIn({0, 0, 795, 580}).empty());
        EXPECT_EQ(form->Cursor, crArrow);
        EXPECT_EQ(form->Player[0].Decided, 0);
        EXPECT_EQ(form->Player[1].CanAct, 1);
        EXPECT_EQ((std::vector<int>{form->SelectSide[0], form->SelectRow[0], form->SelectSide[1], form->SelectRow[1]}),
                  (std::vector<int>{1, 1, 2, 1}));
        const std::vector<std::string> opening = {"music-open Opening1.mid", "music-play"};
        EXPECT_EQ(Audio(), c.musicOn ? opening : std::vector<std::string>{});
    }
}

}  // namespace
