#include <cstdint>

#include "render/draw.h"
#include "render/draw_rules.h"

bool MachineColour(Ink ink, std::uint8_t condition, std::int32_t playerNo, TColor& colour) {
    if (ink == kErase)
        colour = clBlack;
    else if (condition == kHit)
        colour = clWhite;
    else if (playerNo == 1)
        colour = clBlue;
    else if (playerNo == 2)
        colour = clRed;
    else
        return false;
    return true;
}

// A machine is an arrow as wide and high as its collision box: a spine through
// the centre, a head the way it faces and, while guarding, a bar across the tip.
void DrawPlayer(TCanvas& c, Ink ink, const PlayerState& state, const MachineData& machine) {
    // The condition byte reads as signed: 128 and above are not a machine either.
    if (std::int8_t(state.Condition) < kHit) return;

    c.Pen.Width = 4;
    TColor colour;
    if (MachineColour(ink, state.Condition, state.PlayerNo, colour)) {
        c.Pen.Color = colour;
        c.Brush.Color = colour;
    }
    c.Brush.Style = bsSolid;
    c.Pen.Style = psSolid;

    const int x = state.PosX, y = state.PosY;
    const int w = machine.HalfWidth, h = machine.HalfHeight;
    const int tip = state.Facing == 1 ? x + w : x - w;
    c.MoveTo(x - w, y);
    c.LineTo(x + w, y);
    c.MoveTo(x, y - h);
    c.LineTo(tip, y);
    c.MoveTo(x, y + h);
    c.LineTo(tip, y);
    if (state.GuardFlag == 1) {
        c.MoveTo(tip, y - h);
        c.LineTo(tip, y + h);
    }
}
