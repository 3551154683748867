#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// Every figure is rasterised by rows of whole pixels with no blending, so the
// same call always sets the same pixels: the game erases a figure by drawing it
// again in black. Geometry is done in 64-bit integers or doubles and clipped
// before any loop, so coordinates far outside the surface cost nothing.

namespace {

using i64 = long long;

// Fills [x0, x1) of row y, clipped to the surface.
void fillSpan(TCanvas& canvas, i64 y, i64 x0, i64 x1, TColor color) {
    if (y < 0 || y >= canvas.Height()) return;
    x0 = std::max<i64>(x0, 0);
    x1 = std::min<i64>(x1, canvas.Width());
    if (x0 >= x1) return;
    std::uint32_t* row = canvas.Pixels() + y * canvas.Width();
    std::fill(row + x0, row + x1, color);
}

void fillBox(TCanvas& canvas, i64 left, i64 top, i64 right, i64 bottom, TColor color) {
    top = std::max<i64>(top, 0);
    bottom = std::min<i64>(bottom, canvas.Height());
    for (i64 y = top; y < bottom; ++y) fillSpan(canvas, y, left, right, color);
}

// Pixels whose centre x + 0.5 lies in [lo, hi] as the span [first, last + 1).
std::pair<i64, i64> centresWithin(double lo, double hi) {
    return {i64(std::ceil(lo - 0.5)), i64(std::floor(hi - 0.5)) + 1};
}

// A GDI pen of width 0 still draws one pixel wide.
int penWidth(const TPen& pen) { return std::max(pen.Width, 1); }

// Narrows [lo, hi] to the x with a * x in [from, to].
void clampLinear(double a, double from, double to, double& lo, double& hi) {
    if (a > 0) {
        lo = std::max(lo, from / a);
        hi = std::min(hi, to / a);
    } else if (a < 0) {
        lo = std::max(lo, to / a);
        hi = std::min(hi, from / a);
    } else if (from > 0 || to < 0) {
        lo = 1;
        hi = 0;
    }
}

}  // namespace

TCanvas::TCanvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height, 0) {}

void TCanvas::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * height, 0);
}

void TCanvas::FillRect(const TRect& r) { fillBox(*this, r.Left, r.Top, r.Right, r.Bottom, Brush.Color); }

// The pen is drawn inside the box, so a figure never reaches past its corners.
void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    i64 l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const i64 w = penWidth(Pen);
    fillBox(*this, l, t, r, b, Pen.Color);
    if (r - l > 2 * w && b - t > 2 * w) fillBox(*this, l + w, t + w, r - w, b - w, Brush.Color);
}

namespace {

using SpanRow = ShapeSpanCache::Row;

// Shapes wider than this are worked out every time rather than kept.
constexpr i64 kMaxKeptWidth = 4096;

// Row k of the ellipse inscribed in the box (0, 0, w, h) with a pen `pen`
// wide: the pen's outline and the brush's inside.
SpanRow EllipseRow(i64 w, i64 h, double pen, i64 k) {
    const double cx = double(w) / 2, cy = double(h) / 2;
    // The span of row y of the ellipse with half-axes ax, ay; empty outside it.
    const auto span = [cx, cy](i64 y, double ax, double ay) {
        const double dy = (double(y) + 0.5 - cy) / ay;
        if (ax <= 0 || ay <= 0 || std::abs(dy) >= 1) return std::pair<i64, i64>{0, 0};
        const double half = ax * std::sqrt(1 - dy * dy);
        return centresWithin(cx - half, cx + half);
    };
    const auto [x0, x1] = span(k, cx, cy);
    const auto above = span(k - 1, cx, cy), below = span(k + 1, cx, cy);
    auto [i0, i1] = span(k, cx - pen, cy - pen);
    i0 = std::max({i0, x0 + 1, above.first, below.first});
    i1 = std::min({i1, x1 - 1, above.second, below.second});
    return {x0, i0, i1, x1};
}

// The first row (relative to the start point) and the number of rows of a
// line from the origin to (dx, dy) with a pen `width` wide.
std::pair<i64, i64> LineRows(i64 dy, int width) {
    const double radius = width / 2.0, shift = (width % 2) ? 0.5 : 0.0;
    const double ay = shift, by = double(dy) + shift;
    const i64 top = i64(std::floor(std::min(ay, by) - radius)) - 1;
    const i64 bottom = i64(std::ceil(std::max(ay, by) + radius)) + 1;
    return {top, bottom - top};
}

// Row `row` (relative to the start point) of that line: every pixel whose
// centre lies within half the width of the segment (round ends). Odd widths
// centre on the pixel, even widths on its top-left corner, so that a level or
// upright line is exactly `width` pixels thick.
SpanRow LineRow(i64 dx, i64 dy, int width, i64 row) {
    const double radius = width / 2.0, shift = (width % 2) ? 0.5 : 0.0;
    const double ax = shift, ay = shift, bx = double(dx) + shift, by = double(dy) + shift;
    const double ddx = bx - ax, ddy = by - ay, length2 = ddx * ddx + ddy * ddy, length = std::sqrt(length2);
    const double yc = double(row) + 0.5;
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& [ex, ey] : {std::pair{ax, ay}, std::pair{bx, by}}) {
        const double h = radius * radius - (yc - ey) * (yc - ey);
        if (h < 0) continue;
        lo = std::min(lo, ex - std::sqrt(h));
        hi = std::max(hi, ex + std::sqrt(h));
    }
    if (length2 > 0) {
        // Between the two ends (projection in [0, length2]) and within the
        // radius of the line through them.
        double slo = -INFINITY, shi = INFINITY;
        const double along = (yc - ay) * ddy - ax * ddx;
        clampLinear(ddx, -along, length2 - along, slo, shi);
        const double across = ax * ddy + (yc - ay) * ddx;
        clampLinear(ddy, across - radius * length, across + radius * length, slo, shi);
        if (slo <= shi) {
            lo = std::min(lo, slo);
            hi = std::max(hi, shi);
        }
    }
    if (lo > hi) return {0, 0, 0, 0};
    const auto [x0, x1] = centresWithin(lo, hi);
    return {x0, 0, 0, x1};
}

