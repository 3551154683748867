/*
 * Copies a frame's game value and back buffer into a RollbackState and back, and hashes the saved
 * game so both sides can compare states. SaveState resizes Pixels to the canvas's width times
 * height on each call, so a slot that has held one frame copies without allocating.
 */
#include "net/rollback_state.h"

#include <algorithm>
#include <cstring>

#include "data/fnv_hash.h"

void SaveState(const Game& game, const View& view, RollbackState& state) {
    state.Saved = game;
    const TCanvas& c = view.BackBuffer;
    const std::size_t size = std::size_t(c.Width()) * c.Height();
    state.Pixels.resize(size);
    // memcpy rather than a copy that may overlap: under AddressSanitizer the latter goes byte by byte.
    std::memcpy(state.Pixels.data(), c.Pixels(), size * sizeof(TColor));
    state.Pen = c.Pen;
    state.Brush = c.Brush;
    state.Font = c.Font;
    state.PenX = c.PenX();
    state.PenY = c.PenY();
}

void LoadState(Game& game, View& view, const RollbackState& state) {
    game = state.Saved;
    TCanvas& c = view.BackBuffer;
    // Takes the smaller of the saved and the current pixel count, so a canvas that changed size
    // since the save is not written past its end.
    const std::size_t size = std::min(state.Pixels.size(), std::size_t(c.Width()) * c.Height());
    std::memcpy(c.Pixels(), state.Pixels.data(), size * sizeof(TColor));
    c.Pen = state.Pen;
    c.Brush = state.Brush;
    c.Font = state.Font;
    c.MoveTo(state.PenX, state.PenY);
}

std::uint64_t StateChecksum(const RollbackState& state) { return Fnv1a(&state.Saved, sizeof state.Saved); }
