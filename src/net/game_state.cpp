/*
 * Copies everything a frame touches between the form and a GameState, in either direction, so a
 * rollback can take a frame back and run it again. SaveState and LoadState mirror each other. Both
 * share CopyMembers for the game members, so those members cannot drift apart between the two
 * directions. Each then handles the random source and the back buffer with its drawing tools by
 * hand.
 */
#include "net/game_state.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"

namespace {

// The members both directions copy, named once.
template <class From, class To>
void CopyMembers(const From& from, To& to) {
    // Only the first 2 machines and 8 arms are copied; the catalogue entries past them stay as
    // start-up wrote them.
    std::copy_n(from.Input, 2, to.Input);
    std::copy_n(from.Player, 2, to.Player);
    std::copy_n(from.Machine, 2, to.Machine);
    std::copy_n(from.Shots, 8, to.Shots);
    std::copy_n(from.Arms, 8, to.Arms);
    to.Stage = from.Stage;
    to.StageTimer = from.StageTimer;
    to.Winner = from.Winner;
    to.KnockOut = from.KnockOut;
    to.CpuState = from.CpuState;
    to.CpuTick = from.CpuTick;
    to.CpuPattern = from.CpuPattern;
    to.CpuStep = from.CpuStep;
    std::copy_n(from.SelectSide, 2, to.SelectSide);
    std::copy_n(from.SelectRow, 2, to.SelectRow);
    to.Mode = from.Mode;
    to.FrameDelay = from.FrameDelay;
    to.MusicOn = from.MusicOn;
    to.TitleCursor = from.TitleCursor;
    to.Cursor = from.Cursor;
}

}  // namespace

void SaveState(const TForm1& form, GameState& state) {
    CopyMembers(form, state);
    state.RandomState = platform::randomState();
    const TCanvas& c = form.Ying.Canvas;
    const std::size_t size = std::size_t(c.Width()) * c.Height();
    // A vector keeps its capacity, so after the first save of a same-sized canvas this resize
    // allocates nothing.
    state.Pixels.resize(size);
    // memcpy rather than a copy that may overlap: under AddressSanitizer the latter goes byte by byte.
    std::memcpy(state.Pixels.data(), c.Pixels(), size * sizeof(TColor));
    state.Pen = c.Pen;
    state.Brush = c.Brush;
    state.Font = c.Font;
    state.PenX = c.PenX();
    state.PenY = c.PenY();
}

void LoadState(TForm1& form, const GameState& state) {
    CopyMembers(state, form);
    platform::setRandomState(state.RandomState);
    TCanvas& c = form.Ying.Canvas;
    // Takes the smaller of the two sizes, so a saved buffer smaller than the canvas never reads
    // past its end; the pixels beyond it keep what they held.
    const std::size_t size = std::min(state.Pixels.size(), std::size_t(c.Width()) * c.Height());
    std::memcpy(c.Pixels(), state.Pixels.data(), size * sizeof(TColor));
    c.Pen = state.Pen;
    c.Brush = state.Brush;
    c.Font = state.Font;
    // The pen position is restored through MoveTo, since the canvas exposes it only through PenX()
    // and PenY() readers.
    c.MoveTo(state.PenX, state.PenY);
}
