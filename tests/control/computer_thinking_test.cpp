#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "control/computer_player.h"
#include "control/read_seats.h"
#include "data/game.h"
#include "machines/catalogue_defs.h"
#include "platform/backend.h"

namespace {

void expectInput(const InputState& actual, const InputState& expected, const std::string& where) {
    EXPECT_EQ(actual.Button, expected.Button) << where;
    EXPECT_EQ(actual.DirX, expected.DirX) << where;
    EXPECT_EQ(actual.DirY, expected.DirY) << where;
}

// A story fight in progress with P2 driving a machine whose patterns the test writes.
class ComputerThinkingTest : public ::testing::Test {
protected:
    std::unique_ptr<Game> game = std::make_unique<Game>(NewGame());

    void SetUp() override {
        std::memset(&game->Seats[1].Machine.CpuPatterns, 0, sizeof game->Seats[1].Machine.CpuPatterns);
        game->Settings.Mode = kWarField;
        game->Screen.Stage = kStageFight;
        place(100, 300, 500, 300);
    }

    // One frame of the opponent on its own, whatever the stage and mode.
    void think() {
        StepComputerPlayer(game->Cpu, game->Seats[1].Input, game->Seats[1].Player, game->Seats[0].Player,
                           game->Seats[1].Machine);
    }

    void place(std::int32_t p1x, std::int32_t p1y, std::int32_t p2x, std::int32_t p2y) {
        game->Seats[0].Player.PosX = p1x;
        game->Seats[0].Player.PosY = p1y;
        game->Seats[1].Player.PosX = p2x;
        game->Seats[1].Player.PosY = p2y;
    }

