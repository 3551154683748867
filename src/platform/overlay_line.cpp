/*
 * Set draws the text once on a scratch canvas, crops it to its ink plus a margin, and keeps the
 * result in band_. DrawOver copies that band into the caller's picture on every frame.
 */
#include "platform/overlay_line.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int kTextHeight = 14;
constexpr int kMargin = 3;
constexpr TColor kBand = 0x202020;

}  // namespace

void OverlayLine::Set(const std::string& text) {
    // Calling Set with the same text every frame redraws nothing.
    if (text == text_) return;
    text_ = text;
    if (text_.empty()) return;
    // This leaves a full cell height per character: 10 characters give 146 by 20 pixels.
    TCanvas scratch(kTextHeight * int(text_.size()) + 2 * kMargin, kTextHeight + 2 * kMargin);
    scratch.Brush.Color = kBand;
    scratch.FillRect(TRect{0, 0, scratch.Width(), scratch.Height()});
    scratch.Font.Color = clWhite;
    scratch.Font.Height = kTextHeight;
    scratch.Font.Charset = ANSI_CHARSET;
    scratch.TextOut(kMargin, kMargin, text_.c_str());
    // The band ends a margin past the text's last ink.
    band_.Resize(std::max(InkBox(scratch, kBand).Right + kMargin, 1), scratch.Height());
    BitBlt(&band_, 0, 0, band_.Width(), band_.Height(), &scratch, 0, 0, SRCCOPY);
}

void OverlayLine::DrawOver(std::uint32_t* rows, int pitch, int width, int height) const {
    if (text_.empty()) return;
    // The band is clipped to the destination, and pitch counts bytes, hence the char pointer.
    const int w = std::min(band_.Width(), width), h = std::min(band_.Height(), height);
    for (int y = 0; y < h; ++y)
        std::memcpy(reinterpret_cast<char*>(rows) + std::ptrdiff_t(y) * pitch,
                    band_.Pixels() + std::ptrdiff_t(y) * band_.Width(), std::size_t(w) * 4);
}

}  // namespace platform
