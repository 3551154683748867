// The select screen and the introduction driven through the real game, headless.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game_run.h"
#include "screens/screen_rules.h"

namespace {

int MachineOf(const nlohmann::json& state, int seat) { return state.at("Machine")[seat].at("MachineId").get<int>(); }

// Title (1 frame), select (11 frames: the tenth frame counting the confirmation
// leaves), introduction (100 frames), then the fight's entrance.
TEST(SelectRun, StartUpToTheFightWithTheFrameCountsOfEachScreen) {
    const GameRun run = RunGame("1 V\n1\n1 V\n120\n");
    const auto runs = ScreenRuns(run);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], ScreenRun(kStageTitle, 1));
    EXPECT_EQ(runs[1], ScreenRun(kStageSelect, 11));
    EXPECT_EQ(runs[2], ScreenRun(kStageIntroduce, kIntroduceFrames));
    EXPECT_EQ(runs[3].first, kStageEntrance);

    EXPECT_EQ(run.audioOf(1), (std::vector<std::string>{"music-open Select1.mid", "music-play", "effect Close1.wav"}));
    EXPECT_EQ(run.audioOf(3), (std::vector<std::string>{"effect Sword1.wav"}));
    EXPECT_EQ(run.audioOf(12), (std::vector<std::string>{"music-stop", "music-close", "effect-loop Beat.wav"}));
    EXPECT_EQ(run.audioOf(112), (std::vector<std::string>{"music-open Battle1.mid", "music-play", "effect Chase1"}));
    for (int frame = 13; frame < 112; ++frame) EXPECT_TRUE(run.audioOf(frame).empty()) << frame;

    // The pointer hides for the fight; the seats go in reset, cursors at their start.
    const auto& intro = run.frames[12];
    EXPECT_EQ(intro.at("Cursor"), "none");
    EXPECT_EQ(run.frames[10].at("Cursor"), "arrow");
    EXPECT_EQ(intro.at("SelectSide"), (std::vector<int>{1, 2}));
    EXPECT_EQ(intro.at("SelectRow"), (std::vector<int>{1, 1}));
    EXPECT_EQ(intro.at("Player")[0].at("Decided"), 0);
    EXPECT_EQ(intro.at("Player")[0].at("Armor"), 450) << "the fight reset loads the chosen Lizard";
    EXPECT_EQ(MachineOf(intro, 0), 1);
}

TEST(SelectRun, AConfirmStillHeldFromTheTitleDecidesOnTheFirstFrame) {
    const GameRun run = RunGame("2 V\n20\n");
    EXPECT_EQ(run.frames[1].at("Player")[0].at("Decided"), 1);
    EXPECT_EQ(run.audioOf(2), (std::vector<std::string>{"effect Sword1.wav"}));
    EXPECT_EQ(run.frames[10].at("Stage"), int(kStageIntroduce)) << "left in the tenth frame counting the second";
    EXPECT_EQ(run.frames[9].at("Stage"), int(kStageSelect));
}

// Moves to a roster cell from column 1 row 1.
struct VariantCase {
    const char* moves;    // script lines before the confirmation
    const char* variant;  // what is held after it
    int held;             // frames it is held, from the frame after the confirmation
    int machine;          // what player 1 takes into the fight
    int opponent;         // the first story opponent
};

// Confirming with V at frame c leaves in frame c + 9.
TEST(SelectRun, SecretVariantsOnlyWhileTheirButtonIsHeldUpToTheLeavingFrame) {
    const VariantCase cases[] = {
        {"", "G", 9, 9, 6},                              // LIZARD + button 2: BY2_LIZARD
        {"", "G", 8, 1, 6},                              // released in the leaving frame: Lizard
        {"1 S\n", "B", 9, 10, 6},                        // BIG_MAPLE + button 4: Silver_Head, third force
        {"1 S\n", "joy 0 32768 32768 128\n", 9, 10, 6},  // ... or button 8 on a joystick
        {"2 S\n", "G", 9, 3, 6},                         // PYROPHILIA has no variant
        {"3 S\n", "J", 9, 11, 6},                        // EUTHANASIA + button 5: BuzzBee
        {"1 D\n", "K", 9, 5, 1},                         // TANLAN_BAHAO has none; PetS meets Lizard
        {"1 D\n1 S\n", "K", 9, 12, 1},                   // DO_FU + button 6: FlowerBomb
        {"1 D\n2 S\n", "H", 9, 13, 1},                   // HUNCHBACK + button 3: FireDog
        {"1 D\n3 S\n", "G", 9, 8, 1},                    // CAFE_JANKEY
        {"1 D\n2 S\n", "H", 5, 7, 1},                    // FireDog let go early: HunchBack
    };
    for (const VariantCase& c : cases) {
        const std::string variant = c.variant;
        const bool joystick = variant.rfind("joy", 0) == 0;
        std::string script = std::string("1 V\n1\n") + c.moves + "1 V\n";
        script += joystick ? variant + std::to_string(c.held) + "\njoy 0 off\n"
                           : std::to_string(c.held) + " " + variant + "\n";
        script += std::to_string(12 - c.held) + "\n";
        const GameRun run = RunGame(script);
        SCOPED_TRACE(script);
        const std::size_t confirm = run.frames.size() - 12;  // 1-based frame of the confirmation
        const auto& left = run.frames[confirm + 8];          // the leaving frame
        ASSERT_EQ(run.frames[confirm + 7].at("Stage"), int(kStageSelect));
        ASSERT_EQ(left.at("Stage"), int(kStageIntroduce));
        EXPECT_EQ(MachineOf(left, 0), c.machine);
        EXPECT_EQ(MachineOf(left, 1), c.opponent);
        EXPECT_EQ(left.at("Player")[1].at("MachineId"), c.opponent);
    }
}

