#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system.h"

// The classic C runtime generator started from 1: every run and every replay
// draws the same random rows.
TEST(Random, FollowsTheRuntimeSequenceFromAFixedStart) {
    ResetRandom();
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(Random(), value);

    ResetRandom();
    EXPECT_EQ(Random(), 41) << "a reset starts the same sequence again";
}

TEST(Random, StaysWithinItsRange) {
    ResetRandom();
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int value = Random();
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}
