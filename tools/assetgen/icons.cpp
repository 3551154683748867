// Draws the program's icon with the game's own canvas: the title's two glyphs,
// "machine" over "battle" read corner to corner, in the title's bold slant.
//   kv_icongen OUTPUT_DIR NAME SIZE...
// writes OUTPUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each size, the layout of an
// icon theme, so that installing is one folder copy.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/canvas.h"
#include "sdl/screenshot.h"

namespace {

// The title's glyphs in Shift-JIS, as the title screen draws them.
constexpr const char* kMachine = "\x8B\x40";
constexpr const char* kBattle = "\x90\xED";

// Each glyph is drawn this many times larger and averaged down, so that the
// icon's edges are smooth where the game's own text is black and white.
constexpr int kOversample = 4;

// The ink box of `glyph` drawn at cell height `height` on `cell`, which it clears first.
TRect GlyphInk(TCanvas& cell, const char* glyph, int height) {
    cell.FillRect({0, 0, cell.Width(), cell.Height()});
    cell.Font.Height = height;
    cell.TextOut(0, 0, glyph);
    return InkBox(cell, clBlack);
}

// Draws `glyph` as large as fits a `side` x `side` square, centred on (cx, cy).
void DrawGlyph(TCanvas& icon, const char* glyph, TColor color, int side, int cx, int cy) {
    TCanvas cell(3 * side, 3 * side);
    cell.Font.Charset = SHIFTJIS_CHARSET;
    cell.Font.Style = fsBold | fsItalic;
    cell.Font.Color = color;
    cell.Brush.Color = clBlack;
    const auto fits = [&](int height) {
        const TRect ink = GlyphInk(cell, glyph, height);
        return ink.Right - ink.Left <= side && ink.Bottom - ink.Top <= side;
    };
    // The ink grows with the cell: the largest cell that fits, by halving.
    int low = 1, high = 2 * side;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    // Only the ink is copied, so that a glyph may reach into the other's corner.
    const TRect ink = GlyphInk(cell, glyph, low);
    const int left = cx - (ink.Right - ink.Left) / 2, top = cy - (ink.Bottom - ink.Top) / 2;
    for (int y = ink.Top; y < ink.Bottom; ++y)
        for (int x = ink.Left; x < ink.Right; ++x) {
            const int ix = left + x - ink.Left, iy = top + y - ink.Top;
            if (cell.Pixel(x, y) != clBlack && ix >= 0 && iy >= 0 && ix < icon.Width() && iy < icon.Height())
                icon.Pixels()[iy * icon.Width() + ix] = cell.Pixel(x, y);
        }
}

TCanvas DrawIcon(int size) {
    const int big = size * kOversample;
    TCanvas large(big, big);
    large.Brush.Color = clBlack;
    large.FillRect({0, 0, big, big});
    // Two glyphs on the diagonal fill a square better than the title's column;
    // they overlap a little where their corners leave room.
    const int side = big * 9 / 16;
    DrawGlyph(large, kMachine, clWhite, side, big * 29 / 100, big * 29 / 100);
    DrawGlyph(large, kBattle, clRed, side, big * 71 / 100, big * 71 / 100);

    TCanvas icon(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < kOversample; ++dy)
                for (int dx = 0; dx < kOversample; ++dx) {
                    const TColor p = large.Pixel(x * kOversample + dx, y * kOversample + dy);
                    sum[0] += (p >> 16) & 0xFF;
                    sum[1] += (p >> 8) & 0xFF;
                    sum[2] += p & 0xFF;
                }
            const int n = kOversample * kOversample;
            icon.Pixels()[y * size + x] = RGBColor(sum[0] / n, sum[1] / n, sum[2] / n);
        }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kv_icongen OUTPUT_DIR NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "kv_icongen: not an icon size: %s\n", argv[i]);
            return 2;
        }
        const std::string edge = std::to_string(size);
        const std::filesystem::path folder = dir / (edge + "x" + edge) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::string message;
        if (!platform::SaveScreenshot(DrawIcon(size), (folder / (name + ".png")).string(), message)) {
            std::fprintf(stderr, "kv_icongen: %s\n", message.c_str());
            return 1;
        }
    }
    return 0;
}
