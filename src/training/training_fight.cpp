#include "battle/fight.h"
#include "control/computer_player.h"
#include "render/draw.h"
#include "screens/screen_rules.h"
#include "screens/screens.h"
#include "training/hit_readout.h"
#include "training/refill.h"
#include "training/reset_place.h"
#include "training/training.h"
#include "training/training_draw.h"
#include "training/training_menu.h"

namespace {

// Training.HeldBefore: the room keys as Commands has them, then player 1's
// directions and confirm, so that the menu moves once a press.
constexpr std::int32_t kMenuBit = 1;
constexpr std::int32_t kResetBit = 2;
constexpr std::int32_t kUpBit = 4;
constexpr std::int32_t kDownBit = 8;
constexpr std::int32_t kLeftBit = 16;
constexpr std::int32_t kRightBit = 32;
constexpr std::int32_t kConfirmBit = 64;

std::int32_t HeldNow(const Game& game) {
    const InputState& in = game.Seats[0].Input;
    return (game.Training.Commands & (kMenuBit | kResetBit)) | (in.DirY == 1 ? kUpBit : 0) |
           (in.DirY == 2 ? kDownBit : 0) | (in.DirX == -1 ? kLeftBit : 0) | (in.DirX == 1 ? kRightBit : 0) |
           (ConfirmsChoice(in.Button) ? kConfirmBit : 0);
}

bool AnyFired(const WeaponTally& tally) {
    for (const auto& seat : tally.Fired)
        for (std::int32_t fired : seat)
            if (fired > 0) return true;
    return false;
}

// The field as the last fight frame left it, drawn again over the erase pass:
// the pause menu stands over a fight that waits, not over an empty field.
void DrawStillField(TCanvas& c, const Game& game) {
    DrawStatusPanel(c, game);
    for (const Seat& seat : game.Seats)
        for (int w = 0; w < 4; ++w) {
            const ArmsData& arms = seat.Arms[w];
            for (int i = 0; i < arms.Rows && i < kArmsRanks; ++i)
                for (int j = 0; j < arms.Cols && j < kArmsCols; ++j)
                    DrawWeapon(c, j, kDraw, seat.Shots[w].Grid[i][j], arms, seat.Player);
        }
    for (const Seat& seat : game.Seats) DrawPlayer(c, kDraw, seat.Player, seat.Machine);
}

void DrawOverlays(TCanvas& c, const Game& game) {
    if (game.Training.Numbers == 1) DrawHitReadout(c, game);
    if (game.Training.Hitboxes == 1) DrawHitboxes(c, game, false);
}

void DrawPaused(TCanvas& c, const Game& game) {
    DrawStillField(c, game);
    DrawOverlays(c, game);
    DrawTrainingMenu(c, game.Training);
}

// One frame of the open menu; no fight frame runs in it, even when it closes
// the menu, so the presses that closed it are spent on it. A closing menu
// clears the whole field, so neither the menu nor an overlay just switched off
// leaves a trace, and draws the waiting field again.
void StepMenu(Game& game, const Devices& devices, std::int32_t pressed) {
    TrainingState& training = game.Training;
    MenuPresses presses;
    presses.up = (pressed & kUpBit) != 0;
    presses.down = (pressed & kDownBit) != 0;
    presses.left = (pressed & kLeftBit) != 0;
    presses.right = (pressed & kRightBit) != 0;
    presses.confirm = (pressed & kConfirmBit) != 0;
    presses.leave = (pressed & kMenuBit) != 0;
    switch (StepTrainingMenu(training, presses)) {
    case MenuAction::None:
        DrawPaused(devices.BackBuffer, game);
        return;
    case MenuAction::Resume:
        break;
    case MenuAction::Reset:
        ResetTraining(game);
        break;
    case MenuAction::Record:
        // The menu has settled the take's slot; the take starts with the next frame.
        break;
    case MenuAction::ToSelect:
        training.MenuOpen = 0;
        LeaveForSelect(game, devices);
        return;
    case MenuAction::ToTitle:
        training.MenuOpen = 0;
        LeaveForTitle(game, devices);
        return;
    }
    training.MenuOpen = 0;
    TCanvas& c = devices.BackBuffer;
    c.Brush.Color = clBlack;
    c.FillRect(kScreenRect);
    DrawStillField(c, game);
    DrawOverlays(c, game);
}

// One frame of the fight itself. `recording` says the frame began with a take
// under way, which makes it part of the take.
void FightFrame(Game& game, const Devices& devices, std::int32_t pressed, bool recording) {
    TrainingState& training = game.Training;
    TCanvas& c = devices.BackBuffer;
    const bool fighting = game.Screen.Stage == kStageFight;
    // Last frame's outlines go before anything moves, and before the fight
    // draws, so that they never cut into this frame's figures.
    if (training.Hitboxes == 1) DrawHitboxes(c, game, true);
    if (fighting && (pressed & kResetBit) != 0) ResetTraining(game);
    // Each visit's fight starts with no numbers, even after the select screen.
    if (game.Screen.Stage == kStageEntrance && game.Screen.StageTimer == 0) {
        training.Readout = HitReadout{};
        training.QuietFrames = 0;
    }

    // The computer dummy thinks as a story's opponent does, from the frame's start.
    if (fighting && !recording && training.Dummy == kDummyCpu) {
        Seat& dummy = game.Seats[1];
        StepComputerPlayer(game.Cpu, dummy.Input, dummy.Player, game.Seats[0].Player, dummy.Machine);
    }
    const SeatsBefore before = TakeSeatsBefore(game);
    WeaponTally tally{};
    StepEndlessFight(game, devices, &tally);
    if (fighting) {
        const bool hit = ReadHits(training.Readout, before, game, tally);
        RaiseFallen(game);
        StepRefill(game, hit || AnyFired(tally));
        if (recording && (++training.RecordFrames >= kLongestTake || (pressed & kMenuBit) != 0))
            training.RecordSlot = 0;
    }
    DrawOverlays(c, game);
}

}  // namespace

void RunTrainingFight(Game& game, const Devices& devices) {
    TrainingState& training = game.Training;
    const bool recording = training.RecordSlot != 0;
    const std::int32_t held = HeldNow(game);
    const std::int32_t pressed = held & ~training.HeldBefore;
    training.HeldBefore = held;

    if (game.Screen.Stage == kStageFight) {
        if (training.MenuOpen == 1) {
            StepMenu(game, devices, pressed);
            return;
        }
        // While a take is recorded the menu key only ends it.
        if ((pressed & kMenuBit) != 0 && !recording) {
            training.MenuOpen = 1;
            DrawPaused(devices.BackBuffer, game);
            return;
        }
    }
    FightFrame(game, devices, pressed, recording);
}
