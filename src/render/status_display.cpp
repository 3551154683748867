#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "data/names.h"
#include "render/draw.h"
#include "render/draw_rules.h"

namespace {

// How a number is padded on the panel, by the smallest value of its range: the
// gap between a weapon's digit and its count, and the lead before a bar's value.
// The first row the number reaches applies; a weapon below 0 shows no line.
struct NumberFormat {
    std::int32_t from;
    const char* weaponGap;
    const char* armorLead;
    const char* energyLead;
};

constexpr NumberFormat kNumberFormats[] = {
    {100, ": ", "", " "},
    {10, ":   ", " ", " "},
    {0, ":     ", "  ", "  "},
    {std::numeric_limits<std::int32_t>::min(), nullptr, "  ", "  "},
};

constexpr char kUnlimitedLine[] = ":------";

const NumberFormat& FormatOf(std::int32_t value) {
    for (const NumberFormat& format : kNumberFormats)
        if (value >= format.from) return format;
    return kNumberFormats[std::size(kNumberFormats) - 1];
}

// Writes `lead` then `value` in decimal; the buffer holds any 32-bit number after a short lead.
void Compose(StatusText& out, const char* lead, std::int32_t value) {
    const std::size_t n = std::strlen(lead);
    std::memcpy(out, lead, n);
    *std::to_chars(out + n, out + kStatusTextSize - 1, value).ptr = '\0';
}

constexpr int kBarWidth = 300;

// The four outline lines of a bar's box.
void FrameBar(TCanvas& c, int left, int top, int right, int bottom) {
    c.MoveTo(left, top);
    c.LineTo(right, top);
    c.MoveTo(left, bottom);
    c.LineTo(right, bottom);
    c.MoveTo(left, top);
    c.LineTo(left, bottom);
    c.MoveTo(right, top);
    c.LineTo(right, bottom);
}

// The labels and weapon lines that both the panel and its erasing write.
void WriteLabels(TCanvas& c, const Game& game) {
    constexpr int kLabelX[2] = {2, 732};
    constexpr int kLineX[2] = {2, 752};
    for (int seat = 0; seat < 2; ++seat) {
        c.TextOut(kLabelX[seat], 5, "Weapon");
        for (int k = 1; k <= 4; ++k) {
            StatusText line;
            if (WeaponLineText(line, k, game.Seats[seat].Player.Ammo[k - 1]))
                c.TextOut(kLineX[seat], 21 + 16 * (k - 1), line);
        }
    }
    c.Font.SetSize(12);
    c.TextOut(372, 5, "Armor");
    c.TextOut(369, 27, "Energy");
}

void StatusFont(TCanvas& c, TColor colour) {
    c.Brush.Color = clBlack;
    c.Font.Color = colour;
    c.Font.SetSize(12);
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Style |= fsBold;
}

}  // namespace

bool WeaponLineText(StatusText& out, std::int32_t k, std::int32_t ammo) {
    const char digit[2] = {char('0' + k), '\0'};
    if (ammo == kUnlimitedAmmo) {
        out[0] = digit[0];
        std::memcpy(out + 1, kUnlimitedLine, sizeof(kUnlimitedLine));
        return true;
    }
    const char* gap = FormatOf(ammo).weaponGap;
    if (!gap) return false;
    char lead[8];
    lead[0] = digit[0];
    std::memcpy(lead + 1, gap, std::strlen(gap) + 1);
    Compose(out, lead, ammo);
    return true;
}

void ArmorNumberText(StatusText& out, std::int32_t armor) { Compose(out, FormatOf(armor).armorLead, armor); }

void EnergyNumberText(StatusText& out, std::int32_t energy) { Compose(out, FormatOf(energy).energyLead, energy); }

