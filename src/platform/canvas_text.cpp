// TextOut: opaque text cells with glyphs from Ume P Gothic, rendered by FreeType
// in black and white (no anti-aliasing), as the screens were first drawn. The
// screens were laid out for a narrow proportional gothic: this face's Latin
// letters are as narrow, so every label ends before the figure beside it. Glyphs
// are rendered once per (character, height, style) and kept, so drawing text that
// was drawn before touches neither FreeType nor the heap. Whole cells are kept
// too (TextRunCache): the status panel writes the same texts every frame.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/shift_jis.h"

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/horai-umefont/ume-pgo4.ttf";

// Bold thickens the strokes by this part of an em, sideways only, and keeps
// every advance: a bold text is exactly as wide as a regular one, so the
// layout holds for both. (FreeType's own emboldening also widens each letter
// by em/24, which pushed the labels into their figures.)
constexpr long kBoldPerEm = 20;

// Cell metrics of one font height, in pixels.
struct CellMetrics {
    int cell;    // cell height: ascent + descent
    int ascent;  // from the cell's top to the baseline
    long em26;   // em size in 26.6 fixed point, what FreeType is asked for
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

    // In 26.6 pixels: how far bold strokes grow to the right.
    static long boldStrength(const CellMetrics& m) { return m.em26 / kBoldPerEm; }

    const Glyph& glyph(char32_t cp, int height, TFontStyles style) {
        const std::uint64_t key = std::uint64_t(cp) | std::uint64_t(std::uint32_t(height)) << 21 |
                                  std::uint64_t(style & (fsBold | fsItalic)) << 53;
        auto found = glyphs_.find(key);
        if (found != glyphs_.end()) return found->second;
        return glyphs_.emplace(key, render(cp, height, style)).first->second;
    }

private:
    Glyph render(char32_t cp, int height, TFontStyles style) {
        // The game pads numbers with two spaces per missing digit, so that a
        // count that loses a digit covers exactly the cell it had: a space is
        // half a digit, and a digit an even number of pixels wide.
        if (cp == U' ') {
            Glyph space;
            space.advance = glyph(U'0', height, style).advance / 2;
            return space;
        }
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
        if (style & fsBold) FT_Outline_EmboldenXY(&slot->outline, boldStrength(m), 0);
        if (style & fsItalic) FT_GlyphSlot_Oblique(slot);
        g.advance = cp >= U'0' && cp <= U'9' ? int((slot->advance.x + 64) >> 7) * 2 : int((slot->advance.x + 32) >> 6);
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
    // Without the font: the face's own proportions.
    long unitsPerEm_ = 4096;
    long ascent_ = 3520;
    long descent_ = 576;
    long currentEm26_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

// Where glyphs land: a 32-bit buffer, and the rectangle of it they may touch.
struct Target {
    std::uint32_t* pixels;
    long long stride;
    long long clipLeft, clipTop, clipRight, clipBottom;
};

using Decoder = char32_t (*)(const char*&);

// The Shift-JIS character set takes Shift-JIS bytes; every other set reads UTF-8.
Decoder decoderFor(const TFont& font) { return font.Charset == SHIFTJIS_CHARSET ? NextShiftJis : nextCodepoint; }

// How far the ink of a slanted or emboldened face reaches past its last
// advance. Like the system's synthesised faces, the cell is widened by it, so
// that the last letter keeps its whole slant and the same text drawn in black
// covers every pixel of it. The slant is the one FreeType's oblique applies.
long long overhang(FontCache& cache, const TFont& font) {
    constexpr long long kSlant = 0x0366A;  // per 0x10000 of height above the baseline
    const CellMetrics m = cache.metrics(font.Height);
    long long extra = (font.Style & fsBold) ? std::max(1L, (FontCache::boldStrength(m) + 63) >> 6) : 0;
    if (font.Style & fsItalic) extra += (m.ascent * kSlant + 0xFFFF) >> 16;
    return extra;
}

// The width of the text's cell: the sum of its advances, and the overhang.
long long cellWidth(FontCache& cache, const char* text, const TFont& font) {
    const Decoder next = decoderFor(font);
    long long width = 0;
    for (const char* p = text; *p;) width += cache.glyph(next(p), font.Height, font.Style).advance;
    return width + overhang(cache, font);
}

// Glyph ink of the text whose pen starts at x on `baseline`, clipped to the target.
void drawGlyphs(FontCache& cache, const Target& t, long long x, long long baseline, const char* text,
                const TFont& font) {
    const Decoder next = decoderFor(font);
    long long penX = x;
    for (const char* p = text; *p;) {
        const Glyph& g = cache.glyph(next(p), font.Height, font.Style);
        const long long gx = penX + g.left, gy = baseline - g.top;
        const long long x0 = std::max(gx, t.clipLeft), x1 = std::min(gx + g.width, t.clipRight);
        const long long y0 = std::max(gy, t.clipTop), y1 = std::min(gy + g.rows, t.clipBottom);
        for (long long py = y0; py < y1; ++py) {
            const std::uint8_t* ink = g.ink.data() + (py - gy) * g.width;
            std::uint32_t* row = t.pixels + py * t.stride;
            for (long long px = x0; px < x1; ++px)
                if (ink[px - gx]) row[px] = font.Color;
        }
        penX += g.advance;
    }
}

// Keeping the cells of every text of the game's screens many times over.
constexpr std::size_t kRunSlots = 512;  // a power of two
constexpr std::size_t kMaxRuns = kRunSlots * 3 / 4;
constexpr std::size_t kRunPixels = std::size_t(1) << 19;  // 2 MB
constexpr std::size_t kMaxRunPixels = kRunPixels / 4;     // larger cells are drawn directly

}  // namespace

std::uint64_t TextRunCache::Hash(const Key& key) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    const auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (std::size_t i = 0; i < key.length; ++i) mix(static_cast<unsigned char>(key.text[i]));
    mix(std::uint32_t(key.height));
    mix(key.style);
    mix(std::uint32_t(key.charset));
    mix(key.font);
    mix(key.brush);
    return h;
}

