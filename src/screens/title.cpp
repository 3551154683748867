#include "screens/number_text.h"
#include "screens/screen_rules.h"
#include "screens/screens.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

// The blink cycle of the title glyphs and the chosen mode: in from black, a
// long white, out again; one colour per frame.
constexpr TColor kBlink[10] = {clBlack, clGray,  clSilver, clSilver, clWhite,
                               clWhite, clWhite, clWhite,  clSilver, clGray};
constexpr std::int32_t kBlinkPhases = 10;

// The title in Japanese, one Shift-JIS double-byte character each, stacked:
// "machine" and "battle", a robot battle.
constexpr const char* kTitleGlyphs[2] = {"\x8B\x40", "\x90\xED"};

constexpr const char* kCredits[2] = {"made by Tessik in ODRAN", "made with C++20, SDL2 and FreeType"};

// The rows that open rooms of their own (online, replays, training) are
// written smaller and closer than the settings above them, so that all three
// fit left of the credits above the bottom of the screen.
struct RoomRow {
    const char* label;
    int y;
};
constexpr RoomRow kRoomRows[] = {{"Online", 455}, {"Replays", 495}, {"Training", 535}};
constexpr int kRoomRowHeight = 30;

// The underline under each menu row (mode, music, speed, online, replays, training).
constexpr int kRowUnderlineY[6] = {250, 350, 450, 490, 530, 570};

constexpr std::int32_t kLastRow = kTitleTrainingRow;
constexpr std::int32_t kSlowestDelay = 999;  // shown as speed 1

}  // namespace

TColor TitleBlink(std::int32_t phase) { return phase >= 0 && phase < kBlinkPhases ? kBlink[phase] : clBlack; }

void StepTitleMenu(const InputState& input, std::int32_t& cursor, GameSettings& settings) {
    std::int32_t& musicOn = settings.MusicOn;
    std::int32_t& frameDelay = settings.FrameDelay;
    switch (cursor) {
    case 0:
        if (input.DirX == -1) settings.Mode = kWarField;
        if (input.DirX == 1) settings.Mode = kVersus;
        break;
    case 1:
        if (input.DirX == -1 && musicOn == 1) musicOn = 0;
        if (input.DirX == 1 && musicOn == 0) musicOn = 1;
        break;
    case 2:
        if (input.DirX == -1 && frameDelay - 1 >= 0) --frameDelay;
        if (input.DirX == 1 && frameDelay + 1 <= kSlowestDelay) ++frameDelay;
        break;
    default:
        break;
    }
    if (input.DirY == 1 && cursor != 0) --cursor;
    if (input.DirY == 2 && cursor != kLastRow) ++cursor;
}

namespace {

bool ChoseRow(const Game& game, std::int32_t row) {
    return game.Screen.Stage == kStageTitle && game.Screen.TitleCursor == row &&
           ConfirmsChoice(game.Seats[0].Input.Button);
}

}  // namespace

bool ChoseOnline(const Game& game) { return ChoseRow(game, kTitleOnlineRow); }

bool ChoseReplays(const Game& game) { return ChoseRow(game, kTitleReplaysRow); }

void RunTitle(Game& game, const Devices& devices) {
    ScreenState& screen = game.Screen;
    const GameSettings& settings = game.Settings;
    TCanvas& c = devices.BackBuffer;
    c.Brush.Color = clBlack;
    c.Font.Color = clBlack;
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Height = 40;
    c.Font.Style |= fsBold | fsItalic;
    // Only the menu side is cleared; the glyphs cover themselves with their opaque cells.
    c.FillRect({20, 10, 500, 600});

    const TColor blink = TitleBlink(screen.StageTimer);
    c.Font.Color = blink;
    c.Font.Height = 100;
    c.Font.Charset = SHIFTJIS_CHARSET;
    c.TextOut(630, 350, kTitleGlyphs[0]);
    c.TextOut(630, 450, kTitleGlyphs[1]);
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Height = 40;

    // The chosen mode blinks with the glyphs; everything else is white.
    if (settings.Mode == kWarField) {
        c.TextOut(20, 200, "War_Field");
        c.Font.Color = clWhite;
        c.TextOut(20, 100, "Kravolt");
        c.TextOut(250, 200, "VS_Mode");
    } else if (settings.Mode == kVersus) {
        c.TextOut(250, 200, "VS_Mode");
        c.Font.Color = clWhite;
        c.TextOut(20, 100, "Kravolt");
        c.TextOut(20, 200, "War_Field");
    }
    c.TextOut(20, 300, "Music");
    c.TextOut(200, 300, settings.MusicOn == 1 ? "On" : "Off");
    TextOutNumber(c, 20, 400, "Speed =", 1000 - settings.FrameDelay);
    c.Font.Height = kRoomRowHeight;
    for (const RoomRow& row : kRoomRows) c.TextOut(20, row.y, row.label);

    c.Font.Height = 20;
    c.TextOut(300, 530, kCredits[0]);
    c.TextOut(300, 550, kCredits[1]);

    if (++screen.StageTimer == kBlinkPhases) screen.StageTimer = 0;

    // The underline shows the row as it was before this frame's input.
    c.Pen.Color = clWhite;
    if (screen.TitleCursor >= 0 && screen.TitleCursor <= kLastRow) {
        const int y = kRowUnderlineY[screen.TitleCursor];
        c.MoveTo(300, y);
        c.LineTo(20, y);
    }
    const InputState& input = game.Seats[0].Input;
    StepTitleMenu(input, screen.TitleCursor, game.Settings);

    // The online and replays rows open screens that live outside the game: the
    // window sees the choice in the game value; the game itself stays on the title.
    // Training is a mode of the game's own, kept apart from the mode row's
    // choice, which it gives back when the room is left.
    if (!ConfirmsChoice(input.Button)) return;
    if (screen.TitleCursor == kTitleTrainingRow) {
        game.Training.ModeBefore = game.Settings.Mode;
        game.Settings.Mode = kTraining;
    }
    if (screen.TitleCursor < kTitleOnlineRow || screen.TitleCursor == kTitleTrainingRow) {
        c.Brush.Color = clBlack;
        c.Font.Color = clBlack;
        c.FillRect(kScreenRect);
        screen.StageTimer = 0;
        screen.Stage = kStageSelect;
        if (settings.MusicOn == 0) StopIfPlayingCloseIfOpen(devices.Audio, devices.Music);
        if (settings.MusicOn == 1) StartPiece(devices.Audio, devices.Music, kSelectMusic);
        PlayEffect(devices.Audio, kCloseSound);
    }
}
