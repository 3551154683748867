#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "shell/form.h"

TEST(FormCreate, GameWideValuesAndSeats) {
    auto form = std::make_unique<TForm1>();
    EXPECT_EQ(form->Stage, 0);
    EXPECT_EQ(form->StageTimer, 0);
    EXPECT_EQ(form->Winner, 0);
    EXPECT_EQ(form->Mode, 0);
    EXPECT_EQ(form->FrameDelay, 0);
    EXPECT_EQ(form->MusicOn, 1);
    EXPECT_EQ(form->TitleCursor, 0);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(form->SelectSide[p], 1);
        EXPECT_EQ(form->SelectRow[p], 1);
        EXPECT_EQ(form->Input[p].Button, 0);
        EXPECT_EQ(form->Input[p].DirY, 0) << "no frame has sampled the devices yet";
    }
    EXPECT_EQ(form->Player[0].MachineId, 1);
    EXPECT_EQ(form->Player[1].MachineId, 6);
    // Nothing equipped for P1 at the reset, so its armor and energy are zero.
    EXPECT_EQ(form->Player[0].Armor, 0);
    EXPECT_EQ(form->Player[0].Energy, 0);
    EXPECT_EQ(form->Player[0].PosX, 1);
    EXPECT_EQ(form->Player[1].PosX, 794);
    EXPECT_EQ(form->Oto.FileName, "Opening1.mid");
}

TEST(FormCreate, WindowAndBackBuffer) {
    auto form = std::make_unique<TForm1>();
    EXPECT_EQ(form->Width, 805);
    EXPECT_EQ(form->Height, 605);
    EXPECT_EQ(form->ClientWidth, 797);
    EXPECT_EQ(form->ClientHeight, 578);
    EXPECT_EQ(form->Caption, "Kravolt_ProtoType2");
    ASSERT_EQ(form->Ying.Canvas.Width(), 795);
    ASSERT_EQ(form->Ying.Canvas.Height(), 580);
    EXPECT_EQ(form->Ying.Canvas.Pixel(0, 0), clBlack);
    EXPECT_EQ(form->Ying.Canvas.Pixel(794, 579), clBlack);
}

TEST(FormCreate, SecondSeatGetsLizardsRecordsWholeAndShotsAreFree) {
    auto form = std::make_unique<TForm1>();
    EXPECT_EQ(std::memcmp(&form->Machine[1], &form->Machine[2], sizeof(MachineData)), 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(std::memcmp(&form->Arms[4 + k], &form->Arms[8 + k], sizeof(ArmsData)), 0);
    for (const ArmsState& grid : form->Shots)
        for (const auto& rank : grid.Grid)
            for (const Shot& shot : rank) {
                EXPECT_EQ(shot.Active, 0);
                EXPECT_EQ(shot.Dir, 1);
            }
}
