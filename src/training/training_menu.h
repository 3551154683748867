#pragma once
#include "data/training_state.h"

// What player 1 pressed this frame, as the pause menu reads it: each is true
// in the frame a key or direction goes down only.
struct MenuPresses {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool confirm = false;  // the guard button alone or with another, as every menu confirms
    bool leave = false;    // the menu key again
};

// What the menu asks of the room; the options themselves it changes in place.
enum class MenuAction {
    None,
    Resume,    // close the menu, the fight goes on
    Reset,     // the machines to the chosen place, then resume
    Record,    // player 1 plays the dummy for a take into the chosen slot, then resume
    ToSelect,  // back to the select screen
    ToTitle,   // back to the title
};

// One frame of the open pause menu.
MenuAction StepTrainingMenu(TrainingState& training, const MenuPresses& presses);
