// TextOut: opaque text cells with glyphs from IPA P Gothic, rendered by FreeType
// in black and white (no anti-aliasing), as the screens were first drawn. Glyphs
// are rendered once per (character, height, style) and kept, so drawing text that
// was drawn before touches neither FreeType nor the heap.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/shift_jis.h"

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

// Cell metrics of one font height, in pixels.
struct CellMetrics {
    int cell;     // cell height: ascent + descent
    int ascent;   // from the cell's top to the baseline
    long em26;    // em size in 26.6 fixed point, what FreeType is asked for
};

struct Glyph {
    int advance = 0;
    int left = 0;  // from the pen position to the bitmap's left column
    int top = 0;   // from the baseline up to the bitmap's top row
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> ink;  // width x rows, 1 = font colour
};

// Reads the next UTF-8 character; a malformed sequence yields U+FFFD and skips one byte.
char32_t nextCodepoint(const char*& p) {
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const unsigned lead = s[0];
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            ++p;
            return 0xFFFD;
        }
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (length == 0) {
        ++p;
        return 0xFFFD;
    }
    p += length;
    return cp;
}

class FontCache {
public:
    FontCache() {
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, kFontFile, 0, &face_) != 0) {
            face_ = nullptr;
            return;
        }
        // The cell is the face's ascender plus descender: exactly one em, as in
        // the gothic face the screens were laid out with, so a height in pixels
        // means the same size of text.
        unitsPerEm_ = face_->units_per_EM;
        ascent_ = face_->ascender;
        descent_ = -face_->descender;
    }
    ~FontCache() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Positive height: the cell height; negative: the em height.
    CellMetrics metrics(int height) const {
        const long total = ascent_ + descent_;
        if (height > 0) {
            return {height, int((long(height) * ascent_ + total / 2) / total),
                    (long(height) * 64 * unitsPerEm_ + total / 2) / total};
        }
        const long em = -long(height);
        return {int((em * total + unitsPerEm_ / 2) / unitsPerEm_), int((em * ascent_ + unitsPerEm_ / 2) / unitsPerEm_),
                em * 64};
    }

    const Glyph& glyph(char32_t cp, int height, TFontStyles style) {
        const std::uint64_t key = std::uint64_t(cp) | std::uint64_t(std::uint32_t(height)) << 21 |
                                  std::uint64_t(style & (fsBold | fsItalic)) << 53;
        auto found = glyphs_.find(key);
        if (found != glyphs_.end()) return found->second;
        return glyphs_.emplace(key, render(cp, height, style)).first->second;
    }

private:
    Glyph render(char32_t cp, int height, TFontStyles style) {
        const CellMetrics m = metrics(height);
        Glyph g;
        // Without the font a character still takes its cell: half an em for
        // the Latin range, a full em beyond it.
        g.advance = int(m.em26 >> 6) / (cp < 0x80 ? 2 : 1);
        if (!face_) return g;
        if (m.em26 != currentEm26_) {
            if (FT_Set_Char_Size(face_, 0, m.em26, 72, 72) != 0) return g;
            currentEm26_ = m.em26;
        }
        if (FT_Load_Char(face_, cp, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return g;
        FT_GlyphSlot slot = face_->glyph;
        if (style & fsBold) FT_GlyphSlot_Embolden(slot);
        if (style & fsItalic) FT_GlyphSlot_Oblique(slot);
        g.advance = int((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(bitmap.width);
        g.rows = int(bitmap.rows);
        g.ink.resize(std::size_t(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y) {
            const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
            for (int x = 0; x < g.width; ++x) g.ink[std::size_t(y) * g.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        return g;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    // Without the font: the proportions of the gothic faces.
    long unitsPerEm_ = 2048;
    long ascent_ = 1802;
    long descent_ = 246;
    long currentEm26_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

}  // namespace

// The cell of the whole string is filled with the brush first; glyphs are then
// drawn clipped to it, so an italic overhang never leaves the cell and drawing
// the same text again in black covers every pixel of it.
void TCanvas::TextOut(int x, int y, const char* text) {
    if (!text || !*text) return;
    FontCache& cache = fonts();
    const CellMetrics m = cache.metrics(Font.Height);
    if (m.cell <= 0) return;
    // The Shift-JIS character set takes Shift-JIS bytes; every other set reads UTF-8.
    char32_t (*const next)(const char*&) = Font.Charset == SHIFTJIS_CHARSET ? NextShiftJis : nextCodepoint;
    long long cellRight = x;
    for (const char* p = text; *p;) cellRight += cache.glyph(next(p), Font.Height, Font.Style).advance;
    constexpr long long kIntMax = 0x7FFFFFFF;
    FillRect({x, y, int(std::min(cellRight, kIntMax)), int(std::min((long long)y + m.cell, kIntMax))});

    const long long clipLeft = std::max(0ll, (long long)x), clipRight = std::min<long long>(cellRight, width_);
    const long long clipTop = std::max(0ll, (long long)y), clipBottom = std::min<long long>((long long)y + m.cell, height_);
    const long long baseline = (long long)y + m.ascent;
    long long penX = x;
    for (const char* p = text; *p;) {
        const Glyph& g = cache.glyph(next(p), Font.Height, Font.Style);
        const long long gx = penX + g.left, gy = baseline - g.top;
        const long long x0 = std::max(gx, clipLeft), x1 = std::min(gx + g.width, clipRight);
        const long long y0 = std::max(gy, clipTop), y1 = std::min(gy + g.rows, clipBottom);
        for (long long py = y0; py < y1; ++py) {
            const std::uint8_t* ink = g.ink.data() + (py - gy) * g.width;
            std::uint32_t* row = pixels_.data() + py * width_;
            for (long long px = x0; px < x1; ++px)
                if (ink[px - gx]) row[px] = Font.Color;
        }
        penX += g.advance;
    }
}
