#include "game/frame_step.h"

#include "catalogue/catalogue.h"
#include "control/read_seats.h"
#include "render/draw.h"
#include "screens/screens.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"
#include "training/training.h"

namespace {

using StageStep = void (*)(Game&, const Devices&);

// The screen that runs for each stage code; an empty entry runs an empty frame.
constexpr StageStep kStageSteps[] = {
    RunTitle,         // 0 title
    RunSelect,        // 1 selection
    RunFight,         // 2 fight entrance
    RunFight,         // 3 fight
    RunFight,         // 4 result banner
    nullptr,          // 5 unused
    RunIntroduction,  // 6 introduction
    RunStoryEnd,      // 7 "You Lose..."
    RunStoryEnd,      // 8 "Mission Complete!!"
};
constexpr int kStageCount = sizeof(kStageSteps) / sizeof(kStageSteps[0]);

}  // namespace

void StartGame(Game& game, const Devices& devices) {
    game = NewGame();
    devices.BackBuffer.Brush.Color = clBlack;
    devices.BackBuffer.Brush.Style = bsSolid;
    devices.BackBuffer.FillRect(kScreenRect);
    StartPiece(devices.Audio, devices.Music, kOpeningMusic);
}

void StepFrame(Game& game, const Devices& devices) {
    ReadSeats(game, devices.Input);
    EraseLastFrame(devices.BackBuffer, game);

    LoopMusic(game, devices);

    const StageCode stage = game.Screen.Stage;
    StageStep step = (stage >= 0 && stage < kStageCount) ? kStageSteps[stage] : nullptr;
    // The training room's fight has rules of its own and never reaches a result.
    if (game.Settings.Mode == kTraining && (stage == kStageEntrance || stage == kStageFight)) step = RunTrainingFight;
    if (step) step(game, devices);

    BitBlt(&devices.Surface, 0, 0, kScreenWidth, kScreenHeight, &devices.BackBuffer, 0, 0, SRCCOPY);
    Sleep(devices.Clock, unsigned(game.Settings.FrameDelay));
}

void LoopMusic(const Game& game, const Devices& devices) {
    if (game.Settings.MusicOn == 1 && devices.Music.Mode(devices.Audio) == mpStopped) devices.Music.Play(devices.Audio);
}

void StopGame(const Devices& devices) {
    StopIfPlayingCloseIfOpen(devices.Audio, devices.Music);
    StopEffects(devices.Audio);
}
