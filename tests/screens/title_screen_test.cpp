// The title screen's drawing and its confirm step, frame by frame on the game value.
#include <cstring>

#include "screen_fixture.h"
#include "screens/screen_rules.h"
#include "screens/screens.h"

namespace {

using TitleScreen = ScreenFixture;

constexpr TRect kTitleGlyphs = {630, 350, 730, 550};
constexpr TRect kWarField = {20, 200, 240, 240};

TEST_F(TitleScreen, StartUpMenuWithTheModeAndTheGlyphsBlinkingTogether) {
    RunTitle(*game, devices());
    const TFont white = Font(40, clWhite);
    EXPECT_TRUE(Shows("Kravolt", 20, 100, white));
    EXPECT_TRUE(Shows("VS_Mode", 250, 200, white));
    EXPECT_TRUE(Shows("War_Field", 20, 200, Font(40, clBlack))) << "the first blink phase is black";
    EXPECT_TRUE(Shows("Music", 20, 300, white));
    EXPECT_TRUE(Shows("On", 200, 300, white));
    EXPECT_TRUE(Shows("Speed =1000", 20, 400, white));
    // The rows that open rooms are smaller, to fit left of the credits.
    EXPECT_TRUE(Shows("Online", 20, 455, Font(30, clWhite)));
    EXPECT_TRUE(Shows("Replays", 20, 495, Font(30, clWhite)));
    EXPECT_TRUE(Shows("Training", 20, 535, Font(30, clWhite)));
    EXPECT_TRUE(Shows("made by Tessik in ODRAN", 300, 530, Font(20, clWhite)));
    EXPECT_TRUE(Shows("made with C++20, SDL2 and FreeType", 300, 550, Font(20, clWhite)));
    EXPECT_EQ(ColoursIn({21, 250, 301, 251}), std::vector<TColor>{clWhite}) << "the mode row is underlined";
    EXPECT_TRUE(ColoursIn({0, 251, 795, 290}).empty());

    // The blink cycle, phases 1..9 and round again to 0.
    const TColor cycle[] = {clGray, clSilver, clSilver, clWhite, clWhite, clWhite, clWhite, clSilver, clGray, clBlack};
    for (TColor expected : cycle) {
        RunTitle(*game, devices());
        const auto want = expected == clBlack ? std::vector<TColor>{} : std::vector<TColor>{expected};
        EXPECT_EQ(ColoursIn(kTitleGlyphs), want);
        EXPECT_EQ(ColoursIn(kWarField), want);
    }
    EXPECT_EQ(game->Screen.StageTimer, 1) << "phase 9 wrapped round to 0";

    for (int i = 0; i < 4; ++i) RunTitle(*game, devices());  // phase 4: white
    const TFont glyphs = Font(100, clWhite, SHIFTJIS_CHARSET);
    EXPECT_TRUE(Shows("\x8B\x40", 630, 350, glyphs));
    EXPECT_TRUE(Shows("\x90\xED", 630, 450, glyphs));
}

TEST_F(TitleScreen, SettingsShowAsTheyWereBeforeThisFramesInput) {
    game->Settings.Mode = kVersus;
    game->Settings.MusicOn = 0;
    game->Settings.FrameDelay = 999;
    game->Screen.StageTimer = 4;
    game->Screen.TitleCursor = 2;
    game->Seats[0].Input = {0, 0, 1};  // up
    RunTitle(*game, devices());
    EXPECT_TRUE(Shows("VS_Mode", 250, 200, Font(40, clWhite)));
    EXPECT_TRUE(Shows("War_Field", 20, 200, Font(40, clWhite)));
    EXPECT_TRUE(Shows("Off", 200, 300, Font(40, clWhite)));
    EXPECT_TRUE(Shows("Speed =1", 20, 400, Font(40, clWhite)));
    EXPECT_EQ(ColoursIn({21, 450, 301, 451}), std::vector<TColor>{clWhite});
    EXPECT_EQ(game->Screen.TitleCursor, 1);

    game->Seats[0].Input = {0, 0, 3};
    game->Screen.StageTimer = 2;
    RunTitle(*game, devices());
    EXPECT_TRUE(Shows("VS_Mode", 250, 200, Font(40, clSilver)));
    EXPECT_EQ(ColoursIn({21, 350, 301, 351}), std::vector<TColor>{clWhite});
}

TEST_F(TitleScreen, ConfirmClearsTheScreenAndStartsTheSelectMusic) {
    game->Screen.StageTimer = 6;
    game->Seats[0].Input = {13, 0, 3};  // button 1 with button 6
    RunTitle(*game, devices());
    EXPECT_EQ(game->Screen.Stage, kStageSelect);
    EXPECT_EQ(game->Screen.StageTimer, 0);
    EXPECT_TRUE(ColoursIn({0, 0, 795, 580}).empty());
    EXPECT_EQ(Audio(), (std::vector<std::string>{"music-open Select1.mid", "music-play", "effect Close1.wav"}));
}

// The online and replays rows open screens of the window: their confirm leaves
// the game on its title, and the window reads which row it was.
TEST_F(TitleScreen, TheOnlineAndReplaysRowsLeaveTheirConfirmToTheWindow) {
    struct Row {
        std::int32_t cursor;
        int underlineY;
        bool online, replays;
    };
    for (const Row row : {Row{kTitleOnlineRow, 490, true, false}, Row{kTitleReplaysRow, 530, false, true}}) {
        SCOPED_TRACE(row.cursor);
        game->Screen.Stage = kStageTitle;
        game->Screen.TitleCursor = row.cursor;
        game->Seats[0].Input = {0, 0, 3};
        RunTitle(*game, devices());
        EXPECT_EQ(ColoursIn({21, row.underlineY, 301, row.underlineY + 1}), std::vector<TColor>{clWhite})
            << "the row is underlined";
        EXPECT_FALSE(ChoseOnline(*game) || ChoseReplays(*game));

        game->Seats[0].Input = {1, 0, 0};
        RunTitle(*game, devices());
        EXPECT_EQ(game->Screen.Stage, kStageTitle) << "the game stays on its title";
        EXPECT_EQ(ChoseOnline(*game), row.online);
        EXPECT_EQ(ChoseReplays(*game), row.replays);
        EXPECT_TRUE(Audio().empty());
    }

    // Up with the confirm: the confirm acts on the row moved to.
    game->Seats[0].Input = {1, 0, 1};
    RunTitle(*game, devices());
    EXPECT_TRUE(ChoseOnline(*game));
    EXPECT_FALSE(ChoseReplays(*game));
    RunTitle(*game, devices());
    EXPECT_FALSE(ChoseOnline(*game));
    EXPECT_EQ(game->Screen.Stage, kStageSelect) << "the speed row starts the game";
}

TEST_F(TitleScreen, TheTrainingRowIsLast) {
    game->Screen.TitleCursor = kTitleReplaysRow;
    game->Seats[0].Input = {0, 0, 2};  // down: to the training row, and no further
    RunTitle(*game, devices());
    EXPECT_EQ(game->Screen.TitleCursor, kTitleTrainingRow);
    RunTitle(*game, devices());
    EXPECT_EQ(game->Screen.TitleCursor, kTitleTrainingRow);
    EXPECT_EQ(ColoursIn({21, 570, 301, 571}), std::vector<TColor>{clWhite}) << "the training row is underlined";
    EXPECT_TRUE(ColoursIn({21, 571, 301, 580}).empty()) << "nothing below the last underline";
    game->Seats[0].Input = {0, 0, 1};  // and up again
    RunTitle(*game, devices());
    EXPECT_EQ(game->Screen.TitleCursor, kTitleReplaysRow);
}

// Training is a mode of its own that the mode row never shows: the row's own
// choice is kept to be given back, and the start is the one rows 0..2 make.
TEST_F(TitleScreen, TheTrainingRowEntersTheRoomKeepingTheModeRowsChoice) {
    for (const GameMode before : {GameMode::kWarField, GameMode::kVersus}) {
        SCOPED_TRACE(int(before));
        SetUp();
        game->Settings.Mode = before;
        game->Screen.TitleCursor = kTitleTrainingRow;
        const GameSettings settings = game->Settings;
        game->Seats[0].Input = {1, 0, 3};
        RunTitle(*game, devices());
        EXPECT_EQ(game->Screen.Stage, kStageSelect);
        EXPECT_EQ(game->Settings.Mode, kTraining);
        EXPECT_EQ(game->Training.ModeBefore, before);
        EXPECT_FALSE(ChoseOnline(*game) || ChoseReplays(*game));
        EXPECT_TRUE(ColoursIn(kScreenRect).empty());
        EXPECT_EQ(Audio(), (std::vector<std::string>{"music-open Select1.mid", "music-play", "effect Close1.wav"}));

        // Button 7 on the select screen: the title as it was left.
        game->Seats[0].Input = {7, 0, 3};
        RunSelect(*game, devices());
        EXPECT_EQ(game->Screen.Stage, kStageTitle);
        EXPECT_EQ(game->Screen.TitleCursor, kTitleTrainingRow);
        EXPECT_EQ(std::memcmp(&game->Settings, &settings, sizeof settings), 0) << "the title's settings";
        EXPECT_EQ(Audio(),
                  (std::vector<std::string>{"music-stop", "music-close", "music-open Opening1.mid", "music-play"}));
    }
}

}  // namespace
