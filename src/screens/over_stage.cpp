#include "screens/screen_rules.h"
#include "shell/form.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

constexpr std::int32_t kResultFrames = 200;

}  // namespace

// The end of a story: the result stands still for a while, then the title returns.
void TForm1::OVERSTAGE() {
    TCanvas& c = Ying.Canvas;
    c.Brush.Color = clBlack;
    c.FillRect({0, 0, 795, 580});
    // Character set and style stay as the fight left them.
    c.Font.Color = clWhite;
    c.Font.SetSize(30);
    c.Brush.Color = clBlack;
    if (Stage == kStageYouLose) c.TextOut(10, 10, "You Lose...");
    if (Stage == kStageMissionComplete) c.TextOut(10, 10, "Mission Complete!!");

    if (++StageTimer == kResultFrames) {
        Stage = kStageTitle;
        StageTimer = 0;
        c.Brush.Color = clBlack;
        c.FillRect({0, 0, 795, 580});
        ResetChoices(Player, SelectSide, SelectRow);
        if (MusicOn == 1) StartPiece(Oto, kOpeningMusic);
        Cursor = crArrow;
    }
}
