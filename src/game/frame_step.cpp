#include "game/frame_step.h"

#include "catalogue/catalogue.h"
#include "control/read_seats.h"
#include "render/draw.h"
#include "screens/screens.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

using StageStep = void (*)(Game&, View&);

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

void StartGame(Game& game, View& view) {
    game = NewGame();
    view.BackBuffer.Brush.Color = clBlack;
    view.BackBuffer.Brush.Style = bsSolid;
    view.BackBuffer.FillRect(TRect{0, 0, 795, 580});
    StartPiece(view.Music, kOpeningMusic);
}

void StepFrame(Game& game, View& view) {
    ReadSeats(game);
    EraseLastFrame(view.BackBuffer, game);

    LoopMusic(game, view);

    const StageCode stage = game.Screen.Stage;
    const StageStep step = (stage >= 0 && stage < kStageCount) ? kStageSteps[stage] : nullptr;
    if (step) step(game, view);

    BitBlt(&view.Surface, 0, 0, 795, 580, &view.BackBuffer, 0, 0, SRCCOPY);
    Sleep(unsigned(game.Settings.FrameDelay));
}

void LoopMusic(const Game& game, View& view) {
    if (game.Settings.MusicOn == 1 && view.Music.Mode() == mpStopped) view.Music.Play();
}

void StopGame(View& view) {
    StopIfPlayingCloseIfOpen(view.Music);
    StopEffects();
}
