#pragma once
#include "platform/canvas.h"
#include "platform/system.h"

// What a frame draws on and plays through, outside the game's value: the
// screens draw into the back buffer, which is copied whole to the surface the
// window shows once the frame is done.
struct View {
    TCanvas BackBuffer{795, 580};
    TCanvas Surface{795, 580};
    TMediaPlayer Music;
};
