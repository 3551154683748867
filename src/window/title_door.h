#pragma once
#include "platform/canvas.h"

class WindowRun;

// The way from a row of the title (Online, Replays) to a screen that lives
// above the window: the window's run hands itself over until the player is back.
class TitleDoor {
public:
    virtual ~TitleDoor() = default;
    // Runs the screen, and whatever is begun there, over `run`. True once the
    // player is back on the title; false when the run is to end (the window
    // closed, or --exit-after was reached) while in there.
    virtual bool Enter(WindowRun& run) = 0;
    // The picture the run ended on in there, when it was not the game's own.
    virtual const TCanvas* Shown() const = 0;
};