// The quotient is rounded to single precision, as the panel was first drawn, and
// then multiplied exactly (a float times 300 always fits a double): 449 of 450
// fills 299 pixels, 9 of 450 fills 5, not 6. A seat with no maximum (nothing
// equipped) divides by zero; its bar is empty rather than an undefined
// conversion, and a length beyond the 32-bit range saturates for the same reason.
std::int32_t BarLength(std::int32_t value, std::int32_t maximum) {
    const float quotient = float(value) / float(maximum);
    if (!std::isfinite(quotient)) return 0;
    const double length = double(quotient) * kBarWidth;
    if (length >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (length <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(length);
}

void DrawStatusPanel(TCanvas& c, const Game& game) {
    const PlayerState& p1 = game.Seats[0].Player;
    const PlayerState& p2 = game.Seats[1].Player;
    const MachineData& m1 = game.Seats[0].Machine;
    const MachineData& m2 = game.Seats[1].Machine;
    StatusFont(c, clLime);
    WriteLabels(c, game);
    DrawMachineName(c, 60, 50, m1.MachineId);
    DrawMachineName(c, 600, 50, m2.MachineId);

    c.Pen.Color = clWhite;
    c.Pen.Width = 1;
    c.Font.Color = clSilver;
    c.Font.SetSize(10);
    StatusText number;

    // Armor bars grow outward from the centre: P1's leftward from 372, P2's rightward from 422.
    int length = BarLength(p1.Armor, m1.Armor);
    c.Brush.Color = clBlue;
    if (length > 0) c.FillRect(TRect{372 - length, 5, 372, 25});
    c.Brush.Color = clBlack;
    c.FillRect(TRect{72, 5, length > 0 ? 372 - length : 372, 25});
    FrameBar(c, 72, 5, 372, 25);
    c.Brush.Color = clBlue;
    ArmorNumberText(number, p1.Armor);
    c.TextOut(210, 7, number);

    length = BarLength(p2.Armor, m2.Armor);
    c.Brush.Color = clRed;
    if (length > 0) c.FillRect(TRect{422, 5, 422 + length, 25});
    c.Brush.Color = clBlack;
    c.FillRect(TRect{length > 0 ? 422 + length : 422, 5, 722, 25});
    FrameBar(c, 422, 5, 722, 25);
    c.Brush.Color = clRed;
    ArmorNumberText(number, p2.Armor);
    c.TextOut(563, 7, number);

    // Energy bars: the whole box in lime, then the empty part in black.
    c.Font.Color = clPurple;
    c.Font.SetSize(10);
    length = BarLength(p1.Energy, m1.Energy);
    c.Brush.Color = clLime;
    c.FillRect(TRect{69, 28, 369, 48});
    c.Brush.Color = clBlack;
    c.FillRect(TRect{69, 28, length > 0 ? 369 - length : 369, 48});
    FrameBar(c, 69, 28, 369, 48);
    c.Brush.Color = clLime;
    EnergyNumberText(number, p1.Energy);
    c.TextOut(210, 30, number);

    length = BarLength(p2.Energy, m2.Energy);
    c.FillRect(TRect{425, 28, 725, 48});
    c.Brush.Color = clBlack;
    c.FillRect(TRect{length > 0 ? 425 + length : 425, 28, 725, 48});
    FrameBar(c, 425, 28, 725, 48);
    c.Brush.Color = clLime;
    EnergyNumberText(number, p2.Energy);
    c.TextOut(563, 30, number);
}

// Only what changes shape from frame to frame is blacked out; the bars and
// names are repainted whole by every fight frame.
void EraseStatusPanel(TCanvas& c, const Game& game) {
    StatusFont(c, clBlack);
    WriteLabels(c, game);
}

void DrawMachineName(TCanvas& c, int x, int y, std::int32_t id) {
    if (const char* name = MachineName(id)) c.TextOut(x, y, name);
}

void DrawWeaponName(TCanvas& c, int x, int y, std::int32_t nameCode) {
    if (const char* name = WeaponName(nameCode)) c.TextOut(x, y, name);
}
