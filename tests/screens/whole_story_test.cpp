// A whole War_Field story through the frame loop, one ladder at a time: the
// second seat is knocked out at the start of every fight, so each story runs
// its six or seven fights in a few thousand frames.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "screen_fixture.h"

namespace {

// Player 1's joystick, set by the test before each frame.
class HeldJoystick : public platform::InputDevice {
public:
    void keyboard(std::uint8_t[256]) override {}
    bool joystick(unsigned id, JOYINFO& sample) override {
        if (id != 0) return false;
        sample = pad;
        return true;
    }
    JOYINFO pad{kCentre, kCentre, 0, 0};
    static constexpr std::uint32_t kCentre = 32768;
};

class WholeStory : public ScreenFixture {
protected:
    void Frame(std::uint32_t x, std::uint32_t y, std::uint32_t buttons) {
        joystick.pad = {x, y, 0, buttons};
        StepFrame(*game, Devices(*view, joystick, recorder, platform::NoClock()));
        ++frame;
    }

    HeldJoystick joystick;
};

TEST_F(WholeStory, EachLadderWinsThroughToMissionCompleteAndBackToTheTitle) {
    constexpr std::uint32_t kC = HeldJoystick::kCentre, kFar = 65535;
    struct Story {
        const char* name;
        std::uint32_t x, y;     // one frame's push from column 1 row 1 to the cell
        std::uint32_t buttons;  // held from the next frame until the select screen ends
        int machine;            // what player 1 fights with
        std::vector<int> opponents;
        int afterwards;  // who holds the second seat once the story is over
    };
    const Story stories[] = {
        {"PetS", kFar, kC, 1, 5, {1, 2, 3, 4, 9, 11}, 1},                // TANLAN_BAHAO
        {"Aps", kC, kC, 1, 1, {6, 7, 8, 5, 13, 12}, 6},                  // LIZARD
        {"third force", kC, kFar, 1 | 8, 10, {6, 7, 8, 1, 2, 3, 4}, 1},  // BIG_MAPLE with button 4
    };
    for (const Story& story : stories) {
        SCOPED_TRACE(story.name);
        SetUp();
        Frame(kC, kC, 1);  // the title, War_Field
        ASSERT_EQ(game->Screen.Stage, kStageSelect);
        Frame(story.x, story.y, 0);
        while (game->Screen.Stage == kStageSelect) Frame(kC, kC, story.buttons);

        std::vector<int> fought;
        int missionFrames = 0, lastStage = game->Screen.Stage;
        bool shown = false;
        for (int n = 0; n < 20000 && game->Screen.Stage != kStageTitle; ++n) {
            if (game->Screen.Stage == kStageFight) game->Seats[1].Player.Armor = 0;
            Frame(kC, kC, 0);
            ASSERT_NE(game->Screen.Stage, kStageYouLose);
            if (game->Screen.Stage == kStageEntrance && lastStage != kStageEntrance) {
                fought.push_back(game->Seats[1].Player.MachineId);
                EXPECT_EQ(game->Seats[1].Machine.MachineId, fought.back()) << "the seat holds the opponent it names";
                EXPECT_EQ(game->Seats[0].Machine.MachineId, story.machine);
                EXPECT_EQ(game->Seats[0].Player.Armor, game->Seats[0].Machine.Armor) << "each fight starts afresh";
            }
            if (lastStage == kStageMissionComplete && game->Screen.Stage == kStageMissionComplete && !shown) {
                TFont font = Font(0, clWhite);
                font.SetSize(30);
                shown = Shows("Mission Complete!!", 10, 10, font);
            }
            if (lastStage == kStageMissionComplete) ++missionFrames;
            lastStage = game->Screen.Stage;
        }
        EXPECT_EQ(fought, story.opponents);
        EXPECT_TRUE(shown);
        EXPECT_EQ(missionFrames, 200);
        ASSERT_EQ(game->Screen.Stage, kStageTitle);
        EXPECT_EQ(game->Seats[1].Player.MachineId, story.afterwards);
        EXPECT_EQ(game->Seats[1].Machine.MachineId, story.afterwards);
        EXPECT_EQ(game->Settings.Mode, kWarField);

        const std::vector<std::string> audio = Audio();
        const auto count = [&](const std::string& op) { return std::count(audio.begin(), audio.end(), op); };
        // Leaving the select screen and every won fight start the loop; the
        // finished story stops the last one at once.
        EXPECT_EQ(count("effect-loop Beat.wav"), long(story.opponents.size()) + 1);
        EXPECT_EQ(count("music-open Battle1.mid"), long(story.opponents.size()));
        EXPECT_EQ(count("effect Guitar1.wav"), long(story.opponents.size()));
        EXPECT_EQ(count("effect-stop"), 1);
        EXPECT_EQ(audio.back(), "music-play");
        EXPECT_EQ(audio[audio.size() - 2], "music-open Opening1.mid");
        TearDown();
    }
}

}  // namespace
