#include "render/draw.h"
#include "screens/screen_rules.h"
#include "screens/screens.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

// The fade of the introduction: in from black, a long white, out to gray.
// Each entry holds its colour up to and including its last frame.
struct FadeStep {
    std::int32_t lastFrame;
    TColor colour;
};

constexpr FadeStep kFade[] = {
    {3, clBlack}, {11, clGray}, {19, clSilver}, {79, clWhite}, {91, clSilver}, {100, clGray},
};

// By a machine's Faction: 0 the third force, 1 Aps, 2 PetS.
constexpr const char* kFactionLabels[] = {"(Third Force)", "(Aps)", "(PetS)"};

}  // namespace

TColor IntroduceFade(std::int32_t timer) {
    if (timer < 0) return clBlack;
    for (const FadeStep& step : kFade)
        if (timer <= step.lastFrame) return step.colour;
    return clBlack;
}

const char* FactionLabel(std::int32_t faction) {
    constexpr std::int32_t count = sizeof kFactionLabels / sizeof kFactionLabels[0];
    return faction >= 0 && faction < count ? kFactionLabels[faction] : nullptr;
}

// The screen is black when it starts and every text is redrawn in the same
// place with its opaque cell, so nothing is cleared between frames.
void RunIntroduction(Game& game, const Devices& devices) {
    ScreenState& screen = game.Screen;
    const MachineData& m1 = game.Seats[0].Machine;
    const MachineData& m2 = game.Seats[1].Machine;
    TCanvas& c = devices.BackBuffer;
    c.Brush.Color = clBlack;
    c.Font.Color = clBlack;
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Style |= fsBold | fsItalic;
    c.Font.Color = IntroduceFade(screen.StageTimer);

    c.Font.Height = 30;
    c.TextOut(320, 230, "It's Show Time!");
    c.Font.Height = 50;
    DrawMachineName(c, 200, 100, m1.MachineId);
    DrawMachineName(c, 350, 360, m2.MachineId);
    if (const char* label = FactionLabel(m1.Faction)) c.TextOut(280, 160, label);
    if (const char* label = FactionLabel(m2.Faction)) c.TextOut(430, 420, label);

    if (++screen.StageTimer < kIntroduceFrames) return;

    for (Seat& seat : game.Seats) ResetShots(seat);
    c.Brush.Color = clBlack;
    c.Font.Color = clBlack;
    c.FillRect(kScreenRect);
    screen.StageTimer = 0;
    screen.Stage = kStageEntrance;
    if (game.Settings.MusicOn == 1) StartPiece(devices.Audio, devices.Music, kBattleMusic);
    PlayEffect(devices.Audio, kChaseSound);
}
