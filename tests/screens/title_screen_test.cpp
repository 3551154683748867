// The title screen's drawing and its confirm step, frame by frame on the game object.
#include "screen_fixture.h"

namespace {

using TitleScreen = ScreenFixture;

constexpr TRect kTitleGlyphs = {630, 350, 730, 550};
constexpr TRect kWarField = {20, 200, 240, 240};

TEST_F(TitleScreen, StartUpMenuWithTheModeAndTheGlyphsBlinkingTogether) {
    form->STARTSTAGE();
    const TFont white = Font(40, clWhite);
    EXPECT_TRUE(Shows("Kravolt", 20, 100, white));
    EXPECT_TRUE(Shows("VS_Mode", 250, 200, white));
    EXPECT_TRUE(Shows("War_Field", 20, 200, Font(40, clBlack))) << "the first blink phase is black";
    EXPECT_TRUE(Shows("Music", 20, 300, white));
    EXPECT_TRUE(Shows("On", 200, 300, white));
    EXPECT_TRUE(Shows("Speed =1000", 20, 400, white));
    EXPECT_TRUE(Shows("made by Tessik in ODRAN", 300, 530, Font(20, clWhite)));
    EXPECT_TRUE(Shows("made with C++20, SDL2 and FreeType", 300, 550, Font(20, clWhite)));
    EXPECT_EQ(ColoursIn({21, 250, 301, 251}), std::vector<TColor>{clWhite}) << "the mode row is underlined";
    EXPECT_TRUE(ColoursIn({0, 251, 795, 290}).empty());

    // The blink cycle, phases 1..9 and round again to 0.
    const TColor cycle[] = {clGray, clSilver, clSilver, clWhite, clWhite, clWhite, clWhite, clSilver, clGray, clBlack};
    for (TColor expected : cycle) {
        form->STARTSTAGE();
        const auto want = expected == clBlack ? std::vector<TColor>{} : std::vector<TColor>{expected};
        EXPECT_EQ(ColoursIn(kTitleGlyphs), want);
        EXPECT_EQ(ColoursIn(kWarField), want);
    }
    EXPECT_EQ(form->StageTimer, 1) << "phase 9 wrapped round to 0";

    for (int i = 0; i < 4; ++i) form->STARTSTAGE();  // phase 4: white
    const TFont glyphs = Font(100, clWhite, SHIFTJIS_CHARSET);
    EXPECT_TRUE(Shows("\x8B\x40", 630, 350, glyphs));
    EXPECT_TRUE(Shows("\x90\xED", 630, 450, glyphs));
}

TEST_F(TitleScreen, SettingsShowAsTheyWereBeforeThisFramesInput) {
    form->Mode = 1;
    form->MusicOn = 0;
    form->FrameDelay = 999;
    form->StageTimer = 4;
    form->TitleCursor = 2;
    form->Input[0] = {0, 0, 1};  // up
    form->STARTSTAGE();
    EXPECT_TRUE(Shows("VS_Mode", 250, 200, Font(40, clWhite)));
    EXPECT_TRUE(Shows("War_Field", 20, 200, Font(40, clWhite)));
    EXPECT_TRUE(Shows("Off", 200, 300, Font(40, clWhite)));
    EXPECT_TRUE(Shows("Speed =1", 20, 400, Font(40, clWhite)));
    EXPECT_EQ(ColoursIn({21, 450, 301, 451}), std::vector<TColor>{clWhite});
    EXPECT_EQ(form->TitleCursor, 1);

    form->Input[0] = {0, 0, 3};
    form->StageTimer = 2;
    form->STARTSTAGE();
    EXPECT_TRUE(Shows("VS_Mode", 250, 200, Font(40, clSilver)));
    EXPECT_EQ(ColoursIn({21, 350, 301, 351}), std::vector<TColor>{clWhite});
}

TEST_F(TitleScreen, ConfirmClearsTheScreenAndStartsTheSelectMusic) {
    form->StageTimer = 6;
    form->Input[0] = {13, 0, 3};  // button 1 with button 6
    form->STARTSTAGE();
    EXPECT_EQ(form->Stage, kStageSelect);
    EXPECT_EQ(form->StageTimer, 0);
    EXPECT_TRUE(ColoursIn({0, 0, 795, 580}).empty());
    EXPECT_EQ(Audio(), (std::vector<std::string>{"music-open Select1.mid", "music-play", "effect Close1.wav"}));
}

}  // namespace
