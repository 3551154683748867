// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "catalogue/catalogue.h"
#include "data/game.h"
#include "game/frame_step.h"
#include "platform/view.h"
#include "render/draw.h"
#include "screens/screens.h"

extern std::atomic<long> g_allocations;

namespace {

// Both seats cycle through their weapons while they move.
constexpr InputState kPlan[] = {{2, 1, 1}, {3, -1, 2}, {5, 1, 3}, {6, -1, 1}, {17, 1, 2}, {0, 0, 3}};

// One whole fight as the frame loop runs it after the introduction: the
// entrance under "Ready?", two hundred frames of fighting, a knock-out, the
// result banner and leaving for the select screen.
void Fight(Game& game, const Devices& devices) {
    ResetFight(game);
    game.Screen.Stage = kStageEntrance;
    game.Screen.StageTimer = 0;
    for (int n = 0; game.Screen.Stage != kStageSelect; ++n) {
        game.Seats[0].Input = kPlan[(n / 3) % std::size(kPlan)];
        game.Seats[1].Input = kPlan[(n / 3 + 2) % std::size(kPlan)];
        if (n == 225) game.Seats[1].Player.Armor = 0;
        EraseLastFrame(devices.BackBuffer, game);
        RunFight(game, devices);
    }
}

TEST(Allocation, AWholeFightAllocatesNothingOnceTheFirstHasRun) {
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    StartGame(*game, Devices(*view));
    game->Settings.Mode = kVersus;
    EquipSeat(game->Seats[0], 4);   // EUTHANASIA
    EquipSeat(game->Seats[1], 11);  // BuzzBee
    Fight(*game, Devices(*view));

    const long warm = g_allocations;
    Fight(*game, Devices(*view));
    EXPECT_EQ(g_allocations - warm, 0);
}

}  // namespace