    // Every one of the nine patterns gets a single endless step carrying its own index as Button.
    void markPatterns() {
        for (int p = 0; p < kCpuPatterns; ++p)
            game->Seats[1].Machine.CpuPatterns[p][0] = PatternStep{100 + p, 1, 3, 0, 0, {}};
    }
};

TEST_F(ComputerThinkingTest, ChoosesByDistanceBandAndVerticalRelation) {
    struct Case {
        std::int32_t p1x, p1y, p2x, p2y;
        std::int32_t pattern;
    };
    const Case cases[] = {
        {300, 300, 300, 300, 1}, {300, 300, 449, 300, 1},  // 149 apart: near
        {300, 300, 450, 300, 4},                           // 150 apart: middle
        {450, 300, 300, 300, 4},                           // the same distance with P2 on the left
        {300, 300, 699, 300, 4}, {300, 300, 700, 300, 7},  // 400 apart: far
        {1, 300, 794, 300, 7},                             // the start positions
        {794, 300, 1, 300, 7},   {300, 300, 300, 150, 1},  // exactly 150 higher is still level
        {300, 300, 300, 149, 0}, {300, 300, 300, 450, 1},  // exactly 150 lower is still level
        {300, 300, 300, 451, 2}, {300, 300, 500, 10, 3},  {300, 300, 500, 570, 5},
        {300, 570, 790, 10, 6},  {300, 10, 790, 570, 8},
    };
    for (const Case& c : cases) {
        const std::string where = "P1 (" + std::to_string(c.p1x) + "," + std::to_string(c.p1y) + ") P2 (" +
                                  std::to_string(c.p2x) + "," + std::to_string(c.p2y) + ")";
        game->Cpu.CpuState = 0;
        game->Cpu.CpuPattern = 0;
        game->Cpu.CpuStep = 5;
        game->Cpu.CpuTick = 5;
        game->Seats[1].Input = InputState{17, -1, 2};
        place(c.p1x, c.p1y, c.p2x, c.p2y);

        think();

        EXPECT_EQ(game->Cpu.CpuPattern, c.pattern) << where;
        EXPECT_EQ(game->Cpu.CpuState, 1) << where;
        EXPECT_EQ(game->Cpu.CpuStep, 0) << where;
        EXPECT_EQ(game->Cpu.CpuTick, 0) << where;
        // The choosing frame writes no input.
        expectInput(game->Seats[1].Input, {17, -1, 2}, where);
    }
}

TEST_F(ComputerThinkingTest, ThePositionsCountOnlyWhenChoosing) {
    markPatterns();
    place(300, 300, 320, 300);
    think();
    ASSERT_EQ(game->Cpu.CpuPattern, 1);
    place(300, 300, 790, 10);
    think();
    EXPECT_EQ(game->Cpu.CpuPattern, 1);
    EXPECT_EQ(game->Seats[1].Input.Button, 101);
}

TEST_F(ComputerThinkingTest, APatternRunsItsFramesThenOneChoosingFrame) {
    // Pattern 7 (far, level): three steps of 2, 3 and 1 frames.
    auto& pattern = game->Seats[1].Machine.CpuPatterns[7];
    pattern[0] = PatternStep{2, 1, 1, 2, 1, {}};
    pattern[1] = PatternStep{0, -1, 2, 3, 1, {}};
    pattern[2] = PatternStep{22, 0, 3, 1, 0, {}};
    pattern[3] = PatternStep{5, 1, 1, 4, 0, {}};  // after the end: never played
    place(600, 300, 100, 300);                    // P2 on the left: toward is right, as written
    game->Seats[1].Input = InputState{9, 9, 9};

    const InputState expected[] = {
        {9, 9, 9},                           // choosing
        {2, 1, 1},  {2, 1, 1},               // step 0
        {0, -1, 2}, {0, -1, 2}, {0, -1, 2},  // step 1
        {22, 0, 3},                          // step 2, the last
        {22, 0, 3},                          // choosing again: the last step's input stays
        {2, 1, 1},                           // the pattern starts over
    };
    for (int frame = 0; frame < int(std::size(expected)); ++frame) {
        ReadSeats(*game, platform::NoInput());
        expectInput(game->Seats[1].Input, expected[frame], "frame " + std::to_string(frame + 1));
        if (frame == 6) {
            // After the last step the opponent is free again.
            EXPECT_EQ(game->Cpu.CpuState, 0);
            EXPECT_EQ(game->Cpu.CpuPattern, 0);
        }
    }
    EXPECT_EQ(game->Cpu.CpuState, 1);
    EXPECT_EQ(game->Cpu.CpuPattern, 7);
}

TEST_F(ComputerThinkingTest, DirectionFollowsTheOpponentEveryFrame) {
    // Pattern 4 (middle, level): toward the opponent and up for a long while.
    game->Seats[1].Machine.CpuPatterns[4][0] = PatternStep{0, 1, 1, 50, 0, {}};
    place(300, 300, 500, 300);  // P2 on the right: toward is left
    think();
    ASSERT_EQ(game->Cpu.CpuPattern, 4);

    think();
    expectInput(game->Seats[1].Input, {0, -1, 1}, "P2 right of P1");

    place(500, 300, 300, 300);  // the machines swapped sides mid-pattern
    think();
    expectInput(game->Seats[1].Input, {0, 1, 1}, "P2 left of P1");

    place(400, 300, 400, 300);  // level: copied as it is
    think();
    expectInput(game->Seats[1].Input, {0, 1, 1}, "same PosX");

    place(401, 300, 400, 300);
    game->Seats[1].Machine.CpuPatterns[4][0].DirX = -1;
    think();
    expectInput(game->Seats[1].Input, {0, -1, 1}, "away, P2 left of P1");
    EXPECT_EQ(game->Cpu.CpuPattern, 4);
    EXPECT_EQ(game->Cpu.CpuTick, 4);
}

TEST_F(ComputerThinkingTest, AnEmptyPatternTableHoldsNothingAllFight) {
    game->Seats[1].Input = InputState{6, 1, 2};
    ReadSeats(*game, platform::NoInput());
    expectInput(game->Seats[1].Input, {6, 1, 2}, "choosing frame");
    for (int frame = 0; frame < 2000; ++frame) ReadSeats(*game, platform::NoInput());
    expectInput(game->Seats[1].Input, {0, 0, 0}, "after 2000 frames");
    // A step of 0 frames never ends: the counter has run past it.
    EXPECT_EQ(game->Cpu.CpuState, 1);
    EXPECT_EQ(game->Cpu.CpuStep, 0);
    EXPECT_EQ(game->Cpu.CpuTick, 2000);
}

TEST_F(ComputerThinkingTest, TheTenthStepEndsAPatternWhateverItsNextSays) {
    auto& pattern = game->Seats[1].Machine.CpuPatterns[7];
    for (int s = 0; s < kCpuPatternSteps; ++s) pattern[s] = PatternStep{s, 0, 3, 1, 1, {}};
    think();
    for (int s = 0; s < kCpuPatternSteps; ++s) {
        think();
        EXPECT_EQ(game->Seats[1].Input.Button, s);
    }
    EXPECT_EQ(game->Cpu.CpuState, 0);
    EXPECT_EQ(game->Cpu.CpuStep, kCpuPatternSteps - 1);
}

TEST_F(ComputerThinkingTest, FrozenOutsideTheFight) {
    markPatterns();
    game->Seats[1].Machine.CpuPatterns[7][0].Frames = 3;
    think();
    think();
    ASSERT_EQ(game->Cpu.CpuTick, 1);
    const InputState last = game->Seats[1].Input;

    for (StageCode stage : {kStageTitle, kStageSelect, kStageEntrance, kStageResultBanner, kStageIntroduce,
                            kStageYouLose, kStageMissionComplete}) {
        game->Screen.Stage = stage;
        for (int frame = 0; frame < 5; ++frame) ReadSeats(*game, platform::NoInput());
        const std::string where = "stage " + std::to_string(stage);
        expectInput(game->Seats[1].Input, last, where);
        EXPECT_EQ(game->Cpu.CpuState, 1) << where;
        EXPECT_EQ(game->Cpu.CpuPattern, 7) << where;
        EXPECT_EQ(game->Cpu.CpuStep, 0) << where;
        EXPECT_EQ(game->Cpu.CpuTick, 1) << where;
    }
}

TEST_F(ComputerThinkingTest, VersusModeNeverRunsTheOpponent) {
    markPatterns();
    game->Settings.Mode = kVersus;
    for (int frame = 0; frame < 5; ++frame) ReadSeats(*game, platform::NoInput());
    EXPECT_EQ(game->Cpu.CpuState, 0);
    expectInput(game->Seats[1].Input, {0, 0, 3}, "P2 from the keyboard");
}

}  // namespace

