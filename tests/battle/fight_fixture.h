#pragma once
#include "../screens/screen_fixture.h"

// A game object brought to the fight's entrance the way the introduction leaves
// it (both seats equipped and reset, every shot free, a black screen,
// StageTimer 0, Stage 2);
// frames then run the erase pass and the fight with the inputs the test sets.
class FightFixture : public ScreenFixture {
protected:
    void EnterFight(int p1Machine, int p2Machine, std::uint8_t mode = 1) {
        Equip(0, p1Machine);
        Equip(1, p2Machine);
        form->Player[0].MachineId = p1Machine;
        form->Player[1].MachineId = p2Machine;
        form->Mode = mode;
        form->STARTINGDATA();
        for (ArmsState& grid : form->Shots)
            for (auto& rank : grid.Grid)
                for (Shot& shot : rank) form->DefaultArms(shot);
        form->Ying.Canvas.Brush.Color = clBlack;  // the introduction leaves a black screen
        form->Ying.Canvas.FillRect({0, 0, 795, 580});
        form->StageTimer = 0;
        form->KnockOut = 0;  // as the last fight left it
        form->Stage = kStageEntrance;
        Audio();
    }

    // One frame of the fight as the frame loop runs it, with these inputs.
    void Frame(InputState p1 = kStill, InputState p2 = kStill) {
        form->Input[0] = p1;
        form->Input[1] = p2;
        form->BlackOut();
        form->FIGHTSTAGE();
    }

    // Runs the entrance's 25 frames.
    void SkipEntrance() {
        while (form->Stage == kStageEntrance) Frame();
    }

    static constexpr InputState kStill = {0, 0, 3};
};
