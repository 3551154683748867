#include <algorithm>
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

// One bar of the panel. Each grows outward from the centre: P1's leftward from
// its box's right edge, P2's rightward from its left edge.
struct Bar {
    TRect box;
    bool growsLeft;
    // Energy above its maximum fills the box and no more; armour above its
    // maximum reaches past the box's outer edge.
    bool staysInBox;
    TColor colour;
    TColor numberColour;
    int numberX, numberY;
    void (*numberText)(StatusText&, std::int32_t);
};

constexpr Bar kArmorBars[2] = {
    {{72, 5, 372, 25}, true, false, clBlue, clSilver, 210, 7, ArmorNumberText},
    {{422, 5, 722, 25}, false, false, clRed, clSilver, 563, 7, ArmorNumberText},
};
constexpr Bar kEnergyBars[2] = {
    {{69, 28, 369, 48}, true, true, clLime, clPurple, 210, 30, EnergyNumberText},
    {{425, 28, 725, 48}, false, true, clLime, clPurple, 563, 30, EnergyNumberText},
};

// The coloured part from the centre, the empty part in black, the white frame,
// and the value written on the bar's colour.
void DrawBar(TCanvas& c, const Bar& bar, std::int32_t value, std::int32_t maximum) {
    const std::int32_t length = std::max(BarLength(value, maximum), 0);
    const std::int32_t shown = bar.staysInBox ? std::min(length, kBarWidth) : length;
    const TRect& box = bar.box;
    const int edge = bar.growsLeft ? box.Right - shown : box.Left + shown;
    const TRect leftPart = {box.Left, box.Top, edge, box.Bottom};
    const TRect rightPart = {edge, box.Top, box.Right, box.Bottom};
    c.Brush.Color = bar.colour;
    c.FillRect(bar.growsLeft ? rightPart : leftPart);
    c.Brush.Color = clBlack;
    c.FillRect(bar.growsLeft ? leftPart : rightPart);
    FrameBar(c, box.Left, box.Top, box.Right, box.Bottom);

    c.Brush.Color = bar.colour;
    c.Font.Color = bar.numberColour;
    c.Font.SetSize(10);
    StatusText number;
    bar.numberText(number, value);
    c.TextOut(bar.numberX, bar.numberY, number);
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
    StatusFont(c, clLime);
    WriteLabels(c, game);
    DrawMachineName(c, 60, 50, game.Seats[0].Machine.MachineId);
    DrawMachineName(c, 600, 50, game.Seats[1].Machine.MachineId);

    c.Pen.Color = clWhite;
    c.Pen.Width = 1;
    for (int seat = 0; seat < 2; ++seat)
        DrawBar(c, kArmorBars[seat], game.Seats[seat].Player.Armor, game.Seats[seat].Machine.Armor);
    for (int seat = 0; seat < 2; ++seat)
        DrawBar(c, kEnergyBars[seat], game.Seats[seat].Player.Energy, game.Seats[seat].Machine.Energy);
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
