#include <cstdint>

#include "render/draw.h"
#include "render/draw_rules.h"

namespace {

// Colour codes 0..15; 16 is the owner's colour.
constexpr TColor kShotColours[] = {
    clWhite,  clBlue,   clRed,   clPurple,   // 0..3
    clGreen,  clLime,   clBlack, clGray,     // 4..7
    clSilver, clAqua,   clOlive, clNavy,     // 8..11
    clYellow, clMaroon, clTeal,  clFuchsia,  // 12..15
};
constexpr std::int32_t kOwnerColour = 16;

// A free-flying shot: a box, a ball, or a point drawn with the pen as it is.
void DrawFreeShape(TCanvas& c, const ArmsStep& shape, int x, int y) {
    const int hw = shape.HalfW, hh = shape.HalfH;
    switch (shape.Attach) {
    case kBox:
        c.FillRect(TRect{x - hw, y - hh, x + hw, y + hh});
        break;
    case kBall:
        c.Pen.Width = 1;
        c.Ellipse(x - hw, y - hh, x + hw, y + hh);
        break;
    case kBar:
        c.MoveTo(x, y);
        c.LineTo(x, y);
        break;
    default:
        break;
    }
}

}  // namespace

bool ShotColour(std::int32_t code, std::int32_t ownerPlayerNo, TColor& colour) {
    if (code == kOwnerColour)
        colour = ownerPlayerNo == 1 ? clLime : clPurple;
    else if (code >= 0 && code < kOwnerColour)
        colour = kShotColours[code];
    else
        return false;
    return true;
}

// The colour follows the shot's column (every shot of a volley keeps its own
// colour), while how it moves, and so what figure it is, follows its own row.
void DrawWeapon(TCanvas& c, std::int32_t j, Ink ink, const Shot& shot, const ArmsData& arms, const PlayerState& owner) {
    if (shot.Active != 1 || shot.Visible == 0) return;
    const ArmsStep& column = ProgrammeStep(arms, j, shot.Step);
    const ArmsStep& row = ProgrammeStep(arms, shot.Row, shot.Step);

    TColor colour = clBlack;
    if (ink == kErase || ShotColour(column.Colour, owner.PlayerNo, colour)) {
        c.Pen.Color = colour;
        c.Brush.Color = colour;
    }
    c.Brush.Style = bsSolid;
    c.Pen.Style = psSolid;

    const int x = shot.PosX, y = shot.PosY;
    switch (row.MoveType) {
    case kStraight:
    case kHoming:
        DrawFreeShape(c, column, x, y);
        break;
    case kRowStraight:
        DrawFreeShape(c, row, x, y);
        break;
    case kCarried:
    case kCarriedRow:
        // Carried with the machine: a blob or a beam between the shot's two corners.
        c.Pen.Width = row.HalfW;
        if (row.Attach == kBall) {
            c.Ellipse(x, y, shot.PosX2, shot.PosY2);
        } else if (row.Attach == kBar) {
            c.MoveTo(x, y);
            c.LineTo(shot.PosX2, shot.PosY2);
        }
        break;
    case kReturn:
    case kTethered:
        // On a chain from the muzzle, mirrored when the owner faces left.
        if (column.Attach == kBall) {
            const Muzzle muzzle = MuzzleOf(arms, j);
            c.Pen.Width = 1;
            c.MoveTo(owner.Facing == 1 ? owner.PosX + muzzle.X : owner.PosX - muzzle.X, owner.PosY + muzzle.Y);
            c.LineTo(x, y);
            c.Ellipse(x - column.HalfW, y - column.HalfH, x + column.HalfW, y + column.HalfH);
        }
        break;
    default:
        break;  // a strike is unseen
    }
}
