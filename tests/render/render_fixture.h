#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/catalogue.h"
#include "data/game.h"
#include "game/frame_step.h"
#include "platform/view.h"
#include "render/draw.h"

// A game with both seats equipped from the catalogue and reset for a fight, on
// an all-black field; tests then set the records they draw.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        StartAfresh();
        Equip(0, 1);  // Lizard, half size 25
        Equip(1, 2);  // BigMaple, half size 30
        ResetFight(*game);
        Clear(clBlack);
    }

    // The game and its view as the program starts them, nothing of the last test left.
    void StartAfresh() {
        game = std::make_unique<Game>();
        view = std::make_unique<View>();
        StartGame(*game, Devices(*view));
    }

    void Equip(int seat, int id) { EquipSeat(game->Seats[seat], id); }

    TCanvas& Canvas() { return view->BackBuffer; }
    TColor At(int x, int y) const { return view->BackBuffer.Pixel(x, y); }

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

    // On the heap: the game value alone is some seventy kilobytes.
    std::unique_ptr<Game> game;
    std::unique_ptr<View> view;
};
