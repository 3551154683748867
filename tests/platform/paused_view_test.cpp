/*
 * Checks that PausedView returns a frame-sized canvas in which the frame is dimmed and a white
 * word is centred. Only a black shadow near the centre may be neither. patternFrame gives pixels
 * varied, never-white colours, so an untouched, over-darkened or misplaced pixel shows. dimmed
 * compares each colour channel of the view with the frame's. One PausedView draws frames of
 * changing sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/paused_view.h"

namespace {

// Every pixel a different colour, none of them white.
TCanvas patternFrame(int w, int h) {
    TCanvas frame(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame.Pixels()[y * w + x] = RGBColor(x % 251, y % 241, (x + y) % 239);
    return frame;
}

// Picks the 8-bit channel that starts at the given bit shift.
int channel(TColor c, int shift) { return int(c >> shift) & 0xFF; }

// Darker by half or more, but still there: a quarter of each channel or more.
bool dimmed(TColor view, TColor frame) {
    for (int shift : {0, 8, 16}) {
        const int v = channel(view, shift), f = channel(frame, shift);
        // A channel passes when 2v is at most f and 4v is at least f minus 3; for f = 200 that
        // allows 50 to 100, and for f = 3 it allows 0 or 1.
        if (v * 2 > f || v * 4 < f - 3) return false;
    }
    return true;
}

TEST(PausedView, DimsTheFrameAndCentresTheWordOverIt) {
    platform::PausedView paused;
    // The first size comes back after a smaller one, so the view must follow the frame as it
    // shrinks and as it grows again.
    for (auto [w, h] : {std::pair{795, 580}, std::pair{400, 300}, std::pair{795, 580}}) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        const TCanvas frame = patternFrame(w, h);
        const TCanvas& view = paused.Draw(frame);
        ASSERT_EQ(view.Width(), w);
        ASSERT_EQ(view.Height(), h);

        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, word = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const TColor v = view.Pixel(x, y);
                if (v == clWhite) {
                    ++word;
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                } else if (!dimmed(v, frame.Pixel(x, y))) {
                    // Only the word's shadow covers the frame.
                    ASSERT_EQ(v, clBlack) << x << ", " << y;
                    // Since |2x − w| < 400 means |x − w/2| < 200, the shadow must lie within 200
                    // pixels of the centre across and, by the next check, 50 down.
                    ASSERT_LT(std::abs(2 * x - w), 400) << x << ", " << y;
                    ASSERT_LT(std::abs(2 * y - h), 100) << x << ", " << y;
                }
            }
        EXPECT_GT(word, 1000) << "the word is drawn";
        // left + right within one of w centres the word: for w = 795 and left = 300, right must be
        // 494 to 496.
        EXPECT_NEAR(left + right, w, 1);
        EXPECT_NEAR(top + bottom, h, 1);
        EXPECT_GT(right - left, 150);
        EXPECT_GT(bottom - top, 30);
    }
}

TEST(PausedView, AFrameSmallerThanTheWordIsClipped) {
    platform::PausedView paused;
    const TCanvas frame = patternFrame(40, 20);
    const TCanvas& view = paused.Draw(frame);
    EXPECT_EQ(view.Width(), 40);
    EXPECT_EQ(view.Height(), 20);
    // Even clipped to 40 by 20, some of the word stays white.
    EXPECT_GT(std::count(view.Pixels(), view.Pixels() + 40 * 20, clWhite), 0);
}

}  // namespace
