#include <gtest/gtest.h>

#include <string>

#include "render_fixture.h"

namespace {

// Draws single shots of a hand-made weapon for the owner P1 or P2.
class DrawWeapon : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        arms = ArmsData{};
        shot = Shot{};
        shot.Active = 1;
        shot.Visible = 1;
        shot.PosX = 400;
        shot.PosY = 300;
    }

    static ArmsStep Step(std::int32_t attach, std::int32_t colour, std::int32_t moveType, std::int32_t halfW,
                         std::int32_t halfH) {
        ArmsStep s{};
        s.Attach = attach;
        s.Colour = colour;
        s.MoveType = moveType;
        s.HalfW = halfW;
        s.HalfH = halfH;
        return s;
    }

    void Draw(std::int32_t j, Ink ink = kDraw, int owner = 0) {
        ::DrawWeapon(Canvas(), j, ink, shot, arms, game->Seats[owner].Player);
    }

    ArmsData arms{};
    Shot shot{};
};

TEST_F(DrawWeapon, ColourFollowsTheColumnStepAndMotionTheRowStep) {
    // Column 2 says: a red box 10 x 6 that strikes (never drawn). Row 0 says: a
    // lime ball that flies straight.
    arms.Steps[2][1] = Step(kBox, 2, kStrike, 5, 3);
    arms.Steps[0][1] = Step(kBall, 5, kStraight, 20, 20);
    shot.Step = 1;
    shot.Row = 0;
    Draw(2);
    // Flying straight, so the column's box in the column's red.
    EXPECT_EQ(Count(clRed), 10 * 6);
    EXPECT_EQ(Count(clRed, 395, 297, 405, 303), 10 * 6);

    // Moving by its row (kRowStraight), the row's ball in the column's red.
    Clear(clBlack);
    arms.Steps[0][1].MoveType = kRowStraight;
    Draw(2);
    EXPECT_EQ(Count(clLime), 0);
    EXPECT_EQ(Count(clRed, 380, 280, 420, 320), Count(clRed));
    EXPECT_GT(Count(clRed), 900);

    // The column's own kStrike does not hide a shot whose row flies straight,
    // and the row's kStrike hides it whatever the column says.
    Clear(clBlack);
    arms.Steps[0][1].MoveType = kStrike;
    arms.Steps[2][1].MoveType = kStraight;
    Draw(2);
    EXPECT_EQ(Count(clBlack), 795 * 580);
}

TEST_F(DrawWeapon, ColourCodes) {
    struct Case {
        std::int32_t code;
        int owner;
        TColor expected;
    };
    const Case cases[] = {
        {0, 0, clWhite},
        {1, 0, clBlue},
        {2, 1, clRed},
        {3, 0, clPurple},
        {4, 0, clGreen},
        {5, 0, clLime},
        {7, 0, clGray},
        {8, 0, clSilver},
        {9, 0, clAqua},
        {10, 0, clOlive},
        {11, 0, clNavy},
        {12, 0, clYellow},
        {13, 0, clMaroon},
        {14, 0, clTeal},
        {15, 0, clFuchsia},
        {16, 0, clLime},
        {16, 1, clPurple},
        // Codes outside the table keep the colours the last drawing left.
        {17, 0, clAqua},
        {-1, 1, clAqua},
        {1000, 0, clAqua},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " owner P" + std::to_string(c.owner + 1));
        Clear(clBlack);
        Canvas().Brush.Color = clAqua;
        Canvas().Pen.Color = clAqua;
        arms.Steps[0][0] = Step(kBox, c.code, kStraight, 4, 4);
        Draw(0, kDraw, c.owner);
        EXPECT_EQ(At(400, 300), c.expected);
        // Erasing draws black whatever the code.
        Clear(clWhite);
        Draw(0, kErase, c.owner);
        EXPECT_EQ(At(400, 300), clBlack);
    }
    // Owner colour follows PlayerNo, not the seat.
    Clear(clBlack);
    game->Seats[0].Player.PlayerNo = 2;
    arms.Steps[0][0] = Step(kBox, 16, kStraight, 4, 4);
    Draw(0);
    EXPECT_EQ(At(400, 300), clPurple);
}

