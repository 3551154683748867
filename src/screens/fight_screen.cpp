#include "battle/fight.h"
#include "battle/machine_motion.h"
#include "catalogue/catalogue.h"
#include "screens/screen_rules.h"
#include "screens/screens.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

// After the result banner: versus goes back to the select screen; a lost story
// ends; a won story fight climbs the ladder to the introduction of the next.
void LeaveFight(Game& game, const Devices& devices) {
    if (game.Settings.Mode == kVersus) {
        LeaveForSelect(game, devices);
        return;
    }

    TCanvas& c = devices.BackBuffer;
    c.Brush.Color = clBlack;
    c.FillRect(TRect{0, 0, kFieldWidth, kFieldHeight});
    game.Screen.KnockOut = 0;
    game.Screen.StageTimer = 0;

    if (game.Screen.Winner != 1) {
        game.Screen.Stage = kStageYouLose;
        // The second seat goes back to the machine a new story starts against.
        game.Seats[1].Player.MachineId = 1;
        EquipSeat(game.Seats[1], 1);
        ResetChoices(game);
        StopEffects(devices.Audio);
        ResetFight(game);
        return;
    }

    LoopEffect(devices.Audio, kBeatSound);
    game.Screen.Stage = kStageIntroduce;
    ClimbStoryLadder(game, c, devices.Audio);
    ResetFight(game);
}

}  // namespace

void RunFight(Game& game, const Devices& devices) {
    if (StepFight(game, devices)) LeaveFight(game, devices);
}
