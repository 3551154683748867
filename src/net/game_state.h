#pragma once
#include <cstdint>
#include <vector>

#include "shell/form.h"

// Everything one frame reads and writes, so that a frame can be taken back and
// run again: the game members of the form, the pseudo-random source, and the
// back buffer with its pen, brush and font (the erase pass draws over what the
// frame before drew). The catalogue entries (Machine 2.., Arms 8..) are written
// only at start-up and are not kept.
struct GameState {
    InputState Input[2];
    PlayerState Player[2];
    MachineData Machine[2];
    ArmsState Shots[8];
    ArmsData Arms[8];
    std::int32_t Stage;
    std::int32_t StageTimer;
    std::int32_t Winner;
    std::int32_t KnockOut;
    std::int32_t CpuState;
    std::int32_t CpuTick;
    std::int32_t CpuPattern;
    std::int32_t CpuStep;
    std::int32_t SelectSide[2];
    std::int32_t SelectRow[2];
    std::uint8_t Mode;
    std::int32_t FrameDelay;
    std::int32_t MusicOn;
    std::int32_t TitleCursor;
    TCursor Cursor;
    std::uint32_t RandomState;

    std::vector<std::uint32_t> Pixels;
    TPen Pen;
    TBrush Brush;
    TFont Font;
    int PenX;
    int PenY;
};

// Both allocate nothing once the state has held one back buffer.
void SaveState(const TForm1& form, GameState& state);
void LoadState(TForm1& form, const GameState& state);
