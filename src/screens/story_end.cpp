#include "screens/screen_rules.h"
#include "screens/screens.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

// The end of a story: the result stands still for a while, then the title returns.
void RunStoryEnd(Game& game, const Devices& devices) {
    ScreenState& screen = game.Screen;
    TCanvas& c = devices.BackBuffer;
    c.Brush.Color = clBlack;
    c.FillRect(kScreenRect);
    // Character set and style stay as the fight left them.
    c.Font.Color = clWhite;
    c.Font.SetSize(30);
    c.Brush.Color = clBlack;
    if (screen.Stage == kStageYouLose) c.TextOut(10, 10, "You Lose...");
    if (screen.Stage == kStageMissionComplete) c.TextOut(10, 10, "Mission Complete!!");

    if (++screen.StageTimer == kStoryEndFrames) {
        screen.Stage = kStageTitle;
        screen.StageTimer = 0;
        c.Brush.Color = clBlack;
        c.FillRect(kScreenRect);
        ResetChoices(game);
        if (game.Settings.MusicOn == 1) StartPiece(devices.Audio, devices.Music, kOpeningMusic);
        game.Cursor = crArrow;
    }
}
