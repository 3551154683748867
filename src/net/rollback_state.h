#pragma once
#include <cstdint>
#include <vector>

#include "data/game.h"
#include "platform/view.h"

// Everything one frame reads and writes, so that a frame can be taken back and
// run again: the game value (the pseudo-random source included), and the back
// buffer with its pen, brush and font (the erase pass draws over what the frame
// before drew).
struct RollbackState {
    Game Saved;

    std::vector<std::uint32_t> Pixels;
    TPen Pen;
    TBrush Brush;
    TFont Font;
    int PenX;
    int PenY;
};

// Both allocate nothing once the state has held one back buffer.
void SaveState(const Game& game, const View& view, RollbackState& state);
void LoadState(Game& game, View& view, const RollbackState& state);

// A checksum of the game value (not the pixels): equal games hash alike, since
// the value has no padding.
std::uint64_t StateChecksum(const RollbackState& state);
