#include "training/training_draw.h"

#include <cstdio>

#include "battle/collision_shock.h"
#include "battle/shot_flight.h"
#include "render/draw.h"
#include "training/menu_lines.h"

namespace {

// The boxes' colour: orange is in no machine's, shot's or screen's palette, so
// an outline is never taken for a figure of the fight.
constexpr TColor kBoxColour = RGBColor(255, 128, 0);

// The pause menu: a framed box in the middle of the field, its heading in the
// select screen's green, a line each, the chosen one in yellow and underlined
// in white as the title marks its rows.
constexpr TRect kMenuBox = {200, 95, 595, 485};
constexpr int kMenuHeadingX = 225;
constexpr int kMenuHeadingY = 102;
constexpr int kMenuLabelX = 230;
constexpr int kMenuValueX = 410;
constexpr int kMenuFirstLineY = 160;
constexpr int kMenuLinePitch = 31;
constexpr int kMenuUnderlineLeft = 225;
constexpr int kMenuUnderlineRight = 575;
constexpr int kMenuUnderlineDrop = 28;

// The readout's area: the strip below the status panel's bars, between the two
// machine names and right of player 1's weapon lines. Figures cross it only on
// their way, and the panel itself never reaches it.
constexpr TRect kReadoutArea = {175, 52, 595, 88};
constexpr int kReadoutX = 180;
constexpr int kReadoutFiguresX = 300;
constexpr int kReadoutFirstY = 54;
constexpr int kReadoutSecondY = 70;

void Outline(TCanvas& c, const Box& b) {
    if (b.Left >= b.Right || b.Top >= b.Bottom) return;
    c.FillRect({b.Left, b.Top, b.Right, b.Top + 1});
    c.FillRect({b.Left, b.Bottom - 1, b.Right, b.Bottom});
    c.FillRect({b.Left, b.Top, b.Left + 1, b.Bottom});
    c.FillRect({b.Right - 1, b.Top, b.Right, b.Bottom});
}

}  // namespace

void DrawTrainingMenu(TCanvas& c, const TrainingState& training) {
    c.Brush.Color = clBlack;
    c.FillRect(kMenuBox);
    c.Pen.Color = clWhite;
    c.Pen.Width = 2;
    c.Rectangle(kMenuBox.Left, kMenuBox.Top, kMenuBox.Right, kMenuBox.Bottom);

    c.Font.Charset = ANSI_CHARSET;
    c.Font.Style = fsBold | fsItalic;
    c.Font.Height = 40;
    c.Font.Color = clLime;
    c.TextOut(kMenuHeadingX, kMenuHeadingY, "Training");

    c.Font.Height = 25;
    c.Pen.Width = 1;
    for (std::int32_t line = 0; line < kMenuLineCount; ++line) {
        const bool chosen = line == training.MenuRow;
        const int y = kMenuFirstLineY + line * kMenuLinePitch;
        c.Font.Color = chosen ? clYellow : clWhite;
        c.TextOut(kMenuLabelX, y, kMenuLines[line].label);
        if (const char* value = MenuLineValue(training, line)) {
            c.Font.Color = chosen ? clYellow : clSilver;
            c.TextOut(kMenuValueX, y, value);
        }
        if (chosen) {
            c.MoveTo(kMenuUnderlineLeft, y + kMenuUnderlineDrop);
            c.LineTo(kMenuUnderlineRight, y + kMenuUnderlineDrop);
        }
    }
}

void DrawHitReadout(TCanvas& c, const Game& game) {
    c.Brush.Color = clBlack;
    c.FillRect(kReadoutArea);
    const HitReadout& hit = game.Training.Readout;
    if (hit.Seat != 1 && hit.Seat != 2) return;

    // Bold italic, as every text of the fight is by the time it starts.
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Style = fsBold | fsItalic;
    c.Font.SetSize(10);
    c.Font.Color = clYellow;
    const Seat& attacker = game.Seats[2 - hit.Seat];
    if (hit.Weapon == 4)
        c.TextOut(kReadoutX, kReadoutFirstY, "Collision");
    else if (hit.Weapon >= 0 && hit.Weapon < 4)
        DrawWeaponName(c, kReadoutX, kReadoutFirstY, attacker.Arms[hit.Weapon].NameCode);

    // Built on the stack: the readout is drawn inside a frame.
    char text[96];
    c.Font.Color = clWhite;
    std::snprintf(text, sizeof text, "Damage %d  Stun %d  Knock %d", int(hit.Damage), int(hit.Stun), int(hit.Knock));
    c.TextOut(kReadoutFiguresX, kReadoutFirstY, text);
    c.Font.Color = clSilver;
    std::snprintf(text, sizeof text, "on %dP: run of %d %s, %d damage", int(hit.Seat), int(hit.RunHits),
                  hit.RunHits == 1 ? "hit" : "hits", int(hit.RunDamage));
    c.TextOut(kReadoutX, kReadoutSecondY, text);
}

void DrawHitboxes(TCanvas& c, const Game& game, bool erase) {
    const TColor brushBefore = c.Brush.Color;
    c.Brush.Color = erase ? clBlack : kBoxColour;
    for (int seat = 0; seat < 2; ++seat) {
        const Seat& own = game.Seats[seat];
        const Seat& other = game.Seats[1 - seat];
        Outline(c, ShotTargetBox(own.Player, own.Machine));
        Outline(c, CollisionBox(own.Player, own.Machine));
        for (int slot = 0; slot < 4; ++slot) {
            const ArmsData& arms = own.Arms[slot];
            for (int i = 0; i < arms.Rows && i < kArmsRanks; ++i)
                for (int j = 0; j < arms.Cols && j < kArmsCols; ++j) {
                    const Shot& shot = own.Shots[slot].Grid[i][j];
                    if (ShotArmed(shot, arms, j)) Outline(c, ShotBox(shot, arms, own.Player, other.Machine, j));
                }
        }
    }
    c.Brush.Color = brushBefore;
}
