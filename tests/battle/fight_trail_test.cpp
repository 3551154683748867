// Long fights with every weapon firing: after each frame the field shows exactly
// what that frame's figures draw, so nothing that moved or ended leaves a trace.
#include <cstring>
#include <vector>

#include "fight_fixture.h"

namespace {

using FightTrail = FightFixture;

// Below the status panel, whose texts are redrawn from their own values.
constexpr int kFieldTop = 90;

// Each seat cycles through its weapons, holding each long enough to charge,
// with guard, boost and turn in between, while it wanders over the field.
constexpr InputState kPlan[] = {
    {2, 1, 3},  {0, 1, 1}, {3, -1, 2}, {0, 0, 3},  {5, 1, 2},  {0, -1, 1},
    {6, -1, 3}, {0, 1, 3}, {1, 0, 1},  {17, 1, 2}, {4, -1, 3}, {20, 1, 3},
};
constexpr int kSegmentFrames = 27;

// The first field pixel where two buffers differ, as y * width + x; -1 when none.
long FirstDifference(const std::vector<std::uint32_t>& a, const std::uint32_t* b, int width, int height) {
    for (long i = long(kFieldTop) * width; i < long(width) * height; ++i)
        if (a[std::size_t(i)] != b[i]) return i;
    return -1;
}

TEST_F(FightTrail, TheFieldShowsOnlyTheCurrentFramesFigures) {
    const int pairs[][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 1}};
    for (const auto& pair : pairs) {
        EnterFight(pair[0], pair[1]);
        SkipEntrance();
        TCanvas& c = view->BackBuffer;
        const int w = c.Width(), h = c.Height();
        int shotsSeen = 0;
        for (int n = 0; n < 320; ++n) {
            // Keep both standing so that the fight does not end.
            for (int seat = 0; seat < 2; ++seat) game->Seats[seat].Player.Armor = game->Seats[seat].Machine.Armor;
            const InputState p1 = kPlan[(n / kSegmentFrames) % std::size(kPlan)];
            const InputState p2 = kPlan[(n / kSegmentFrames + 5) % std::size(kPlan)];
            Frame(p1, p2);
            ASSERT_EQ(game->Screen.Stage, kStageFight);

            const std::vector<std::uint32_t> shown(c.Pixels(), c.Pixels() + std::size_t(w) * h);
            const TPen pen = c.Pen;
            const TBrush brush = c.Brush;
            c.Brush.Color = clBlack;
            c.FillRect({0, 0, w, h});
            for (const Seat& seat : game->Seats)
                for (int k = 0; k < 4; ++k)
                    for (int i = 0; i < seat.Arms[k].Rows; ++i)
                        for (int j = 0; j < seat.Arms[k].Cols; ++j) {
                            const Shot& shot = seat.Shots[k].Grid[i][j];
                            shotsSeen += shot.Active == 1 && shot.Visible == 1;
                            DrawWeapon(c, j, kDraw, shot, seat.Arms[k], seat.Player);
                        }
            for (const Seat& seat : game->Seats) DrawPlayer(c, kDraw, seat.Player, seat.Machine);
            const long at = FirstDifference(shown, c.Pixels(), w, h);
            ASSERT_EQ(at, -1) << "machines " << pair[0] << " and " << pair[1] << ", fight frame " << n << ": pixel ("
                              << at % w << ", " << at / w << ") is not explained";
            std::memcpy(c.Pixels(), shown.data(), sizeof(std::uint32_t) * shown.size());
            c.Pen = pen;
            c.Brush = brush;
        }
        EXPECT_GT(shotsSeen, 100) << "machines " << pair[0] << " and " << pair[1] << " kept firing";
    }
}

}  // namespace
