#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace {

struct Text {
    int x, y;
    const char* text;
    int height;  // negative: a size's em height
    TFontStyles style;
    TColor font, brush;
    int charset = ANSI_CHARSET;
};

// Texts as the screens write them, and at the edges of the surface.
const Text kTexts[] = {
    {2, 5, "Weapon", -16, fsBold, clLime, clBlack},
    {752, 21, "1:   45", -16, fsBold, clLime, clBlack},  // runs off the right edge
    {210, 7, "  -12", -13, fsBold, clSilver, clBlue},
    {210, 7, "  -12", -13, fsBold, clSilver, clRed},  // same text, other brush
    {210, 7, "  -12", -13, fsBold, clWhite, clRed},   // other font colour
    {210, 7, "  -12", -16, fsBold, clWhite, clRed},   // other size
    {210, 7, "  -12", -16, fsBold | fsItalic, clWhite, clRed},
    {320, 230, "Ready?", 50, fsBold | fsItalic, clGray, clBlack},
    {-30, -10, "Both 1Player And 2Player Died", 30, fsItalic, clWhite, clBlack},
    {700, 560, "Mission Complete!!", 30, 0, clYellow, clNavy},
    {100, 300, "\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88 Armor 1200", 25, 0, clAqua, clBlack},
    // The same bytes read as Shift-JIS are other characters.
    {100, 300, "\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88 Armor 1200", 25, 0, clAqua, clBlack, SHIFTJIS_CHARSET},
    {100, 330, "\x83\x7B\x83\x8B\x83\x67", 25, 0, clAqua, clBlack, SHIFTJIS_CHARSET},
    {0, 400, "A text longer than any text that the cache keeps, drawn glyph by glyph every time", 20, 0, clWhite,
     clMaroon},
    {5000, 10, "off the surface", 20, 0, clWhite, clBlack},
};

void Draw(TCanvas& c, const Text& t) {
    c.Font.Height = t.height;
    c.Font.Style = t.style;
    c.Font.Color = t.font;
    c.Font.Charset = t.charset;
    c.Brush.Color = t.brush;
    c.TextOut(t.x, t.y, t.text);
}

bool SamePixels(const TCanvas& a, const TCanvas& b) {
    return std::memcmp(a.Pixels(), b.Pixels(), std::size_t(a.Width()) * a.Height() * 4) == 0;
}

// Kept runs against drawing glyph by glyph: the first drawing fills the cache,
// the later ones copy from it, in every order, over text already there.
TEST(TextRunCache, KeptRunsDrawTheSamePixelsAsGlyphs) {
    TCanvas cached, direct;
    direct.CacheText = false;
    for (int pass = 0; pass < 3; ++pass) {
        for (const Text& t : kTexts) {
            Draw(cached, t);
            Draw(direct, t);
            ASSERT_TRUE(SamePixels(cached, direct)) << "pass " << pass << ": " << t.text;
        }
        // Every text again somewhere else, over the others.
        for (const Text& t : kTexts) {
            Text moved = t;
            moved.x += 37 * (pass + 1);
            moved.y += 11;
            Draw(cached, moved);
            Draw(direct, moved);
            ASSERT_TRUE(SamePixels(cached, direct)) << "moved, pass " << pass << ": " << t.text;
        }
    }
}

// More texts than the cache keeps: it starts again and still draws right.
TEST(TextRunCache, AFullCacheStartsAgain) {
    TCanvas cached, direct;
    direct.CacheText = false;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 1500; ++i) {
            const std::string text = ":" + std::to_string(i);
            const Text t{(i * 53) % 780, (i * 29) % 570, text.c_str(), i % 3 ? -13 : 100, 0, clWhite, TColor(i)};
            Draw(cached, t);
            Draw(direct, t);
        }
        ASSERT_TRUE(SamePixels(cached, direct)) << "round " << round;
    }
}

}  // namespace
