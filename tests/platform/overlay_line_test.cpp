/*
 * Checks that an overlay line draws its text in white on a band in the picture's top-left corner
 * and changes nothing else. A Picture fills a padded pixel buffer with one colour and hands it to
 * DrawOver with a byte pitch. Measure then scans every pixel, padding included, and records how
 * far changed pixels reach and how many are white.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/overlay_line.h"

namespace {

constexpr std::uint32_t kPicture = 0x00336699;

// A picture with rows longer than its width, as a streaming texture's may be.
struct Picture {
    int width, height, pitchPixels;
    std::vector<std::uint32_t> pixels;
    // Each row is 7 pixels longer than the width, so a 795-wide picture has 802-pixel rows whose
    // last 7 pixels the line must leave alone.
    Picture(int w, int h) : width(w), height(h), pitchPixels(w + 7), pixels(std::size_t(pitchPixels) * h, kPicture) {}
    // The pitch goes in bytes, four per 32-bit pixel: 802 pixels become 3208 bytes.
    void Draw(const platform::OverlayLine& line) { line.DrawOver(pixels.data(), pitchPixels * 4, width, height); }
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * pitchPixels + x]; }
};

struct Covered {
    int right = 0, bottom = 0, white = 0;
};

Covered Measure(const Picture& p) {
    Covered c;
    // Scanning to pitchPixels rather than width means a write into the padding pushes right past
    // the width and fails the bounds checks.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.pitchPixels; ++x)
            if (p.At(x, y) != kPicture) {
                c.right = std::max(c.right, x + 1);
                c.bottom = std::max(c.bottom, y + 1);
                // Only the low 24 bits are compared, so the top byte does not decide whether a
                // pixel counts as white.
                c.white += (p.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
            }
    return c;
}

TEST(OverlayLine, DrawsItsTextOnABandInTheTopLeftCornerAndNothingElse) {
    platform::OverlayLine line;
    Picture empty(795, 580);
    empty.Draw(line);
    EXPECT_EQ(Measure(empty).right, 0) << "no text, no band";

    line.Set("ping 48 ms   rollback 12 frames/s (deepest 3)   delay 3");
    Picture shown(795, 580);
    shown.Draw(line);
    const Covered wide = Measure(shown);
    EXPECT_GT(wide.white, 100) << "the text is white";
    EXPECT_GT(wide.right, 200);
    EXPECT_LT(wide.right, 795);
    EXPECT_EQ(wide.bottom, 20) << "one line of text with its margins";
    // Every pixel inside the measured box must differ from the fill, so the band is solid and not
    // just the glyphs.
    for (int y = 0; y < wide.bottom; ++y)
        for (int x = 0; x < wide.right; ++x) EXPECT_NE(shown.At(x, y), kPicture) << x << ", " << y;

    // A shorter text takes a shorter band; an emptied line leaves the picture alone.
    line.Set("delay 3");
    Picture shorter(795, 580);
    shorter.Draw(line);
    EXPECT_LT(Measure(shorter).right, wide.right / 3);
    line.Set("");
    Picture cleared(795, 580);
    cleared.Draw(line);
    EXPECT_EQ(Measure(cleared).right, 0);
}

TEST(OverlayLine, StaysInsideAPictureSmallerThanItsBand) {
    platform::OverlayLine line;
    line.Set("ping 48 ms   rollback 12 frames/s");
    Picture tiny(30, 8);
    tiny.Draw(line);
    const Covered c = Measure(tiny);
    // A right edge of exactly 30 shows the band reaches the picture's edge but no padding pixel,
    // which starts at x 30.
    EXPECT_EQ(c.right, 30);
    EXPECT_EQ(c.bottom, 8);
}

}  // namespace