// Button 1 with button 2 on LIZARD confirms and takes BY2_LIZARD in one frame.
TEST(SelectRun, APairWithButtonOneConfirmsAndPicksTheVariantTogether) {
    const GameRun run = RunGame("1 V\n1\njoy 0 32768 32768 3\n10\njoy 0 off\n1\n");
    EXPECT_EQ(run.frames[2].at("Player")[0].at("Decided"), 1);
    EXPECT_EQ(MachineOf(run.frames[2], 0), 9);
    EXPECT_EQ(run.frames[11].at("Stage"), int(kStageIntroduce));
    EXPECT_EQ(MachineOf(run.frames[11], 0), 9);
}

TEST(SelectRun, StoryModeIgnoresPlayerTwo) {
    const GameRun run = RunGame(
        "1 V\n"
        "joy 1 0 65535 1\n"    // a joystick on seat 2 pushing and confirming
        "3 RIGHT DOWN NUM1\n"  // seat 2's keys too
        "1 V RIGHT DOWN NUM1\n"
        "12 NUM1\n");
    for (std::size_t n = 2; n <= 4; ++n) {
        const auto& f = run.frames[n - 1];
        EXPECT_EQ(f.at("SelectSide")[1], 1) << "start-up puts the second cursor on column 1";
        EXPECT_EQ(f.at("SelectRow")[1], 1);
        EXPECT_EQ(f.at("Player")[1].at("Decided"), 0);
        EXPECT_EQ(MachineOf(f, 1), 1) << "the start-up loadout stays until the story opponent is set";
    }
    EXPECT_EQ(run.frames[4].at("Player")[1].at("Decided"), 0);
    EXPECT_EQ(run.audioOf(5), (std::vector<std::string>{"effect Sword1.wav"})) << "one confirmation: player 1's";
    EXPECT_EQ(run.frames[13].at("Stage"), int(kStageIntroduce));
    EXPECT_EQ(MachineOf(run.frames[13], 1), 6);
}

TEST(SelectRun, VersusWaitsForBothSeatsAndEachMovesItsOwnCursor) {
    const GameRun run = RunGame(
        "1 D\n1 V\n"         // VS_Mode, confirmed
        "1 S D\n"            // P1 to column 2 row 2
        "1 V UP\n"           // P1 decides; P2 stays in row 1
        "2 A W LEFT DOWN\n"  // P1 is locked; P2 to column 1 row 3
        "1 NUM4\n"           // P2 holds button 2 on PYROPHILIA
        "1 NUM1 NUM4\n"      // the keyboard reads guard with a weapon key as 1: P2 decides
        "10\n");
    const auto at = [&](int frame) { return run.frames[frame - 1]; };
    EXPECT_EQ(at(3).at("SelectSide"), (std::vector<int>{2, 1})) << "start-up puts the second cursor on column 1";
    EXPECT_EQ(at(3).at("SelectRow"), (std::vector<int>{2, 1}));
    EXPECT_EQ(at(4).at("Player")[0].at("Decided"), 1);
    EXPECT_EQ(at(6).at("SelectSide"), (std::vector<int>{2, 1}));
    EXPECT_EQ(at(6).at("SelectRow"), (std::vector<int>{2, 3}));
    EXPECT_EQ(at(6).at("StageTimer"), 0) << "one seat decided is not enough in versus";
    EXPECT_EQ(run.audioOf(8), (std::vector<std::string>{"effect Sword1.wav"}));
    EXPECT_EQ(at(16).at("Stage"), int(kStageSelect));
    EXPECT_EQ(at(17).at("Stage"), int(kStageIntroduce));
    EXPECT_EQ(MachineOf(at(17), 0), 6);
    EXPECT_EQ(MachineOf(at(17), 1), 3);
}

TEST(SelectRun, ButtonSevenOfPlayerOneGoesBackToTheTitleEvenWhenDecided) {
    const GameRun run = RunGame("1 V\n1\n1 V\n2\n1 N\n1 S\n");
    EXPECT_EQ(run.frames[3].at("Player")[0].at("Decided"), 1);
    const auto& back = run.frames[5];
    EXPECT_EQ(back.at("Stage"), int(kStageTitle));
    EXPECT_EQ(back.at("StageTimer"), 0);
    EXPECT_EQ(back.at("Player")[0].at("Decided"), 0);
    EXPECT_EQ(back.at("SelectSide"), (std::vector<int>{1, 2}));
    EXPECT_EQ(back.at("Cursor"), "none");
    EXPECT_EQ(run.audioOf(6),
              (std::vector<std::string>{"music-stop", "music-close", "music-open Opening1.mid", "music-play"}));
    EXPECT_EQ(run.last().at("TitleCursor"), 1) << "the title runs again";

    const GameRun versus = RunGame("1 D\n1 V\n1\n1 NUM3\n");
    EXPECT_EQ(versus.last().at("Stage"), int(kStageSelect)) << "player 2's button 7 does nothing here";
}

}  // namespace
