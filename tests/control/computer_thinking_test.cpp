#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "shell/form.h"

namespace {

void expectInput(const InputState& actual, const InputState& expected, const std::string& where) {
    EXPECT_EQ(actual.Button, expected.Button) << where;
    EXPECT_EQ(actual.DirX, expected.DirX) << where;
    EXPECT_EQ(actual.DirY, expected.DirY) << where;
}

// A story fight in progress with P2 driving a machine whose patterns the test writes.
class ComputerThinkingTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();

    void SetUp() override {
        std::memset(&form->Machine[1].CpuPatterns, 0, sizeof form->Machine[1].CpuPatterns);
        form->Mode = 0;
        form->Stage = kStageFight;
        place(100, 300, 500, 300);
    }

    void place(std::int32_t p1x, std::int32_t p1y, std::int32_t p2x, std::int32_t p2y) {
        form->Player[0].PosX = p1x;
        form->Player[0].PosY = p1y;
        form->Player[1].PosX = p2x;
        form->Player[1].PosY = p2y;
    }

    // Every one of the nine patterns gets a single endless step carrying its own index as Button.
    void markPatterns() {
        for (int p = 0; p < kCpuPatterns; ++p) form->Machine[1].CpuPatterns[p][0] = PatternStep{100 + p, 1, 3, 0, 0};
    }
};

TEST_F(ComputerThinkingTest, ChoosesByDistanceBandAndVerticalRelation) {
    struct Case {
        std::int32_t p1x, p1y, p2x, p2y;
        std::int32_t pattern;
    };
    const Case cases[] = {
        {300, 300, 300, 300, 1},
        {300, 300, 449, 300, 1},  // 149 apart: near
        {300, 300, 450, 300, 4},  // 150 apart: middle
        {450, 300, 300, 300, 4},  // the same distance with P2 on the left
        {300, 300, 699, 300, 4},
        {300, 300, 700, 300, 7},  // 400 apart: far
        {1, 300, 794, 300, 7},    // the start positions
        {794, 300, 1, 300, 7},
        {300, 300, 300, 150, 1},  // exactly 150 higher is still level
        {300, 300, 300, 149, 0},
        {300, 300, 300, 450, 1},  // exactly 150 lower is still level
        {300, 300, 300, 451, 2},
        {300, 300, 500, 10, 3},
        {300, 300, 500, 570, 5},
        {300, 570, 790, 10, 6},
        {300, 10, 790, 570, 8},
    };
    for (const Case& c : cases) {
        const std::string where = "P1 (" + std::to_string(c.p1x) + "," + std::to_string(c.p1y) + ") P2 (" +
                                  std::to_string(c.p2x) + "," + std::to_string(c.p2y) + ")";
        form->CpuState = 0;
        form->CpuPattern = 0;
        form->CpuStep = 5;
        form->CpuTick = 5;
        form->Input[1] = InputState{17, -1, 2};
        place(c.p1x, c.p1y, c.p2x, c.p2y);

        form->ComputerThinking();

        EXPECT_EQ(form->CpuPattern, c.pattern) << where;
        EXPECT_EQ(form->CpuState, 1) << where;
        EXPECT_EQ(form->CpuStep, 0) << where;
        EXPECT_EQ(form->CpuTick, 0) << where;
        // The choosing frame writes no input.
        expectInput(form->Input[1], {17, -1, 2}, where);
    }
}

TEST_F(ComputerThinkingTest, ThePositionsCountOnlyWhenChoosing) {
    markPatterns();
    place(300, 300, 320, 300);
    form->ComputerThinking();
    ASSERT_EQ(form->CpuPattern, 1);
    place(300, 300, 790, 10);
    form->ComputerThinking();
    EXPECT_EQ(form->CpuPattern, 1);
    EXPECT_EQ(form->Input[1].Button, 101);
}

TEST_F(ComputerThinkingTest, APatternRunsItsFramesThenOneChoosingFrame) {
    // Pattern 7 (far, level): three steps of 2, 3 and 1 frames.
    auto& pattern = form->Machine[1].CpuPatterns[7];
    pattern[0] = PatternStep{2, 1, 1, 2, 1};
    pattern[1] = PatternStep{0, -1, 2, 3, 1};
    pattern[2] = PatternStep{22, 0, 3, 1, 0};
    pattern[3] = PatternStep{5, 1, 1, 4, 0};  // after the end: never played
    place(600, 300, 100, 300);  // P2 on the left: toward is right, as written
    form->Input[1] = InputState{9, 9, 9};

    const InputState expected[] = {
        {9, 9, 9},                                     // choosing
        {2, 1, 1}, {2, 1, 1},                          // step 0
        {0, -1, 2}, {0, -1, 2}, {0, -1, 2},            // step 1
        {22, 0, 3},                                    // step 2, the last
        {22, 0, 3},                                    // choosing again: the last step's input stays
        {2, 1, 1},                                     // the pattern starts over
    };
    for (int frame = 0; frame < int(std::size(expected)); ++frame) {
        form->ControlHead();
        expectInput(form->Input[1], expected[frame], "frame " + std::to_string(frame + 1));
        if (frame == 6) {
            // After the last step the opponent is free again.
            EXPECT_EQ(form->CpuState, 0);
            EXPECT_EQ(form->CpuPattern, 0);
        }
    }
    EXPECT_EQ(form->CpuState, 1);
    EXPECT_EQ(form->CpuPattern, 7);
}

