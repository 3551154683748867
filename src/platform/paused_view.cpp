#include "platform/paused_view.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

constexpr const char* kWord = "Paused";
constexpr int kWordHeight = 64;  // text cell height in pixels
constexpr int kShadow = 3;       // the word's shadow, down and right, keeps it readable on light pixels

// Two fifths of each channel.
std::uint32_t Dim(std::uint32_t pixel) {
    const std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return ((r * 2 / 5) << 16) | ((g * 2 / 5) << 8) | (b * 2 / 5);
}

}  // namespace

const TCanvas& PausedView::Draw(const TCanvas& frame) {
    if (word_.Width() == 0) drawWord();
    if (view_.Width() != frame.Width() || view_.Height() != frame.Height()) view_.Resize(frame.Width(), frame.Height());

    const std::uint32_t* from = frame.Pixels();
    std::uint32_t* to = view_.Pixels();
    std::transform(from, from + std::ptrdiff_t(frame.Width()) * frame.Height(), to, Dim);

    // Shadow first, then the word, each clipped to the view.
    const int left = (view_.Width() - word_.Width()) / 2, top = (view_.Height() - word_.Height()) / 2;
    for (const auto& [dx, color] : {std::pair{kShadow, clBlack}, std::pair{0, clWhite}})
        for (int y = 0; y < word_.Height(); ++y)
            for (int x = 0; x < word_.Width(); ++x) {
                const int vx = left + x + dx, vy = top + y + dx;
                if (word_.Pixel(x, y) != clBlack && vx >= 0 && vy >= 0 && vx < view_.Width() && vy < view_.Height())
                    to[std::ptrdiff_t(vy) * view_.Width() + vx] = color;
            }
    return view_;
}

void PausedView::drawWord() {
    TCanvas scratch(kWordHeight * 6, kWordHeight * 2);
    scratch.Brush.Color = clBlack;
    scratch.Font.Color = clWhite;
    scratch.Font.Height = kWordHeight;
    scratch.Font.Charset = ANSI_CHARSET;
    scratch.Font.Style = fsBold;
    scratch.TextOut(0, 0, kWord);

    // Without the font there is no ink: the view is the dimmed frame alone.
    const TRect ink = InkBox(scratch, clBlack);
    word_.Resize(std::max(ink.Right - ink.Left, 1), std::max(ink.Bottom - ink.Top, 1));
    BitBlt(&word_, 0, 0, word_.Width(), word_.Height(), &scratch, ink.Left, ink.Top, SRCCOPY);
}

}  // namespace platform