TEST_F(DrawWeapon, HiddenEndedAndStrikingShotsAreNotDrawnNorErased) {
    struct Case {
        std::uint8_t active;
        std::uint8_t visible;
        std::int32_t moveType;
    };
    const Case cases[] = {{1, 0, kStraight}, {0, 1, kStraight}, {2, 1, kStraight}, {0, 0, kStraight},
                          {1, 1, kStrike},   {1, 1, 8},         {1, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("active " + std::to_string(c.active) + " visible " + std::to_string(c.visible) + " kind " +
                     std::to_string(c.moveType));
        arms.Steps[0][0] = Step(kBox, 5, c.moveType, 6, 6);
        shot.Active = c.active;
        shot.Visible = c.visible;
        Clear(clGray);
        Draw(0, kDraw);
        Draw(0, kErase);
        EXPECT_EQ(Count(clGray), 795 * 580);
    }
}

TEST_F(DrawWeapon, ShapesOfFreeShots) {
    // Box: right and bottom edges open. Ball: in the same box. Point: a line
    // of no length, nothing with a thin pen. Unknown shape: nothing.
    struct Case {
        std::int32_t attach;
        int minimum, maximum;  // lime pixels
    };
    for (const Case c :
         {Case{kBox, 16 * 10, 16 * 10}, Case{kBall, 80, 16 * 10 - 4}, Case{kBar, 0, 0}, Case{0, 0, 0}, Case{4, 0, 0}}) {
        SCOPED_TRACE("shape " + std::to_string(c.attach));
        Clear(clBlack);
        Canvas().Pen.Width = 1;
        arms.Steps[0][0] = Step(c.attach, 5, kHoming, 8, 5);
        Draw(0);
        const int n = Count(clLime);
        EXPECT_GE(n, c.minimum);
        EXPECT_LE(n, c.maximum);
        EXPECT_EQ(Count(clLime, 392, 295, 408, 305), n);
    }
}

TEST_F(DrawWeapon, CarriedShotsSpanTheirTwoCorners) {
    // A beam of pen width 6 from (400, 300) to (500, 300), either way the owner faces.
    for (int facing : {1, 0}) {
        Clear(clBlack);
        game->Seats[0].Player.Facing = facing;
        arms.Steps[0][0] = Step(kBar, 16, kCarried, 6, 0);
        shot.PosX2 = 500;
        shot.PosY2 = 300;
        Draw(0);
        EXPECT_EQ(Count(clLime, 450, 0, 451, 580), 6) << "as thick as HalfW";
        EXPECT_EQ(At(450, 297), clLime);
        EXPECT_EQ(At(450, 302), clLime);
        EXPECT_EQ(Count(clLime, 0, 0, 396, 580), 0);
        EXPECT_EQ(Count(clLime, 505, 0, 795, 580), 0);
    }
    // Kind 7 takes the row's shape: a blob in the box (400, 300)-(440, 330).
    Clear(clBlack);
    arms.Steps[0][0] = Step(kBall, 5, kCarriedRow, 2, 0);
    shot.PosX2 = 440;
    shot.PosY2 = 330;
    Draw(0);
    EXPECT_EQ(At(420, 315), clLime);
    EXPECT_EQ(Count(clLime, 400, 300, 440, 330), Count(clLime));
    EXPECT_GT(Count(clLime), 500);
    // Any other shape draws nothing.
    Clear(clBlack);
    arms.Steps[0][0] = Step(kBox, 5, kCarried, 2, 0);
    Draw(0);
    EXPECT_EQ(Count(clBlack), 795 * 580);
}

TEST_F(DrawWeapon, TetheredShotHangsOnALineFromTheMirroredMuzzle) {
    // Owner at (300, 200); column 3's muzzle 30 ahead and 10 below.
    PlayerState& owner = game->Seats[0].Player;
    owner.PosX = 300;
    owner.PosY = 200;
    arms.MuzzleX[3] = 30;
    arms.MuzzleY[3] = 10;
    arms.Steps[3][0] = Step(kBall, 8, kStraight, 4, 4);
    arms.Steps[0][0] = Step(kBox, 0, kTethered, 0, 0);  // the row gives only the kind
    struct Case {
        std::int32_t facing;
        int muzzleX;
        int shotX;
    };
    for (const Case c : {Case{1, 330, 400}, Case{0, 270, 200}}) {
        SCOPED_TRACE("facing " + std::to_string(c.facing));
        for (std::int32_t kind : {kReturn, kTethered}) {
            Clear(clBlack);
            owner.Facing = c.facing;
            arms.Steps[0][0].MoveType = kind;
            shot.PosX = c.shotX;
            shot.PosY = 210;
            Draw(3);
            const int away = c.facing == 1 ? -1 : 1;  // from the muzzle back towards the owner
            EXPECT_EQ(At(c.muzzleX, 210), clSilver);
            EXPECT_EQ(At(c.muzzleX + away, 210), clBlack);
            EXPECT_EQ(At((c.muzzleX + c.shotX) / 2, 210), clSilver);
            EXPECT_EQ(At(c.shotX, 210), clSilver);
            EXPECT_EQ(Count(clSilver, c.shotX - 4, 206, c.shotX + 4, 214),
                      Count(clSilver, c.shotX - 4, 0, c.shotX + 4, 580));
            EXPECT_GT(Count(clSilver, c.shotX - 4, 206, c.shotX + 4, 214), 30);
        }
    }
    // A chained step that is not a ball draws nothing at all.
    Clear(clBlack);
    arms.Steps[3][0].Attach = kBox;
    Draw(3);
    EXPECT_EQ(Count(clBlack), 795 * 580);
}

TEST_F(DrawWeapon, TheEighthColumnUsesItsOwnMuzzle) {
    game->Seats[0].Player.PosX = 300;
    game->Seats[0].Player.PosY = 200;
    game->Seats[0].Player.Facing = 1;
    arms.MuzzleX[7] = 50;
    arms.MuzzleY[7] = -20;
    arms.Steps[7][0] = Step(kBall, 5, kReturn, 3, 3);
    arms.Steps[0][0] = Step(kBall, 5, kReturn, 3, 3);
    shot.PosX = 450;
    shot.PosY = 180;
    Draw(7);
    EXPECT_EQ(At(350, 180), clLime);
    EXPECT_EQ(At(349, 180), clBlack);
}

}  // namespace
