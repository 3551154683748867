#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/colors.h"

enum TPenStyle { psSolid };
enum TBrushStyle { bsSolid };

// Font style set: the game only ever adds these two.
using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1u << 0;
constexpr TFontStyles fsItalic = 1u << 1;

constexpr int ANSI_CHARSET = 0;
constexpr int SHIFTJIS_CHARSET = 128;

struct TRect {
    int Left, Top, Right, Bottom;
};

// The game's screen: every screen draws on a back buffer this size, and the
// window shows it whole.
constexpr int kScreenWidth = 795;
constexpr int kScreenHeight = 580;
constexpr TRect kScreenRect{0, 0, kScreenWidth, kScreenHeight};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TFont {
    TColor Color = clBlack;
    // Positive: cell height in pixels. Negative: character (em) height in pixels.
    int Height = -12;
    int Charset = SHIFTJIS_CHARSET;
    TFontStyles Style = 0;

    // A size in points at 96 dots per inch, stored as a character height.
    void SetSize(int points) { Height = -((points * 96 + 36) / 72); }
    int Size() const { return -((Height * 72 - (Height < 0 ? 48 : -48)) / 96); }
};

// Text cells as TextOut drew them, keyed by the text and everything that decides
// their pixels, so that a text drawn again is a few row copies. The storage is
// taken once, at the first text, and never grows: when it is full the cache
// starts again empty, so drawing never allocates once it is warm.
class TextRunCache {
public:
    static constexpr std::size_t kMaxText = 63;  // longer texts are drawn directly

    struct Key {
        const char* text;
        std::size_t length;
        int height;
        TFontStyles style;
        int charset;
        TColor font;
        TColor brush;
    };
    struct Run {
        int width;
        int rows;
        const std::uint32_t* pixels;  // width x rows, row by row
    };

    // The run drawn for `key`; false when it is not kept.
    bool Find(const Key& key, std::uint64_t hash, Run& run) const;
    // Room for a new run of width x rows pixels, or null when it is too large to keep.
    std::uint32_t* Insert(const Key& key, std::uint64_t hash, int width, int rows);
    static std::uint64_t Hash(const Key& key);

private:
    struct Slot {
        bool used;
        std::uint8_t length;
        char text[kMaxText];
        int height;
        TFontStyles style;
        int charset;
        TColor font;
        TColor brush;
        std::uint64_t hash;
        int width;
        int rows;
        std::size_t offset;  // into pixels_
    };
    const Slot* Lookup(const Key& key, std::uint64_t hash, std::size_t& index) const;
    void Clear();

    std::vector<Slot> slots_;
    // Left uninitialised: a run is written whole before it is read, and the
    // pages the runs never reach are not made resident.
    std::unique_ptr<std::uint32_t[]> pixels_;
    std::size_t usedPixels_ = 0;
    std::size_t count_ = 0;
};

// The row spans of ellipses and wide lines, worked out once per shape. A shape
// moved by whole pixels covers the same spans moved with it, so the spans are
// kept relative to the shape's origin, keyed by its size and pen. Like the text
// runs, the storage is taken at the first shape and never grows.
class ShapeSpanCache {
public:
    static constexpr int kMaxRows = 128;  // taller shapes are worked out every time

    // One row: the pen from Outer0 to Outer1, with the brush from Inner0 to
    // Inner1 inside it when Inner0 < Inner1. Half-open, relative to the origin.
    struct Row {
        std::int64_t Outer0, Inner0, Inner1, Outer1;
    };
    struct Key {
        int Kind;  // 1 ellipse (A x B box), 2 line (to A, B from the origin)
        int A;
        int B;
        int Pen;
        bool operator==(const Key&) const = default;
    };
    struct Shape {
        int Top;  // first row, relative to the origin
        int Rows;
        const Row* Spans;
    };

    // The kept shape for `key`; false when it is not kept.
    bool Find(const Key& key, Shape& shape) const;
    // Room for `rows` rows of a new shape, or null when it has too many to keep.
    Row* Insert(const Key& key, int top, int rows);

private:
    static constexpr int kSlots = 64;
    struct Slot {
        Key key;
        int top;
        int rows;
    };
    std::vector<Slot> slots_;
    std::vector<Row> rows_;
    int next_ = 0;  // the slot the next new shape takes
};

// A 32-bit software drawing surface. Every shape takes its two corners with the
// left/top edge inclusive and the right/bottom edge exclusive, and is clipped to
// the surface: nothing outside it is ever written.
class TCanvas {
public:
    TCanvas(int width = kScreenWidth, int height = kScreenHeight);

    TPen Pen;
    TBrush Brush;
    TFont Font;
    // Off, every text is drawn glyph by glyph: the reference the cached runs must match.
    bool CacheText = true;

    void FillRect(const TRect& r);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }
    void LineTo(int x, int y);
    void TextOut(int x, int y, const char* text);

    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t* Pixels() { return pixels_.data(); }
    const std::uint32_t* Pixels() const { return pixels_.data(); }
    std::uint32_t Pixel(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }

private:
    int width_;
    int height_;
    int penX_ = 0;
    int penY_ = 0;
    std::vector<std::uint32_t> pixels_;
    TextRunCache textRuns_;
    ShapeSpanCache shapes_;
};

using HDC = TCanvas*;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// Block copy of a w x h rectangle between two canvases (SRCCOPY only), clipped to both.
bool BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, std::uint32_t rop);

// The smallest box (right and bottom exclusive) holding every pixel that is not
// `background`; all zero when there is none. For cutting drawn text to its ink.
TRect InkBox(const TCanvas& canvas, TColor background);