void FillRow(TCanvas& canvas, i64 y, i64 x, const SpanRow& r, TColor pen, TColor brush) {
    if (r.Inner0 >= r.Inner1) {
        fillSpan(canvas, y, x + r.Outer0, x + r.Outer1, pen);
        return;
    }
    fillSpan(canvas, y, x + r.Outer0, x + r.Inner0, pen);
    fillSpan(canvas, y, x + r.Inner0, x + r.Inner1, brush);
    fillSpan(canvas, y, x + r.Inner1, x + r.Outer1, pen);
}

}  // namespace

bool ShapeSpanCache::Find(const Key& key, Shape& shape) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.rows > 0 && slot.key == key) {
            shape = {slot.top, slot.rows, rows_.data() + i * kMaxRows};
            return true;
        }
    }
    return false;
}

ShapeSpanCache::Row* ShapeSpanCache::Insert(const Key& key, int top, int rows) {
    if (rows <= 0 || rows > kMaxRows) return nullptr;
    if (slots_.empty()) {
        slots_.assign(kSlots, Slot{{}, 0, 0});
        rows_.assign(std::size_t(kSlots) * kMaxRows, Row{});
    }
    const std::size_t index = std::size_t(next_);
    next_ = (next_ + 1) % kSlots;
    slots_[index] = {key, top, rows};
    return rows_.data() + index * kMaxRows;
}

// The ellipse inscribed in the box, sampled at pixel centres. The brush fills
// the same ellipse shrunk by the pen width, kept one pixel away from the outside
// in all four directions so that the pen ring never has a gap.
void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    i64 l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (l == r || t == b) return;
    const i64 w = r - l, h = b - t;
    const int pen = penWidth(Pen);
    const i64 k0 = std::max<i64>(0, -t), k1 = std::min<i64>(h, height_ - t);
    if (k0 >= k1) return;

    ShapeSpanCache::Shape shape{};
    const bool keep = w <= kMaxKeptWidth && h <= ShapeSpanCache::kMaxRows;
    const ShapeSpanCache::Key key{1, keep ? int(w) : 0, keep ? int(h) : 0, pen};
    if (keep && !shapes_.Find(key, shape)) {
        if (ShapeSpanCache::Row* rows = shapes_.Insert(key, 0, int(h))) {
            for (i64 k = 0; k < h; ++k) rows[k] = EllipseRow(w, h, pen, k);
            shape = {0, int(h), rows};
        }
    }
    for (i64 k = k0; k < k1; ++k)
        FillRow(*this, t + k, l, shape.Spans ? shape.Spans[k] : EllipseRow(w, h, pen, k), Pen.Color, Brush.Color);
}

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

