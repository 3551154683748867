// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "shell/form.h"

extern std::atomic<long> g_allocations;

namespace {

// The drawing of one fight frame and the next frame's erase pass.
void DrawAndErase(TForm1& form) {
    form.BlackOut();
    form.DisplayData();
    for (int w = 0; w < 8; ++w)
        for (int i = 0; i < form.Arms[w].Rows; ++i)
            for (int j = 0; j < form.Arms[w].Cols; ++j)
                form.DrawWeapon(j, 0, form.Shots[w].Grid[i][j], form.Arms[w], form.Player[w < 4 ? 0 : 1]);
    form.DrawPlayer(0, form.Player[0], form.Machine[0]);
    form.DrawPlayer(0, form.Player[1], form.Machine[1]);
}

TEST(Allocation, DrawingAFightAllocatesNothingOnceWarm) {
    auto form = std::make_unique<TForm1>();
    form->EquipSeat(0, 4);
    form->EquipSeat(1, 11);
    form->STARTINGDATA();
    for (int w = 0; w < 8; ++w)
        for (int i = 0; i < form->Arms[w].Rows; ++i)
            for (int j = 0; j < form->Arms[w].Cols; ++j) {
                Shot& shot = form->Shots[w].Grid[i][j];
                shot.Active = shot.Visible = 1;
                shot.Row = j;
                shot.PosX = 100 + 60 * (w % 4) + 12 * j + (w < 4 ? 0 : 300);
                shot.PosY = 150 + 30 * i;
                shot.PosX2 = shot.PosX + 20;
                shot.PosY2 = shot.PosY + 6;
            }

    // Every character the panel can write, in every font it writes it in.
    for (PlayerState& p : form->Player) {
        p.Armor = p.Energy = -1234567890;
        p.Ammo[0] = 1234567890;
        p.Ammo[1] = 256;
    }
    DrawAndErase(*form);
    DrawAndErase(*form);

    // A fight's worth of changing numbers: each is a new text for the panel.
    const long warm = g_allocations;
    for (int frame = 0; frame < 600; ++frame) {
        for (PlayerState& p : form->Player) {
            p.Armor = 600 - frame;
            p.Energy = frame % 320;
            for (int k = 0; k < 4; ++k) p.Ammo[k] = 200 - frame / 3 - k;
            p.GuardFlag = frame % 2;
            p.Condition = std::uint8_t(2 + frame % 3);
            p.Facing = frame / 50 % 2;
        }
        DrawAndErase(*form);
    }
    EXPECT_EQ(g_allocations - warm, 0);
}

}  // namespace
