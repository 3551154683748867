#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "shell/form.h"

// A game object with both seats equipped from the catalogue and reset for a
// fight, on an all-black field; tests then set the records they draw.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Equip(0, 1);  // Lizard, half size 25
        Equip(1, 2);  // BigMaple, half size 30
        form->STARTINGDATA();
        Clear(clBlack);
    }

    void Equip(int seat, int id) { form->EquipSeat(seat, id); }

    TCanvas& Canvas() { return form->Ying.Canvas; }
    TColor At(int x, int y) const { return form->Ying.Canvas.Pixel(x, y); }

    void Clear(TColor colour) {
        Canvas().Brush.Color = colour;
        Canvas().FillRect(TRect{0, 0, 795, 580});
    }

    // Pixels of `colour` inside [left, right) x [top, bottom).
    int Count(TColor colour, int left = 0, int top = 0, int right = 795, int bottom = 580) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += At(x, y) == colour;
        return n;
    }

    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
};
