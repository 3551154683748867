#pragma once
#include <cstdint>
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

// A 32-bit software drawing surface. Every shape takes its two corners with the
// left/top edge inclusive and the right/bottom edge exclusive, and is clipped to
// the surface: nothing outside it is ever written.
class TCanvas {
public:
    TCanvas(int width = 795, int height = 580);

    TPen Pen;
    TBrush Brush;
    TFont Font;

    void FillRect(const TRect& r);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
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
};

using HDC = TCanvas*;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// Block copy of a w x h rectangle between two canvases (SRCCOPY only), clipped to both.
bool BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, std::uint32_t rop);
