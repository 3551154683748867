#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "data/game.h"
#include "platform/system.h"

// The classic C runtime generator started from 1: every run and every replay
// draws the same random rows.
TEST(Random, FollowsTheRuntimeSequenceFromAFixedStart) {
    std::uint32_t state = NewGame().RandomState;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(Random(state), value);

    state = 1;
    EXPECT_EQ(Random(state), 41) << "the same state starts the same sequence again";
}

// The sequence is a function of the state alone: two states never share a step.
TEST(Random, EachStateGoesOnFromWhereItStands) {
    std::uint32_t a = 1, b = 1;
    for (int i = 0; i < 5; ++i) Random(a);
    const std::uint32_t taken = a;
    const int next = Random(a);
    for (int i = 0; i < 5; ++i) Random(b);
    EXPECT_EQ(b, taken);
    EXPECT_EQ(Random(b), next);
}

TEST(Random, StaysWithinItsRange) {
    std::uint32_t state = 1;
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int value = Random(state);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}
