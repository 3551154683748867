// Whole rounds through the real game, headless: from the title through a fight
// and on to where each mode goes afterwards.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/fight.h"
#include "game_run.h"
#include "screens/screen_rules.h"

namespace {

int MachineOf(const nlohmann::json& state, int seat) { return state.at("Machine")[seat].at("MachineId").get<int>(); }
int ArmorOf(const nlohmann::json& state, int seat) { return state.at("Player")[seat].at("Armor").get<int>(); }

// The 1-based frame in which each run of ScreenRuns begins.
std::vector<int> RunStarts(const std::vector<ScreenRun>& runs) {
    std::vector<int> starts;
    int frame = 1;
    for (const auto& run : runs) {
        starts.push_back(frame);
        frame += run.second;
    }
    return starts;
}

std::vector<std::string> Lines(const std::vector<std::string>& audio, const std::string& kind) {
    std::vector<std::string> lines;
    for (const std::string& line : audio)
        if (line.find(kind) != std::string::npos) lines.push_back(line);
    return lines;
}

// War_Field with CafeJankey: the computer's Lizard beats a machine that stands
// still in a few hundred frames.
constexpr const char* kStoryLost =
    "1 V\n"          // title: War_Field
    "1\n1 D\n3 S\n"  // to CAFE_JANKEY
    "1 V\n"          // decided
    "1000\n";        // stands still through the fight and the result

TEST(RoundRun, AStoryLostEndsOnYouLoseAndTheTitleReturnsWithPlayerTwoOnLizard) {
    const GameRun run = RunGame(std::string(kStoryLost) + "1 V\n1\n");
    const auto runs = ScreenRuns(run);
    ASSERT_EQ(runs.size(), 9u);
    EXPECT_EQ(runs[0], ScreenRun(kStageTitle, 1));
    EXPECT_EQ(runs[1], ScreenRun(kStageSelect, 15));
    EXPECT_EQ(runs[2], ScreenRun(kStageIntroduce, kIntroduceFrames));
    EXPECT_EQ(runs[3], ScreenRun(kStageEntrance, kEntranceFrames));
    EXPECT_EQ(runs[4].first, kStageFight);
    EXPECT_EQ(runs[5], ScreenRun(kStageResultBanner, kResultBannerFrames));
    EXPECT_EQ(runs[6], ScreenRun(kStageYouLose, kStoryEndFrames));
    EXPECT_EQ(runs[7].first, kStageTitle);
    EXPECT_EQ(runs[8], ScreenRun(kStageSelect, 1)) << "the title takes a confirmation again";
    const std::vector<int> start = RunStarts(runs);
    const auto at = [&](int frame) -> const nlohmann::json& { return run.frames[frame - 1]; };

    const auto& fight = at(start[4]);
    EXPECT_EQ(MachineOf(fight, 0), 8);
    EXPECT_EQ(MachineOf(fight, 1), 1) << "a PetS machine meets Lizard first";
    const int knockOut = start[5] - 1;  // the fight's last frame
    EXPECT_LT(ArmorOf(at(knockOut), 0), 1);
    EXPECT_GE(ArmorOf(at(knockOut), 1), 1);
    EXPECT_EQ(at(knockOut).at("Winner"), 2);
    EXPECT_EQ(run.audioOf(knockOut), (std::vector<std::string>{"music-stop", "music-close", "effect Guitar1.wav"}));
    EXPECT_EQ(run.audioOf(start[6] - 1), (std::vector<std::string>{"effect-stop"})) << "the lost screen is silent";
    for (int frame = start[6]; frame < start[7] - 1; ++frame) EXPECT_TRUE(run.audioOf(frame).empty()) << frame;

    const auto& title = at(start[7] - 1);  // the result screen's last frame hands over to the title
    EXPECT_EQ(title.at("Stage"), int(kStageTitle));
    EXPECT_EQ(title.at("Cursor"), "arrow");
    EXPECT_EQ(run.audioOf(start[7] - 1), (std::vector<std::string>{"music-open Opening1.mid", "music-play"}));
    EXPECT_EQ(title.at("Player")[1].at("MachineId"), 1);
    EXPECT_EQ(MachineOf(title, 1), 1);
    EXPECT_EQ(ArmorOf(title, 1), 450) << "Lizard's full armour: the seat was reset for the next story";
    EXPECT_EQ(title.at("SelectSide"), (std::vector<int>{1, 2}));
    EXPECT_EQ(title.at("SelectRow"), (std::vector<int>{1, 1}));
    EXPECT_EQ(title.at("Player")[0].at("Decided"), 0);
    EXPECT_EQ(title.at("Mode"), int(kWarField)) << "the title's settings are as they were left";
}

// The same story round with the music left on and switched off on the title:
// the game and its effects are frame for frame the same; only the music differs.
TEST(RoundRun, MusicOnAndOffThroughAWholeRound) {
    const GameRun on = RunGame(std::string("1 S\n1 D\n1 W\n") + kStoryLost);
    const GameRun off = RunGame(std::string("1 S\n1 A\n1 W\n") + kStoryLost);
    ASSERT_EQ(on.frames.size(), off.frames.size());
    const auto runs = ScreenRuns(on);
    ASSERT_EQ(runs.size(), 8u);
    ASSERT_EQ(ScreenRuns(off), runs);
    EXPECT_EQ(on.last().at("MusicOn"), 1);
    EXPECT_EQ(off.last().at("MusicOn"), 0);
    const std::vector<int> start = RunStarts(runs);
    for (std::size_t n = 0; n < on.frames.size(); ++n) {
        ASSERT_EQ(on.frames[n].at("Player"), off.frames[n].at("Player")) << "frame " << n + 1;
        ASSERT_EQ(on.frames[n].at("Stage"), off.frames[n].at("Stage")) << "frame " << n + 1;
    }
    EXPECT_EQ(Lines(on.audio, "effect"), Lines(off.audio, "effect"));
    EXPECT_GT(Lines(on.audio, "effect").size(), 10u) << "the fight's effects play in both";

    const auto music = [](int frame, const char* op) { return std::to_string(frame) + " music-" + op; };
    const int confirm = start[1] - 1, leaveSelect = start[2] - 1, intro = start[3] - 1, knockOut = start[5] - 1,
              title = start[7] - 1;
    EXPECT_EQ(
        Lines(on.audio, "music"),
        (std::vector<std::string>{music(0, "open Opening1.mid"), music(0, "play"), music(confirm, "open Select1.mid"),
                                  music(confirm, "play"), music(leaveSelect, "stop"), music(leaveSelect, "close"),
                                  music(intro, "open Battle1.mid"), music(intro, "play"), music(knockOut, "stop"),
                                  music(knockOut, "close"), music(title, "open Opening1.mid"), music(title, "play")}));
    EXPECT_EQ(Lines(off.audio, "music"),
              (std::vector<std::string>{music(0, "open Opening1.mid"), music(0, "play"), music(confirm, "stop")}))
        << "switched off, the opening piece stops on confirming and nothing plays again";
    EXPECT_EQ(on.frames[start[4]].at("Music").at("file"), "Battle1.mid");
}

// VS_Mode: both seats choose, both fire, and play comes back to the select
// screen, where both seats choose the next fight.
TEST(RoundRun, AVersusRoundGoesFromTheTitleThroughAFightBackToTheSelectScreen) {
    std::string script =
        "1 D\n1 V\n"  // title: VS_Mode, confirmed
        "1\n"
        "1 V\n"     // player 1 decides on LIZARD
        "1 NUM1\n"  // player 2, on column 1 from start-up, decides on LIZARD too
        "130\n";    // the rest of the select screen, the introduction and the entrance
    // Player 1 fires weapon 4 once every six frames, player 2 three times as often.
    for (int n = 0; n < 100; ++n) script += "1 K NUM7\n1\n1 NUM7\n1\n1 NUM7\n1\n";
    // Back on the select screen both seats choose again: player 1 BIG_MAPLE,
    // player 2 DO_FU from column 2, where the last round left its cursor.
    script += "1 S\n1 V\n1 DOWN\n1 NUM1\n140\n";
    const GameRun run = RunGame(script);
    const auto runs = ScreenRuns(run);
    ASSERT_GE(runs.size(), 9u);
    const std::vector<int> start = RunStarts(runs);
    const auto at = [&](int frame) -> const nlohmann::json& { return run.frames[frame - 1]; };
    EXPECT_EQ(runs[1].first, kStageSelect);
    EXPECT_EQ(runs[2], ScreenRun(kStageIntroduce, kIntroduceFrames));
    EXPECT_EQ(runs[3], ScreenRun(kStageEntrance, kEntranceFrames));
    EXPECT_EQ(runs[4].first, kStageFight);
    EXPECT_EQ(runs[5], ScreenRun(kStageResultBanner, kResultBannerFrames));
    EXPECT_EQ(runs[6].first, kStageSelect) << "versus returns to the select screen";

    const int last = start[5] - 1;  // the fight's last frame
    EXPECT_EQ(at(last).at("Winner"), 1);
    EXPECT_LT(ArmorOf(at(last), 1), 1);
    EXPECT_LT(ArmorOf(at(last), 0), 450) << "player 2's shots hit too";
    EXPECT_GE(ArmorOf(at(last), 0), 1);

    const int back = start[6] - 1;  // the result's last frame leaves for the select screen
    EXPECT_EQ(at(back).at("Stage"), int(kStageSelect));
    EXPECT_EQ(at(back).at("Cursor"), "arrow");
    EXPECT_EQ(run.audioOf(back), (std::vector<std::string>{"music-open Select1.mid", "music-play"}));
    EXPECT_LT(ArmorOf(at(back), 1), 1) << "versus leaves the seats as the fight left them";

    // The next fight begins with the new machines and both seats reset.
    EXPECT_EQ(runs[7], ScreenRun(kStageIntroduce, kIntroduceFrames));
    EXPECT_EQ(runs[8].first, kStageEntrance);
    const auto& intro = at(start[7]);
    EXPECT_EQ(MachineOf(intro, 0), 2) << "player 1 chose BIG_MAPLE";
    EXPECT_EQ(MachineOf(intro, 1), 6) << "player 2 chose DO_FU";
    EXPECT_EQ(ArmorOf(intro, 1), intro.at("Machine")[1].at("Armor").get<int>()) << "reset with Do-Fu's armour";
}

}  // namespace
