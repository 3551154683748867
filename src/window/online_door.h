#pragma once
#include "platform/canvas.h"

class WindowRun;

// The way from the title's online row to the lobby, which lives above the
// window: the window's run hands itself over until the player is back.
class OnlineDoor {
public:
    virtual ~OnlineDoor() = default;
    // Runs the lobby, and any session begun there, over `run`. True once the
    // player is back on the title; false when the run is to end (the window
    // closed, or --exit-after was reached) while in there.
    virtual bool Enter(WindowRun& run) = 0;
    // The picture the run ended on in there, when it was not the game's own.
    virtual const TCanvas* Shown() const = 0;
};
