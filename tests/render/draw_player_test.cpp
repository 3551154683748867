#include <gtest/gtest.h>

#include <string>

#include "render_fixture.h"

namespace {

using DrawPlayer = RenderFixture;

// The spine's middle shows which colour the machine was drawn in, or the field
// when nothing was drawn.
TEST_F(DrawPlayer, ColourBySeatHitAndErase) {
    struct Case {
        Ink ink;
        std::uint8_t condition;
        std::int32_t playerNo;
        TColor expected;  // at the centre; clGray: nothing drawn
    };
    const Case cases[] = {
        {kDraw, kNormal, 1, clBlue},
        {kDraw, kRecoil, 1, clBlue},
        {kDraw, kLunge, 2, clRed},
        {kDraw, kNormal, 2, clRed},
        {kDraw, kHit, 1, clWhite},
        {kDraw, kHit, 2, clWhite},
        {kErase, kHit, 1, clBlack},
        {kErase, kNormal, 2, clBlack},
        {kErase, kLunge, 7, clBlack},
        {Ink(2), kNormal, 1, clBlue},  // only kErase erases
        {kDraw, kNormal, 3, clYellow},
        {kDraw, kNormal, 0, clYellow},
        // Below 2, also as a signed byte, a machine is neither drawn nor erased.
        {kDraw, 0, 1, clGray},
        {kDraw, 1, 2, clGray},
        {kErase, 0, 1, clGray},
        {kErase, 1, 2, clGray},
        {kDraw, 128, 1, clGray},
        {kErase, 255, 1, clGray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ink " + std::to_string(c.ink) + " condition " + std::to_string(c.condition) + " player " +
                     std::to_string(c.playerNo));
        Clear(clGray);
        Canvas().Pen.Color = clYellow;  // what an earlier drawing left
        Canvas().Brush.Color = clYellow;
        PlayerState state = game->Seats[0].Player;
        state.PosX = 300;
        state.PosY = 200;
        state.Condition = c.condition;
        state.PlayerNo = c.playerNo;
        ::DrawPlayer(Canvas(), c.ink, state, game->Seats[0].Machine);
        EXPECT_EQ(At(300, 200), c.expected);
        if (c.expected == clGray) {
            EXPECT_EQ(Count(clGray), 795 * 580);
        }
    }
}

// Half size 25 at (300, 200): the head's lines run from (300, 175) and (300, 225)
// to the tip, the guard bar stands across the tip.
TEST_F(DrawPlayer, HeadPointsTheWayItFacesAndTheGuardBarSitsAtTheTip) {
    struct Case {
        std::int32_t facing;
        std::uint8_t guard;
    };
    for (const Case c : {Case{1, 0}, Case{1, 1}, Case{0, 0}, Case{0, 1}, Case{7, 1}}) {
        SCOPED_TRACE("facing " + std::to_string(c.facing) + " guard " + std::to_string(c.guard));
        Clear(clBlack);
        PlayerState state = game->Seats[0].Player;
        state.PosX = 300;
        state.PosY = 200;
        state.Facing = c.facing;
        state.GuardFlag = c.guard;
        ::DrawPlayer(Canvas(), kDraw, state, game->Seats[0].Machine);

        const int ahead = c.facing == 1 ? 1 : -1;
        // Spine from x 275 to 325 both ways.
        EXPECT_EQ(At(276, 200), clBlue);
        EXPECT_EQ(At(323, 200), clBlue);
        // Head lines half way between centre and tip, on the facing side only.
        EXPECT_EQ(At(300 + ahead * 12, 188), clBlue);
        EXPECT_EQ(At(300 + ahead * 12, 212), clBlue);
        EXPECT_EQ(At(300 - ahead * 12, 188), clBlack);
        EXPECT_EQ(At(300 - ahead * 12, 212), clBlack);
        // The guard bar's column near the top corner of the tip.
        const int tip = 300 + ahead * 25;
        EXPECT_EQ(Count(clBlue, tip - 2, 178, tip + 2, 179) > 0, c.guard == 1);
        EXPECT_EQ(Count(clBlue, tip - 2, 221, tip + 2, 222) > 0, c.guard == 1);
        EXPECT_EQ(Count(clBlue, 600 - tip - 2, 178, 600 - tip + 2, 179), 0);
        // Nothing beyond the machine's box and the pen's half width.
        EXPECT_EQ(Count(clBlue), Count(clBlue, 273, 173, 328, 228));
    }
}

TEST_F(DrawPlayer, EraseCoversTheDrawnMachineExactly) {
    PlayerState state = game->Seats[1].Player;
    state.PosX = 500;
    state.PosY = 333;
    state.GuardFlag = 1;
    state.Condition = kHit;
    ::DrawPlayer(Canvas(), kDraw, state, game->Seats[1].Machine);
    EXPECT_GT(Count(clWhite), 100);
    ::DrawPlayer(Canvas(), kErase, state, game->Seats[1].Machine);
    EXPECT_EQ(Count(clBlack), 795 * 580);
}

}  // namespace
