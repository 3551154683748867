#pragma once
#include "../screens/screen_fixture.h"
#include "render/draw.h"
#include "screens/screens.h"

// A game brought to the fight's entrance the way the introduction leaves it
// (both seats equipped and reset, every shot free, a black screen,
// StageTimer 0, Stage kStageEntrance);
// frames then run the erase pass and the fight with the inputs the test sets.
class FightFixture : public ScreenFixture {
protected:
    void EnterFight(int p1Machine, int p2Machine, GameMode mode = kVersus) {
        Equip(0, p1Machine);
        Equip(1, p2Machine);
        game->Seats[0].Player.MachineId = p1Machine;
        game->Seats[1].Player.MachineId = p2Machine;
        game->Settings.Mode = mode;
        ResetFight(*game);
        for (Seat& seat : game->Seats) ResetShots(seat);
        view->BackBuffer.Brush.Color = clBlack;  // the introduction leaves a black screen
        view->BackBuffer.FillRect({0, 0, 795, 580});
        game->Screen.StageTimer = 0;
        game->Screen.KnockOut = 0;  // as the last fight left it
        game->Screen.Stage = kStageEntrance;
        Audio();
    }

    // One frame of the fight as the frame loop runs it, with these inputs.
    void Frame(InputState p1 = kStill, InputState p2 = kStill) {
        game->Seats[0].Input = p1;
        game->Seats[1].Input = p2;
        EraseLastFrame(view->BackBuffer, *game);
        RunFight(*game, devices());
    }

    // Runs the entrance's 25 frames.
    void SkipEntrance() {
        while (game->Screen.Stage == kStageEntrance) Frame();
    }

    static constexpr InputState kStill = {0, 0, 3};
};
