#pragma once
#include <vector>

#include "synth.h"

struct Effect {
    const char* file;
    synth::Signal (*make)();
    bool loops = false;  // a loop keeps its ends as they are: they join each other
};

// Every WAV effect the game plays, in the order they are written.
const std::vector<Effect>& Effects();
