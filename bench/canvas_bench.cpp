#include <benchmark/benchmark.h>

#include "back_buffer_copy.h"

#include <cstring>
#include <vector>

#include "platform/canvas.h"

// The primitives the game draws most, each against the cost of copying the
// whole back buffer once (what every frame does anyway).

namespace {

constexpr int kWidth = kScreenWidth, kHeight = kScreenHeight;

// Fixed figures, spread over the buffer by a small generator so that every run
// draws the same thing.
struct Spread {
    unsigned state = 12345;
    int next(int limit) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(limit));
    }
};

void BM_FillRectFullBuffer(benchmark::State& state) {
    TCanvas c(kWidth, kHeight);
    c.Brush.Color = clBlack;
    for (auto _ : state) {
        c.FillRect({0, 0, kWidth, kHeight});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillRectFullBuffer);

void BM_Lines100Width4(benchmark::State& state) {
    TCanvas c(kWidth, kHeight);
    c.Pen.Width = 4;
    c.Pen.Color = clLime;
    Spread s;
    int points[101][2];
    for (auto& p : points) p[0] = s.next(kWidth), p[1] = s.next(kHeight);
    for (auto _ : state) {
        c.MoveTo(points[0][0], points[0][1]);
        for (int i = 1; i <= 100; ++i) c.LineTo(points[i][0], points[i][1]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Lines100Width4);

void BM_Ellipses20(benchmark::State& state) {
    TCanvas c(kWidth, kHeight);
    c.Pen.Color = clWhite;
    c.Brush.Color = clRed;
    Spread s;
    TRect boxes[20];
    for (TRect& b : boxes) {
        b.Left = s.next(kWidth - 100);
        b.Top = s.next(kHeight - 100);
        b.Right = b.Left + 20 + s.next(80);
        b.Bottom = b.Top + 20 + s.next(80);
    }
    for (auto _ : state) {
        for (const TRect& b : boxes) c.Ellipse(b.Left, b.Top, b.Right, b.Bottom);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Ellipses20);

void BM_TextOut40x12Chars(benchmark::State& state) {
    TCanvas c(kWidth, kHeight);
    c.Brush.Color = clBlack;
    c.Font.Color = clWhite;
    c.Font.Height = 20;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) c.TextOut(10 + (i % 2) * 390, 10 + (i / 2) * 28, "Armor: 1200 ");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextOut40x12Chars);

}  // namespace

namespace {

// The texts of the fight's status panel in one frame: the labels and weapon lines
// written in black by the erase pass and again in lime, the two names and the
// four bar numbers on their bar colours.
void StatusPanelTexts(TCanvas& c) {
    struct Line {
        int x, y;
        const char* text;
    };
    constexpr Line kLabels[] = {
        {2, 5, "Weapon"},    {2, 21, "1:   45"},    {2, 37, "2: 120"},    {2, 53, "3:     7"},
        {2, 69, "4:------"}, {732, 5, "Weapon"},    {752, 21, "1:   90"}, {752, 37, "2:   12"},
        {752, 53, "3: 150"}, {752, 69, "4:     3"}, {372, 5, "Armor"},    {369, 27, "Energy"},
    };
    for (TColor colour : {clBlack, clLime}) {
        c.Brush.Color = clBlack;
        c.Font.Color = colour;
        c.Font.SetSize(12);
        c.Font.Style = fsBold;
        for (const Line& l : kLabels) c.TextOut(l.x, l.y, l.text);
    }
    c.TextOut(60, 50, "PyroPhylia");
    c.TextOut(600, 50, "BuzzBee");
    c.Font.SetSize(10);
    c.Font.Color = clSilver;
    c.Brush.Color = clBlue;
    c.TextOut(210, 7, "450");
    c.Brush.Color = clRed;
    c.TextOut(563, 7, " 88");
    c.Font.Color = clPurple;
    c.Brush.Color = clLime;
    c.TextOut(210, 30, " 240");
    c.TextOut(563, 30, "  7");
}

void BM_StatusPanelTexts(benchmark::State& state) {
    TCanvas c(kWidth, kHeight);
    StatusPanelTexts(c);
    for (auto _ : state) {
        StatusPanelTexts(c);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StatusPanelTexts);

// The same texts drawn glyph by glyph, without the kept runs.
void BM_StatusPanelTextsByGlyph(benchmark::State& state) {
    TCanvas c(kWidth, kHeight);
    c.CacheText = false;
    StatusPanelTexts(c);
    for (auto _ : state) {
        StatusPanelTexts(c);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StatusPanelTextsByGlyph);

}  // namespace