// The computer player of seat 1 plays by the same rules from its own record:
// set where seat 2's stood, against a rival where seat 1's stood, it chooses
// the same pattern and presses the same directions toward or away.
TEST_F(ComputerThinkingTest, SeatOnePlaysTheSamePatternsFromItsOwnSide) {
    struct Case {
        std::int32_t selfX, selfY, rivalX, rivalY;
    };
    const Case cases[] = {
        {449, 300, 300, 300}, {300, 300, 450, 300}, {700, 300, 300, 300}, {1, 250, 794, 340},
        {300, 149, 300, 300}, {300, 451, 300, 300}, {500, 10, 300, 300},  {10, 570, 790, 300},
    };
    for (int p = 0; p < kCpuPatterns; ++p) {
        // A pattern whose first step runs toward the rival, then one that backs away.
        game->Seats[1].Machine.CpuPatterns[p][0] = PatternStep{100 + p, kToward, 3, 1, 1, {}};
        game->Seats[1].Machine.CpuPatterns[p][1] = PatternStep{200 + p, kAway, 1, 5, 0, {}};
    }
    game->Seats[0].Machine = game->Seats[1].Machine;
    for (const Case& c : cases) {
        const std::string where = "self (" + std::to_string(c.selfX) + "," + std::to_string(c.selfY) + ") rival (" +
                                  std::to_string(c.rivalX) + "," + std::to_string(c.rivalY) + ")";
        InputState seatTwo[3], seatOne[3];
        ComputerState two{}, one{};
        place(c.rivalX, c.rivalY, c.selfX, c.selfY);
        for (InputState& input : seatTwo) {
            StepComputerPlayer(two, game->Seats[1].Input, game->Seats[1].Player, game->Seats[0].Player,
                               game->Seats[1].Machine);
            input = game->Seats[1].Input;
        }
        place(c.selfX, c.selfY, c.rivalX, c.rivalY);
        for (InputState& input : seatOne) {
            StepComputerPlayer(one, game->Seats[0].Input, game->Seats[0].Player, game->Seats[1].Player,
                               game->Seats[0].Machine);
            input = game->Seats[0].Input;
        }
        EXPECT_EQ(one.CpuPattern, two.CpuPattern) << where;
        for (int f = 1; f < 3; ++f) expectInput(seatOne[f], seatTwo[f], where + " frame " + std::to_string(f));
        EXPECT_EQ(seatOne[1].DirX, c.selfX <= c.rivalX ? 1 : -1) << where << ": the first step runs toward the rival";
    }
}
