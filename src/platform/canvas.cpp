#include "platform/canvas.h"

#include <algorithm>
#include <cstring>

TCanvas::TCanvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height, 0) {}

void TCanvas::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * height, 0);
}

void TCanvas::FillRect(const TRect& r) {
    const int left = std::max(r.Left, 0), right = std::min(r.Right, width_);
    const int top = std::max(r.Top, 0), bottom = std::min(r.Bottom, height_);
    for (int y = top; y < bottom; ++y) std::fill(&pixels_[std::size_t(y) * width_ + left], &pixels_[std::size_t(y) * width_ + right], Brush.Color);
}

// TODO(platform): the remaining primitives.
void TCanvas::Rectangle(int, int, int, int) {}
void TCanvas::Ellipse(int, int, int, int) {}
void TCanvas::MoveTo(int x, int y) { penX_ = x; penY_ = y; }
void TCanvas::LineTo(int x, int y) { penX_ = x; penY_ = y; }
void TCanvas::TextOut(int, int, const char*) {}

bool BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, std::uint32_t rop) {
    if (rop != SRCCOPY || !dest || !src) return false;
    for (int row = 0; row < h; ++row) {
        const int dy = y + row, syy = sy + row;
        if (dy < 0 || dy >= dest->Height() || syy < 0 || syy >= src->Height()) continue;
        for (int col = 0; col < w; ++col) {
            const int dx = x + col, sxx = sx + col;
            if (dx < 0 || dx >= dest->Width() || sxx < 0 || sxx >= src->Width()) continue;
            dest->Pixels()[std::size_t(dy) * dest->Width() + dx] = src->Pixel(sxx, syy);
        }
    }
    return true;
}
