// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "catalogue/catalogue.h"
#include "data/game.h"
#include "game/frame_step.h"
#include "platform/view.h"
#include "render/draw.h"

extern std::atomic<long> g_allocations;

namespace {

// The drawing of one fight frame and the next frame's erase pass.
void DrawAndErase(const Game& game, TCanvas& c) {
    EraseLastFrame(c, game);
    DrawStatusPanel(c, game);
    for (const Seat& seat : game.Seats)
        for (int w = 0; w < 4; ++w)
            for (int i = 0; i < seat.Arms[w].Rows; ++i)
                for (int j = 0; j < seat.Arms[w].Cols; ++j)
                    DrawWeapon(c, j, kDraw, seat.Shots[w].Grid[i][j], seat.Arms[w], seat.Player);
    for (const Seat& seat : game.Seats) DrawPlayer(c, kDraw, seat.Player, seat.Machine);
}

TEST(Allocation, DrawingAFightAllocatesNothingOnceWarm) {
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    StartGame(*game, Devices(*view));
    EquipSeat(game->Seats[0], 4);
    EquipSeat(game->Seats[1], 11);
    ResetFight(*game);
    for (int w = 0; w < 8; ++w) {
        Seat& seat = game->Seats[w / 4];
        for (int i = 0; i < seat.Arms[w % 4].Rows; ++i)
            for (int j = 0; j < seat.Arms[w % 4].Cols; ++j) {
                Shot& shot = seat.Shots[w % 4].Grid[i][j];
                shot.Active = shot.Visible = 1;
                shot.Row = j;
                shot.PosX = 100 + 60 * (w % 4) + 12 * j + (w < 4 ? 0 : 300);
                shot.PosY = 150 + 30 * i;
                shot.PosX2 = shot.PosX + 20;
                shot.PosY2 = shot.PosY + 6;
            }
    }

    // Every character the panel can write, in every font it writes it in.
    for (Seat& seat : game->Seats) {
        PlayerState& p = seat.Player;
        p.Armor = p.Energy = -1234567890;
        p.Ammo[0] = 1234567890;
        p.Ammo[1] = 256;
    }
    DrawAndErase(*game, view->BackBuffer);
    DrawAndErase(*game, view->BackBuffer);

    // A fight's worth of changing numbers: each is a new text for the panel.
    const long warm = g_allocations;
    for (int frame = 0; frame < 600; ++frame) {
        for (Seat& seat : game->Seats) {
            PlayerState& p = seat.Player;
            p.Armor = 600 - frame;
            p.Energy = frame % 320;
            for (int k = 0; k < 4; ++k) p.Ammo[k] = 200 - frame / 3 - k;
            p.GuardFlag = frame % 2;
            p.Condition = std::uint8_t(kHit + frame % 3);
            p.Facing = frame / 50 % 2;
        }
        DrawAndErase(*game, view->BackBuffer);
    }
    EXPECT_EQ(g_allocations - warm, 0);
}

}  // namespace
