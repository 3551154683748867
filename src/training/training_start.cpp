#include "catalogue/catalogue.h"
#include "screens/screen_rules.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"
#include "training/training.h"

// What the title's Training row and the select screen leave behind: the title's
// mode kept for the way back, both seats equipped and reset, the select
// screen's music closed and its beat looping into the introduction, on a black
// screen with no pointer. The game below src/game cannot call StartGame, so the
// new game is made here the same way.
void StartTraining(Game& game, const Devices& devices, std::int32_t own, std::int32_t dummy,
                   const TrainingOptions& options) {
    game = NewGame();
    TrainingState& training = game.Training;
    training.Dummy = options.dummy;
    training.Refill = options.refill ? 1 : 0;
    training.Numbers = options.numbers ? 1 : 0;
    training.Hitboxes = options.hitboxes ? 1 : 0;
    training.ModeBefore = game.Settings.Mode;
    game.Settings.Mode = kTraining;
    game.Screen.TitleCursor = kTitleTrainingRow;

    EquipSeat(game.Seats[0], own);
    EquipSeat(game.Seats[1], dummy);
    ResetFight(game);
    ResetChoices(game);
    game.Screen.Stage = kStageIntroduce;
    game.Screen.StageTimer = 0;
    game.Cursor = crNone;

    TCanvas& c = devices.BackBuffer;
    c.Brush.Color = clBlack;
    c.Brush.Style = bsSolid;
    c.FillRect(kScreenRect);
    if (game.Settings.MusicOn == 1) {
        StartPiece(devices.Audio, devices.Music, kSelectMusic);
        StopAndClose(devices.Audio, devices.Music);
    }
    LoopEffect(devices.Audio, kBeatSound);
}
