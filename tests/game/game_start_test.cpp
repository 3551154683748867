/*
 * Checks the state StartGame leaves behind: the game-wide and per-seat values, the window's shape
 * and back buffer, the second seat's machine and four weapons as whole copies of catalogue entry
 * 1, blank weapons on the first seat, and that a start over any bytes gives exactly NewGame().
 * Started builds a game and a view on the heap and starts them with devices that hold only the
 * view, so no input, sound or clock is involved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "catalogue/catalogue.h"
#include "game/frame_step.h"
#include "machines/catalogue_defs.h"
#include "sdl/window.h"

namespace {

struct Started {
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<View> view = std::make_unique<View>();
    // Even with devices that hold only the view, the start records the opening piece's file name
    // in the view's music state.
    Started() { StartGame(*game, Devices(*view)); }
};

TEST(GameStart, GameWideValuesAndSeats) {
    const Started s;
    const Game& game = *s.game;
    EXPECT_EQ(game.Screen.Stage, kStageTitle);
    EXPECT_EQ(game.Screen.StageTimer, 0);
    EXPECT_EQ(game.Screen.Winner, 0);
    EXPECT_EQ(game.Settings.Mode, kWarField);
    EXPECT_EQ(game.Settings.FrameDelay, 0);
    EXPECT_EQ(game.Settings.MusicOn, 1);
    EXPECT_EQ(game.Screen.TitleCursor, 0);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(game.Screen.SelectSide[p], 1);
        EXPECT_EQ(game.Screen.SelectRow[p], 1);
        EXPECT_EQ(game.Seats[p].Input.Button, 0);
        EXPECT_EQ(game.Seats[p].Input.DirY, 0) << "no frame has sampled the devices yet";
    }
    // Machine ids 1 and 6 for the two seats.
    EXPECT_EQ(game.Seats[0].Player.MachineId, 1);
    EXPECT_EQ(game.Seats[1].Player.MachineId, 6);
    // Nothing equipped for P1 at the reset, so its armor and energy are zero.
    EXPECT_EQ(game.Seats[0].Player.Armor, 0);
    EXPECT_EQ(game.Seats[0].Player.Energy, 0);
    EXPECT_EQ(game.Seats[0].Player.PosX, 1);
    // 794 is the last column of the 795-pixel-wide back buffer, and P1 starts at column 1.
    EXPECT_EQ(game.Seats[1].Player.PosX, 794);
    EXPECT_EQ(s.view->Music.FileName, "Opening1.mid");
}

TEST(GameStart, WindowAndBackBuffer) {
    // The window opens with the shape of the form resource, whatever the game holds.
    const TForm shape;
    EXPECT_EQ(shape.Width, 805);
    EXPECT_EQ(shape.Height, 605);
    EXPECT_EQ(shape.ClientWidth, 797);
    EXPECT_EQ(shape.ClientHeight, 578);
    EXPECT_EQ(shape.Caption, "Kravolt_ProtoType2");
    const Started s;
    const TCanvas& back = s.view->BackBuffer;
    // The back buffer is 795 by 580, not the 797 by 578 client area the form declares.
    ASSERT_EQ(back.Width(), 795);
    ASSERT_EQ(back.Height(), 580);
    EXPECT_EQ(back.Pixel(0, 0), clBlack);
    EXPECT_EQ(back.Pixel(794, 579), clBlack);
}

TEST(GameStart, SecondSeatGetsLizardsRecordsWholeAndShotsAreFree) {
    const Started s;
    const Game& game = *s.game;
    // A byte-wise compare over the whole struct, so every field and byte must match the catalogue
    // record, not just the ones read in play.
    EXPECT_EQ(std::memcmp(&game.Seats[1].Machine, CatalogueMachine(1), sizeof(MachineData)), 0);
    // The loadout is four weapon ids, one per arms slot, looked up again in the catalogue.
    const std::int32_t* loadout = CatalogueLoadout(1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(std::memcmp(&game.Seats[1].Arms[k], CatalogueWeapon(loadout[k]), sizeof(ArmsData)), 0) << k;
    // Every shot in every grid of both seats starts inactive with Dir 1.
    for (const Seat& seat : game.Seats)
        for (const ArmsState& grid : seat.Shots)
            for (const auto& rank : grid.Grid)
                for (const Shot& shot : rank) {
                    EXPECT_EQ(shot.Active, 0);
                    EXPECT_EQ(shot.Dir, 1);
                }
}

TEST(GameStart, FirstSeatHoldsBlankWeaponsUntilItIsEquipped) {
    const Started s;
    const ArmsData blank = BlankWeapon();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(std::memcmp(&s.game->Seats[0].Arms[k], &blank, sizeof(ArmsData)), 0) << k;
}

// A game started over one that was played holds nothing of it: every byte is
// that of the new game value.
TEST(GameStart, StartingOverAPlayedGameGivesTheNewGameValue) {
    auto game = std::make_unique<Game>();
    // A nonzero fill pattern stands in for a played game, so any byte StartGame fails to write
    // differs from the fresh value below.
    std::memset(static_cast<void*>(game.get()), 0xA5, sizeof(Game));
    auto view = std::make_unique<View>();
    StartGame(*game, Devices(*view));
    const auto fresh = std::make_unique<Game>(NewGame());
    // The compare covers all of sizeof(Game), padding included, so StartGame must overwrite the
    // whole object.
    EXPECT_EQ(std::memcmp(game.get(), fresh.get(), sizeof(Game)), 0);
}

}  // namespace