// Open addressing: the probe ends at the matching slot or the first free one.
const TextRunCache::Slot* TextRunCache::Lookup(const Key& key, std::uint64_t hash, std::size_t& index) const {
    for (index = hash & (kRunSlots - 1);; index = (index + 1) & (kRunSlots - 1)) {
        const Slot& slot = slots_[index];
        if (!slot.used) return nullptr;
        if (slot.hash == hash && slot.length == key.length && slot.height == key.height && slot.style == key.style &&
            slot.charset == key.charset && slot.font == key.font && slot.brush == key.brush &&
            std::memcmp(slot.text, key.text, key.length) == 0)
            return &slot;
    }
}

bool TextRunCache::Find(const Key& key, std::uint64_t hash, Run& run) const {
    if (slots_.empty()) return false;
    std::size_t index;
    const Slot* slot = Lookup(key, hash, index);
    if (!slot) return false;
    run = {slot->width, slot->rows, pixels_.get() + slot->offset};
    return true;
}

std::uint32_t* TextRunCache::Insert(const Key& key, std::uint64_t hash, int width, int rows) {
    const std::size_t size = std::size_t(width) * std::size_t(rows);
    if (key.length > kMaxText || size > kMaxRunPixels) return nullptr;
    if (slots_.empty()) {
        slots_.resize(kRunSlots);
        pixels_ = std::make_unique_for_overwrite<std::uint32_t[]>(kRunPixels);
        Clear();
    }
    if (count_ >= kMaxRuns || usedPixels_ + size > kRunPixels) Clear();
    std::size_t index;
    Lookup(key, hash, index);
    Slot& slot = slots_[index];
    slot.used = true;
    slot.length = std::uint8_t(key.length);
    std::memcpy(slot.text, key.text, key.length);
    slot.height = key.height;
    slot.style = key.style;
    slot.charset = key.charset;
    slot.font = key.font;
    slot.brush = key.brush;
    slot.hash = hash;
    slot.width = width;
    slot.rows = rows;
    slot.offset = usedPixels_;
    usedPixels_ += size;
    ++count_;
    return pixels_.get() + slot.offset;
}

void TextRunCache::Clear() {
    for (Slot& slot : slots_) slot.used = false;
    usedPixels_ = 0;
    count_ = 0;
}

// The cell of the whole string is filled with the brush first; glyphs are then
// drawn clipped to it, so drawing the same text again in black covers every
// pixel of it. A kept cell holds
// exactly those pixels, so copying it draws the same text.
void TCanvas::TextOut(int x, int y, const char* text) {
    if (!text || !*text) return;
    FontCache& cache = fonts();
    const std::size_t length = std::strlen(text);
    if (CacheText && length <= TextRunCache::kMaxText) {
        const TextRunCache::Key key{text, length, Font.Height, Font.Style, Font.Charset, Font.Color, Brush.Color};
        const std::uint64_t hash = TextRunCache::Hash(key);
        TextRunCache::Run run;
        bool kept = textRuns_.Find(key, hash, run);
        if (!kept) {
            const CellMetrics m = cache.metrics(Font.Height);
            if (m.cell <= 0) return;
            const long long width = cellWidth(cache, text, Font);
            if (width <= 0x7FFFFFFF) {
                if (std::uint32_t* cell = textRuns_.Insert(key, hash, int(width), m.cell)) {
                    std::fill(cell, cell + width * m.cell, Brush.Color);
                    drawGlyphs(cache, Target{cell, width, 0, 0, width, m.cell}, 0, m.ascent, text, Font);
                    run = {int(width), m.cell, cell};
                    kept = true;
                }
            }
        }
        if (kept) {
            const long long x0 = std::max(0ll, (long long)x),
                            x1 = std::min<long long>((long long)x + run.width, width_);
            const long long y0 = std::max(0ll, (long long)y),
                            y1 = std::min<long long>((long long)y + run.rows, height_);
            for (long long py = y0; py < y1 && x0 < x1; ++py)
                std::memcpy(pixels_.data() + py * width_ + x0, run.pixels + (py - y) * run.width + (x0 - x),
                            std::size_t(x1 - x0) * 4);
            return;
        }
    }

    const CellMetrics m = cache.metrics(Font.Height);
    if (m.cell <= 0) return;
    const long long cellRight = x + cellWidth(cache, text, Font);
    constexpr long long kIntMax = 0x7FFFFFFF;
    FillRect({x, y, int(std::min(cellRight, kIntMax)), int(std::min((long long)y + m.cell, kIntMax))});
    const Target target{pixels_.data(),
                        width_,
                        std::max(0ll, (long long)x),
                        std::max(0ll, (long long)y),
                        std::min<long long>(cellRight, width_),
                        std::min<long long>((long long)y + m.cell, height_)};
    drawGlyphs(cache, target, x, (long long)y + m.ascent, text, Font);
}