// A thin line steps along its longer axis and stops short of the end point, as
// the system's line drawing does. A wider pen draws every pixel whose centre lies
// within half the width of the segment (round ends).
void TCanvas::LineTo(int x, int y) {
    const i64 x0 = penX_, y0 = penY_, x1 = x, y1 = y;
    penX_ = x;
    penY_ = y;
    const i64 dx = x1 - x0, dy = y1 - y0;
    const int width = penWidth(Pen);
    if (width == 1) {
        if (dx == 0 && dy == 0) return;
        const bool alongX = std::abs(dx) >= std::abs(dy);
        const i64 major0 = alongX ? x0 : y0, majorLen = alongX ? dx : dy;
        const i64 minor0 = alongX ? y0 : x0, minorLen = alongX ? dy : dx;
        const i64 limit = alongX ? width_ : height_;
        // The major coordinates drawn: from the start up to, not including, the end.
        i64 lo = majorLen > 0 ? major0 : major0 + majorLen + 1;
        i64 hi = majorLen > 0 ? major0 + majorLen - 1 : major0;
        lo = std::max<i64>(lo, 0);
        hi = std::min<i64>(hi, limit - 1);
        // Level and upright lines (the status panel's frames) need no stepping.
        if (minorLen == 0) {
            if (minor0 < 0 || minor0 >= (alongX ? height_ : width_)) return;
            for (i64 m = lo; m <= hi; ++m)
                pixels_[std::size_t(alongX ? minor0 * width_ + m : m * width_ + minor0)] = Pen.Color;
            return;
        }
        const double slope = double(minorLen) / double(majorLen);
        for (i64 m = lo; m <= hi; ++m) {
            const i64 n = minor0 + i64(std::floor(double(m - major0) * slope + 0.5));
            const i64 px = alongX ? m : n, py = alongX ? n : m;
            if (px >= 0 && px < width_ && py >= 0 && py < height_) pixels_[std::size_t(py * width_ + px)] = Pen.Color;
        }
        return;
    }
    const auto [top, rows] = LineRows(dy, width);
    const i64 r0 = std::max<i64>(0, -(y0 + top)), r1 = std::min<i64>(rows, height_ - (y0 + top));
    if (r0 >= r1) return;
    ShapeSpanCache::Shape shape{};
    const bool keep = std::abs(dx) <= kMaxKeptWidth && rows <= ShapeSpanCache::kMaxRows;
    const ShapeSpanCache::Key key{2, keep ? int(dx) : 0, keep ? int(dy) : 0, width};
    if (keep && !shapes_.Find(key, shape)) {
        if (ShapeSpanCache::Row* spans = shapes_.Insert(key, int(top), int(rows))) {
            for (i64 k = 0; k < rows; ++k) spans[k] = LineRow(dx, dy, width, top + k);
            shape = {int(top), int(rows), spans};
        }
    }
    for (i64 k = r0; k < r1; ++k)
        FillRow(*this, y0 + top + k, x0, shape.Spans ? shape.Spans[k] : LineRow(dx, dy, width, top + k), Pen.Color,
                Pen.Color);
}

bool BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, std::uint32_t rop) {
    if (rop != SRCCOPY || !dest || !src) return false;
    const i64 col0 = std::max({i64(0), -i64(x), -i64(sx)});
    const i64 col1 = std::min({i64(w), i64(dest->Width()) - x, i64(src->Width()) - sx});
    const i64 row0 = std::max({i64(0), -i64(y), -i64(sy)});
    const i64 row1 = std::min({i64(h), i64(dest->Height()) - y, i64(src->Height()) - sy});
    if (col0 >= col1 || row0 >= row1) return true;
    // Copying within one canvas downwards must start from the bottom row.
    const bool upwards = dest == src && y > sy;
    const std::size_t bytes = std::size_t(col1 - col0) * 4;
    for (i64 i = 0; i < row1 - row0; ++i) {
        const i64 row = upwards ? row1 - 1 - i : row0 + i;
        std::uint32_t* to = dest->Pixels() + (y + row) * dest->Width() + x + col0;
        const std::uint32_t* from = src->Pixels() + (sy + row) * src->Width() + sx + col0;
        // Two canvases never overlap. The plain copy matters under AddressSanitizer,
        // whose own memmove goes byte by byte: the whole-frame copies took most of a
        // sanitized frame.
        if (dest == src)
            std::memmove(to, from, bytes);
        else
            std::memcpy(to, from, bytes);
    }
    return true;
}

TRect InkBox(const TCanvas& canvas, TColor background) {
    TRect box{canvas.Width(), canvas.Height(), 0, 0};
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.Pixel(x, y) != background) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.Right == 0 ? TRect{0, 0, 0, 0} : box;
}
