#pragma once
#include "data/game.h"

// One frame of the computer opponent: it plays the patterns of its own machine
// into its seat's input, from its own state record.
void StepComputerPlayer(ComputerState& cpu, InputState& input, const PlayerState& self, const PlayerState& rival,
                        const MachineData& machine);
