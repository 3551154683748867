#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

// A fight frame's drawing: the panel, shots of several kinds and both machines.
class BlackOut : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        PlayerState& p1 = game->Seats[0].Player;
        PlayerState& p2 = game->Seats[1].Player;
        p1.PosX = 200;
        p1.PosY = 250;
        p1.GuardFlag = 1;
        p2.PosX = 600;
        p2.PosY = 340;
        p2.Condition = kHit;
        // Every used position of every slot is given a visible shot at its own place
        // in the first step of its column's programme.
        for (int w = 0; w < 8; ++w) {
            Seat& seat = game->Seats[w / 4];
            const ArmsData& arms = seat.Arms[w % 4];
            for (int i = 0; i < arms.Rows; ++i)
                for (int j = 0; j < arms.Cols; ++j) {
                    Shot& shot = seat.Shots[w % 4].Grid[i][j];
                    shot.Active = 1;
                    shot.Visible = 1;
                    shot.Row = j;
                    shot.PosX = 60 + 90 * (w % 4) + 20 * j + (w < 4 ? 0 : 370);
                    shot.PosY = 120 + 50 * i;
                    shot.PosX2 = shot.PosX + 30;
                    shot.PosY2 = shot.PosY + 8;
                }
        }
    }

    void DrawFrame() {
        DrawStatusPanel(Canvas(), *game);
        for (const Seat& seat : game->Seats)
            for (int w = 0; w < 4; ++w) {
                const ArmsData& arms = seat.Arms[w];
                for (int i = 0; i < arms.Rows; ++i)
                    for (int j = 0; j < arms.Cols; ++j)
                        DrawWeapon(Canvas(), j, kDraw, seat.Shots[w].Grid[i][j], arms, seat.Player);
            }
        DrawPlayer(Canvas(), kDraw, game->Seats[0].Player, game->Seats[0].Machine);
        DrawPlayer(Canvas(), kDraw, game->Seats[1].Player, game->Seats[1].Machine);
    }
};

TEST_F(BlackOut, LeavesTheFieldBlackWhereMachinesAndShotsWere) {
    DrawFrame();
    const int drawn = 795 * 580 - Count(clBlack, 0, 85, 795, 580);
    ASSERT_GT(drawn, 2000) << "machines and shots on the field";
    EraseLastFrame(Canvas(), *game);
    EXPECT_EQ(Count(clBlack, 0, 85, 795, 580), 795 * (580 - 85));
}

// The frame loop erases whatever the stage; stages without a screen of their own
// show that nothing else blackens the field.
TEST_F(BlackOut, TheFrameLoopErasesEveryFrame) {
    DrawFrame();
    for (int stage : {5, 9, -1}) {
        game->Screen.Stage = StageCode(stage);
        StepFrame(*game, Devices(*view));
        EXPECT_EQ(Count(clBlack, 0, 85, 795, 580), 795 * (580 - 85)) << "stage " << stage;
        DrawFrame();
    }
}

// Start-up resets the seats before anything is equipped, then gives P2 Lizard:
// P1 is a machine of size 0 at (1, 250), P2 a Lizard at (794, 340), and the
// pass covers both in black like any other machine.
TEST_F(BlackOut, BeforeTheFirstFightOnlyLabelsAndBareMachinesAreWrittenInBlack) {
    StartAfresh();
    Clear(clGray);
    EraseLastFrame(Canvas(), *game);
    EXPECT_GT(Count(clBlack, 0, 0, 60, 85), 100) << "P1's weapon lines";
    EXPECT_GT(Count(clBlack, 732, 0, 795, 85), 100) << "P2's weapon lines";
    EXPECT_GT(Count(clBlack, 360, 0, 435, 45), 100) << "the bar labels";
    const int field = Count(clBlack, 0, 85, 795, 580);
    EXPECT_GT(field, 0);
    EXPECT_EQ(field, Count(clBlack, 0, 246, 5, 255) + Count(clBlack, 766, 312, 795, 369));
}

}  // namespace
