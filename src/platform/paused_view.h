#pragma once
#include "platform/canvas.h"

namespace platform {

// What the window shows while the game is paused: the game's last frame dimmed,
// with "Paused" over it. It is drawn on a canvas of its own, so the game's
// surfaces keep exactly what the game drew.
class PausedView {
public:
    const TCanvas& Draw(const TCanvas& frame);

private:
    void drawWord();

    TCanvas view_{0, 0};
    TCanvas word_{0, 0};  // "Paused" in white on black, cut to its ink
};

}  // namespace platform
