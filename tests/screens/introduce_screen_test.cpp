// The introduction screen, frame by frame on the game value.
#include "screen_fixture.h"
#include "screens/screens.h"

namespace {

using IntroduceScreen = ScreenFixture;

// The caption "It's Show Time!" is drawn from this rectangle's top-left corner, so the colour
// found inside gives the fade level of the texts in each frame.
constexpr TRect kShowTime = {320, 230, 600, 262};

TEST_F(IntroduceScreen, NamesAndFactionsFadeInAndOutOverAHundredFrames) {
    Equip(0, 10);  // Silver_Head
    Equip(1, 11);  // BuzzBee
    game->Screen.Stage = kStageIntroduce;
    // Colour of the texts in each frame, as runs of {colour, frames}; black is none.
    std::vector<std::pair<TColor, int>> runs;
    for (int t = 0; t < 100; ++t) {
        RunIntroduction(*game, devices());
        const auto colours = ColoursIn(kShowTime);
        // The texts are drawn in a single colour, so more than one colour inside the rectangle
        // would mean a mixed frame.
        ASSERT_LE(colours.size(), 1u);
        const TColor colour = colours.empty() ? clBlack : colours[0];
        if (runs.empty() || runs.back().first != colour)
            runs.push_back({colour, 1});
        else
            ++runs.back().second;
        // The white run covers t = 20 to 79, since the runs before it take 4 + 8 + 8 = 20 frames,
        // so frame 50 is at full brightness.
        if (t == 50) {
            const TFont big = Font(50, clWhite);
            EXPECT_TRUE(Shows("It's Show Time!", 320, 230, Font(30, clWhite)));
            EXPECT_TRUE(Shows("Silver_Head", 200, 100, big));
            EXPECT_TRUE(Shows("(Third Force)", 280, 160, big));
            EXPECT_TRUE(Shows("BuzzBee", 350, 360, big));
            EXPECT_TRUE(Shows("(Aps)", 430, 420, big));
        }
    }
    // The last frame's texts are covered by the black fill before it is shown.
    const std::vector<std::pair<TColor, int>> expected = {{clBlack, 4},   {clGray, 8}, {clSilver, 8}, {clWhite, 60},
                                                          {clSilver, 12}, {clGray, 7}, {clBlack, 1}};
    // The runs add up to 4 + 8 + 8 + 60 + 12 + 7 + 1 = 100, one for each call.
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(game->Screen.Stage, kStageEntrance);
    EXPECT_TRUE(ColoursIn({0, 0, 795, 580}).empty());
}

TEST_F(IntroduceScreen, FactionLabelsOfTheSecretVariants) {
    struct Case {
        int id;
        const char* label;
    };
    const Case cases[] = {{9, "(Aps)"}, {13, "(PetS)"}, {12, "(PetS)"}, {6, "(PetS)"}};
    for (const Case& c : cases) {
        Equip(1, c.id);
        // Setting the timer to 30 before a single call lands in the stretch where the labels are
        // drawn in white.
        game->Screen.StageTimer = 30;
        RunIntroduction(*game, devices());
        EXPECT_TRUE(Shows(c.label, 430, 420, Font(50, clWhite))) << c.id;
    }
}

TEST_F(IntroduceScreen, TheFightStartsWithoutShotsAndWithItsMusicWhenMusicIsOn) {
    for (int musicOn : {1, 0}) {
        game->Settings.MusicOn = musicOn;
        game->Screen.Stage = kStageIntroduce;
        // A timer of 99 makes this one call the introduction's last frame, so it moves to the
        // entrance stage.
        game->Screen.StageTimer = 99;
        // Stray active shots are planted so the loop below can show that the last frame clears
        // them from both seats.
        game->Seats[0].Shots[2].Grid[1][3].Active = 1;
        game->Seats[1].Shots[3].Grid[8][6].Active = 1;
        RunIntroduction(*game, devices());
        EXPECT_EQ(game->Screen.Stage, kStageEntrance);
        EXPECT_EQ(game->Screen.StageTimer, 0);
        for (const Seat& seat : game->Seats)
            for (const ArmsState& grid : seat.Shots)
                for (const auto& rank : grid.Grid)
                    for (const Shot& shot : rank) EXPECT_EQ(shot.Active, 0);
        const std::vector<std::string> withMusic = {"music-open Battle1.mid", "music-play", "effect Chase1"};
        // With music off, only the effect is logged, with no music opened or played.
        EXPECT_EQ(Audio(), musicOn ? withMusic : std::vector<std::string>{"effect Chase1"});
    }
}

}  // namespace
