// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "shell/form.h"

extern std::atomic<long> g_allocations;

namespace {

// Both seats cycle through their weapons while they move.
constexpr InputState kPlan[] = {{2, 1, 1}, {3, -1, 2}, {5, 1, 3}, {6, -1, 1}, {17, 1, 2}, {0, 0, 3}};

// One whole fight as the frame loop runs it after the introduction: the
// entrance under "Ready?", two hundred frames of fighting, a knock-out, the
// result banner and leaving for the select screen.
void Fight(TForm1& form) {
    form.STARTINGDATA();
    form.Stage = kStageEntrance;
    form.StageTimer = 0;
    for (int n = 0; form.Stage != kStageSelect; ++n) {
        form.Input[0] = kPlan[(n / 3) % std::size(kPlan)];
        form.Input[1] = kPlan[(n / 3 + 2) % std::size(kPlan)];
        if (n == 225) form.Player[1].Armor = 0;
        form.BlackOut();
        form.FIGHTSTAGE();
    }
}

TEST(Allocation, AWholeFightAllocatesNothingOnceTheFirstHasRun) {
    auto form = std::make_unique<TForm1>();
    form->Mode = 1;
    form->EquipSeat(0, 4);   // EUTHANASIA
    form->EquipSeat(1, 11);  // BuzzBee
    Fight(*form);

    const long warm = g_allocations;
    Fight(*form);
    EXPECT_EQ(g_allocations - warm, 0);
}

}  // namespace