TEST_F(ComputerThinkingTest, DirectionFollowsTheOpponentEveryFrame) {
    // Pattern 4 (middle, level): toward the opponent and up for a long while.
    form->Machine[1].CpuPatterns[4][0] = PatternStep{0, 1, 1, 50, 0};
    place(300, 300, 500, 300);  // P2 on the right: toward is left
    form->ComputerThinking();
    ASSERT_EQ(form->CpuPattern, 4);

    form->ComputerThinking();
    expectInput(form->Input[1], {0, -1, 1}, "P2 right of P1");

    place(500, 300, 300, 300);  // the machines swapped sides mid-pattern
    form->ComputerThinking();
    expectInput(form->Input[1], {0, 1, 1}, "P2 left of P1");

    place(400, 300, 400, 300);  // level: copied as it is
    form->ComputerThinking();
    expectInput(form->Input[1], {0, 1, 1}, "same PosX");

    place(401, 300, 400, 300);
    form->Machine[1].CpuPatterns[4][0].DirX = -1;
    form->ComputerThinking();
    expectInput(form->Input[1], {0, -1, 1}, "away, P2 left of P1");
    EXPECT_EQ(form->CpuPattern, 4);
    EXPECT_EQ(form->CpuTick, 4);
}

TEST_F(ComputerThinkingTest, AnEmptyPatternTableHoldsNothingAllFight) {
    form->Input[1] = InputState{6, 1, 2};
    form->ControlHead();
    expectInput(form->Input[1], {6, 1, 2}, "choosing frame");
    for (int frame = 0; frame < 2000; ++frame) form->ControlHead();
    expectInput(form->Input[1], {0, 0, 0}, "after 2000 frames");
    // A step of 0 frames never ends: the counter has run past it.
    EXPECT_EQ(form->CpuState, 1);
    EXPECT_EQ(form->CpuStep, 0);
    EXPECT_EQ(form->CpuTick, 2000);
}

TEST_F(ComputerThinkingTest, TheTenthStepEndsAPatternWhateverItsNextSays) {
    auto& pattern = form->Machine[1].CpuPatterns[7];
    for (int s = 0; s < kCpuPatternSteps; ++s) pattern[s] = PatternStep{s, 0, 3, 1, 1};
    form->ComputerThinking();
    for (int s = 0; s < kCpuPatternSteps; ++s) {
        form->ComputerThinking();
        EXPECT_EQ(form->Input[1].Button, s);
    }
    EXPECT_EQ(form->CpuState, 0);
    EXPECT_EQ(form->CpuStep, kCpuPatternSteps - 1);
}

TEST_F(ComputerThinkingTest, FrozenOutsideTheFight) {
    markPatterns();
    form->Machine[1].CpuPatterns[7][0].Frames = 3;
    form->ComputerThinking();
    form->ComputerThinking();
    ASSERT_EQ(form->CpuTick, 1);
    const InputState last = form->Input[1];

    for (std::int32_t stage : {0, 1, 2, 4, 6, 7, 8}) {
        form->Stage = stage;
        for (int frame = 0; frame < 5; ++frame) form->ControlHead();
        const std::string where = "stage " + std::to_string(stage);
        expectInput(form->Input[1], last, where);
        EXPECT_EQ(form->CpuState, 1) << where;
        EXPECT_EQ(form->CpuPattern, 7) << where;
        EXPECT_EQ(form->CpuStep, 0) << where;
        EXPECT_EQ(form->CpuTick, 1) << where;
    }
}

TEST_F(ComputerThinkingTest, VersusModeNeverRunsTheOpponent) {
    markPatterns();
    form->Mode = 1;
    for (int frame = 0; frame < 5; ++frame) form->ControlHead();
    EXPECT_EQ(form->CpuState, 0);
    expectInput(form->Input[1], {0, 0, 3}, "P2 from the keyboard");
}

}  // namespace
