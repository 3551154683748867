#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>

#include "platform/canvas.h"

namespace {

constexpr TColor kBackground = clBlack;

struct Box {
    int left, top, right, bottom;  // right and bottom exclusive; empty when left >= right
};

// The smallest box holding every pixel that is not the background.
Box inkBox(const TCanvas& c) {
    Box box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.Pixel(x, y) != kBackground) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

int count(const TCanvas& c, TColor color) {
    return int(std::count(c.Pixels(), c.Pixels() + c.Width() * c.Height(), color));
}

TCanvas blackCanvas(int w = 200, int h = 150) {
    TCanvas c(w, h);
    c.Brush.Color = kBackground;
    c.FillRect({0, 0, w, h});
    return c;
}

}  // namespace

TEST(Canvas, FillRectExcludesRightAndBottomEdge) {
    TCanvas c = blackCanvas();
    c.Brush.Color = clRed;
    c.FillRect({10, 20, 30, 45});
    const Box box = inkBox(c);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 45);
    EXPECT_EQ(count(c, clRed), 20 * 25);

    c.Brush.Color = clBlue;
    c.FillRect({30, 45, 10, 20});  // corners the wrong way round: an empty rectangle
    c.FillRect({50, 50, 50, 60});
    EXPECT_EQ(count(c, clBlue), 0);
}

TEST(Canvas, RectangleOutlinesWithThePenInsideTheBox) {
    for (int width : {1, 2, 4}) {
        TCanvas c = blackCanvas();
        c.Pen.Color = clYellow;
        c.Pen.Width = width;
        c.Brush.Color = clNavy;
        c.Rectangle(20, 30, 60, 50);
        const Box box = inkBox(c);
        EXPECT_EQ(box.left, 20);
        EXPECT_EQ(box.top, 30);
        EXPECT_EQ(box.right, 60);
        EXPECT_EQ(box.bottom, 50);
        EXPECT_EQ(count(c, clNavy), (40 - 2 * width) * (20 - 2 * width)) << "pen width " << width;
        EXPECT_EQ(count(c, clYellow), 40 * 20 - (40 - 2 * width) * (20 - 2 * width));
        EXPECT_EQ(c.Pixel(20 + width - 1, 40), clYellow);
        EXPECT_EQ(c.Pixel(20 + width, 40), clNavy);
        EXPECT_EQ(c.Pixel(59, 49), clYellow);
    }
}

// The brush inside an ellipse must be enclosed by the pen: a gap in the outline
// would show as a brush pixel touching the background.
TEST(Canvas, EllipseStaysInItsBoxWithAClosedOutline) {
    const struct {
        Box box;
        int pen;
    } cases[] = {
        {{10, 10, 110, 60}, 1}, {{10, 10, 40, 120}, 1}, {{30, 20, 37, 27}, 1}, {{5, 5, 185, 145}, 3},
        {{50, 40, 90, 70}, 8},  {{60, 60, 64, 63}, 1},  {{0, 0, 200, 150}, 2}, {{20, 30, 21, 90}, 1},
    };
    for (const auto& [b, pen] : cases) {
        TCanvas c = blackCanvas();
        c.Pen.Color = clLime;
        c.Pen.Width = pen;
        c.Brush.Color = clRed;
        c.Ellipse(b.left, b.top, b.right, b.bottom);
        const Box ink = inkBox(c);
        SCOPED_TRACE(testing::Message() << b.left << "," << b.top << "," << b.right << "," << b.bottom << " pen "
                                        << pen);
        // Inscribed: it touches all four sides of the box and never leaves it.
        EXPECT_EQ(ink.left, b.left);
        EXPECT_EQ(ink.top, b.top);
        EXPECT_EQ(ink.right, b.right);
        EXPECT_EQ(ink.bottom, b.bottom);
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) {
                if (c.Pixel(x, y) != clRed) continue;
                for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
                    ASSERT_NE(c.Pixel(nx, ny), kBackground) << "brush leaks at " << x << "," << y;
            }
        // Symmetric about both axes of the box.
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                ASSERT_EQ(c.Pixel(x, y), c.Pixel(b.left + b.right - 1 - x, y));
                ASSERT_EQ(c.Pixel(x, y), c.Pixel(x, b.top + b.bottom - 1 - y));
            }
    }
}

TEST(Canvas, EllipseRingIsAsWideAsThePen) {
    TCanvas c = blackCanvas();
    c.Pen.Color = clLime;
    c.Brush.Color = clRed;
    c.Pen.Width = 4;
    c.Ellipse(20, 20, 120, 100);
    // Along the middle row and column the ring is exactly the pen width.
    EXPECT_EQ(std::count(c.Pixels() + 60 * c.Width(), c.Pixels() + 61 * c.Width(), clLime), 8);
    int column = 0;
    for (int y = 0; y < c.Height(); ++y) column += c.Pixel(70, y) == clLime;
    EXPECT_EQ(column, 8);
    EXPECT_EQ(c.Pixel(70, 60), clRed);
}

TEST(Canvas, ThinLineStopsShortOfItsEndPoint) {
    TCanvas c = blackCanvas();
    c.Pen.Color = clWhite;
    c.MoveTo(10, 10);
    c.LineTo(50, 10);
    EXPECT_EQ(count(c, clWhite), 40);
    EXPECT_EQ(c.Pixel(10, 10), clWhite);
    EXPECT_EQ(c.Pixel(50, 10), kBackground);

    // A diagonal: one pixel per column, each step at most one row.
    c = blackCanvas();
    c.Pen.Color = clWhite;
    c.MoveTo(100, 100);
    c.LineTo(20, 70);
    EXPECT_EQ(count(c, clWhite), 80);
    int lastRow = 100;
    for (int x = 100; x > 20; --x) {
        int rows = 0, row = -1;
        for (int y = 0; y < c.Height(); ++y)
            if (c.Pixel(x, y) == clWhite) ++rows, row = y;
        ASSERT_EQ(rows, 1) << "column " << x;
        ASSERT_LE(std::abs(row - lastRow), 1);
        lastRow = row;
    }
    // LineTo moves the current point: the next line starts where this one ended.
    c = blackCanvas();
    c.Pen.Color = clWhite;
    c.MoveTo(5, 5);
    c.LineTo(5, 25);
    c.LineTo(25, 25);
    EXPECT_EQ(c.Pixel(5, 25), clWhite);
    EXPECT_EQ(count(c, clWhite), 40);
}

TEST(Canvas, WideLineIsAsThickAsItsPen) {
    for (int width : {2, 3, 4, 7}) {
        SCOPED_TRACE(testing::Message() << "pen width " << width);
        TCanvas c = blackCanvas();
        c.Pen.Color = clAqua;
        c.Pen.Width = width;
        c.MoveTo(30, 40);
        c.LineTo(150, 40);
        c.MoveTo(100, 60);
        c.LineTo(100, 140);
        int across = 0;
        for (int y = 0; y < 55; ++y) across += c.Pixel(90, y) == clAqua;
        EXPECT_EQ(across, width);
        across = 0;
        for (int x = 0; x < c.Width(); ++x) across += c.Pixel(x, 100) == clAqua;
        EXPECT_EQ(across, width);
        // The ends are rounded off, not extended by more than half the width.
        const Box ink = inkBox(c);
        EXPECT_GE(ink.left, 30 - (width + 1) / 2);
        EXPECT_LE(ink.bottom, 140 + (width + 1) / 2 + 1);
    }
}

// The game erases last frame's figures by drawing them again in black.
TEST(Canvas, DrawingAgainInBlackLeavesOnlyBlack) {
    const auto scene = [](TCanvas& c, bool black) {
        const auto color = [black](TColor col) { return black ? clBlack : col; };
        c.Pen.Width = 1;
        c.Pen.Color = color(clWhite);
        c.Brush.Color = color(clNavy);
        c.Rectangle(-20, 5, 60, 40);
        c.Pen.Width = 3;
        c.Brush.Color = color(clRed);
        c.Ellipse(40, 30, 133, 91);
        c.Ellipse(180, 120, 260, 190);
        for (int width : {1, 2, 4, 9}) {
            c.Pen.Width = width;
            c.Pen.Color = color(clLime);
            c.MoveTo(10 + width, 140);
            c.LineTo(190, 3 * width);
            c.LineTo(170 - width, 149);
        }
        c.Brush.Color = clBlack;
        c.Font.Color = color(clYellow);
        c.Font.Style = fsBold | fsItalic;
        c.Font.Height = 30;
        c.TextOut(5, 60, "Ready? 1Player Survived");
        c.Font.Style = fsItalic;
        c.Font.SetSize(12);
        c.TextOut(120, 130, "\x83\x7B\x83\x8B\x83\x67Wy");  // Shift-JIS, the default character set
    };
    TCanvas c = blackCanvas();
    scene(c, false);
    ASSERT_GT(count(c, clYellow), 100);
    ASSERT_GT(count(c, clLime), 100);
    scene(c, true);
    EXPECT_EQ(count(c, clBlack), c.Width() * c.Height());
}

TEST(Canvas, FiguresOutsideTheSurfaceAreClipped) {
    TCanvas c = blackCanvas(40, 30);
    c.Pen.Color = clWhite;
    c.Brush.Color = clRed;
    c.Rectangle(-10, -10, 5, 5);
    EXPECT_EQ(c.Pixel(0, 0), clRed);
    EXPECT_EQ(c.Pixel(4, 4), clWhite);
    EXPECT_EQ(c.Pixel(5, 5), kBackground);

    // Boxes and lines spanning the whole integer range draw only what is visible,
    // and quickly.
    c.Brush.Color = clBlue;
    c.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(count(c, clBlue), 40 * 30);
    c.Pen.Color = clWhite;
    c.Pen.Width = 1;
    c.MoveTo(INT_MIN, INT_MIN);
    c.LineTo(INT_MAX, INT_MAX);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(c.Pixel(i, i), clWhite);
    c.Pen.Width = 50;
    c.Pen.Color = clLime;
    c.MoveTo(INT_MAX, INT_MIN);
    c.LineTo(INT_MIN, INT_MAX);
    EXPECT_GT(count(c, clLime), 0);
    c.Brush.Color = clYellow;
    c.FillRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    EXPECT_EQ(count(c, clYellow), 40 * 30);

    // Entirely outside: nothing changes.
    c.Brush.Color = clBlack;
    c.FillRect({0, 0, 40, 30});
    c.Brush.Color = clRed;
    c.Pen.Width = 6;
    c.Rectangle(-50, -50, -1, 10);
    c.Ellipse(40, 0, 90, 30);
    c.MoveTo(-100, 35);
    c.LineTo(100, 40);
    c.Font.Height = 40;
    c.TextOut(INT_MAX - 10, INT_MAX - 10, "clipped");
    c.TextOut(-5000, 10, "clipped");
    EXPECT_EQ(count(c, clBlack), 40 * 30);
}

TEST(Canvas, TextCellIsOpaqueInTheBrushColour) {
    TCanvas c = blackCanvas(400, 100);
    c.Brush.Color = clNavy;
    c.Font.Color = clWhite;
    c.Font.Height = 20;
    c.TextOut(10, 30, "Mission Complete!!");
    const Box cell = inkBox(c);
    EXPECT_EQ(cell.left, 10);
    EXPECT_EQ(cell.top, 30);
    EXPECT_EQ(cell.bottom, 50) << "a positive height is the cell height";
    int glyphs = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x) {
            const TColor p = c.Pixel(x, y);
            ASSERT_TRUE(p == clNavy || p == clWhite) << x << "," << y;
            glyphs += p == clWhite;
        }
    EXPECT_GT(glyphs, 100);

    // A size in points is a character height; this face's cell is one em high.
    c = blackCanvas(400, 100);
    c.Brush.Color = clNavy;
    c.Font.SetSize(12);
    c.TextOut(0, 0, "Mission Complete!!");
    EXPECT_EQ(inkBox(c).bottom, 16);
}

TEST(Canvas, TextWidthIsProportionalAndStyled) {
    const auto draw = [](const char* text, TFontStyles style) {
        TCanvas c = blackCanvas(600, 60);
        c.Brush.Color = clNavy;
        c.Font.Color = clWhite;
        c.Font.Height = 30;
        c.Font.Style = style;
        c.TextOut(0, 0, text);
        return std::pair{inkBox(c).right, count(c, clWhite)};
    };
    EXPECT_LT(draw("iiii", 0).first, draw("WWWW", 0).first);
    const auto [plainWidth, plainInk] = draw("Both Died", 0);
    const auto [boldWidth, boldInk] = draw("Both Died", fsBold);
    EXPECT_GE(boldWidth, plainWidth);
    EXPECT_GT(boldInk, plainInk + plainInk / 10);
    EXPECT_NE(draw("Both Died", fsItalic).second, 0);
    // Kana and kanji come from the same face, each in a full-width cell.
    const auto [kanaWidth, kanaInk] = draw("\x83\x7B\x90\xED", 0);
    EXPECT_GE(kanaWidth, 2 * 25);
    EXPECT_GT(kanaInk, 50);
    EXPECT_EQ(draw("", 0).first, INT_MIN) << "an empty text draws nothing";
}

// The Shift-JIS character set reads Shift-JIS bytes, every other set UTF-8: the
// same characters in either encoding give the same pixels.
TEST(Canvas, ShiftJisCharsetDrawsTheCharactersItsBytesName) {
    const auto draw = [](const char* text, int charset) {
        TCanvas c = blackCanvas(300, 60);
        c.Font.Color = clWhite;
        c.Font.Height = 40;
        c.Font.Charset = charset;
        c.TextOut(0, 0, text);
        return c;
    };
    const auto samePixels = [](const TCanvas& a, const TCanvas& b) {
        return std::equal(a.Pixels(), a.Pixels() + a.Width() * a.Height(), b.Pixels());
    };
    struct Case {
        const char* shiftJis;
        const char* utf8;
    };
    const Case cases[] = {
        {"\x8B\x40\x90\xED", "\xE6\xA9\x9F\xE6\x88\xA6"},  // two kanji
        {"A\xB6\xDDz", "A\xEF\xBD\xB6\xEF\xBE\x9Dz"},      // half-width katakana between ASCII
        {"\x81\x60", "\xEF\xBD\x9E"},                      // the code page's full-width tilde
        {"\x8B", "\xEF\xBF\xBD"},                          // a lead byte at the end: one unknown character
        {"\x85\x40", "\xEF\xBF\xBD"},                      // an unassigned pair: one unknown character
        {"\x8B\x20", "\xEF\xBF\xBD "},                     // a lead byte without its trail, then the space
    };
    for (const Case& c : cases) {
        const TCanvas shiftJis = draw(c.shiftJis, SHIFTJIS_CHARSET);
        EXPECT_GT(count(shiftJis, clWhite), 0) << c.utf8;
        EXPECT_TRUE(samePixels(shiftJis, draw(c.utf8, ANSI_CHARSET))) << c.utf8;
    }
    EXPECT_FALSE(samePixels(draw("\x8B\x40", SHIFTJIS_CHARSET), draw("\x8B\x40", ANSI_CHARSET)));
}

TEST(Canvas, BitBltCopiesAClippedBlock) {
    TCanvas src = blackCanvas(20, 10), dst = blackCanvas(20, 10);
    for (int i = 0; i < 200; ++i) src.Pixels()[i] = TColor(i + 1);
    EXPECT_TRUE(BitBlt(&dst, 0, 0, 20, 10, &src, 0, 0, SRCCOPY));
    EXPECT_TRUE(std::equal(src.Pixels(), src.Pixels() + 200, dst.Pixels()));

    dst = blackCanvas(20, 10);
    EXPECT_TRUE(BitBlt(&dst, -3, 5, 100, 100, &src, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.Pixel(0, 5), src.Pixel(5, 1));
    EXPECT_EQ(dst.Pixel(14, 9), src.Pixel(19, 5));
    EXPECT_EQ(dst.Pixel(15, 9), kBackground) << "past the source's right edge";
    EXPECT_EQ(dst.Pixel(0, 4), kBackground);
    EXPECT_FALSE(BitBlt(&dst, 0, 0, 20, 10, &src, 0, 0, 0));

    // Within one canvas, overlapping: the block moves intact.
    TCanvas one(20, 10);
    BitBlt(&one, 0, 0, 20, 10, &src, 0, 0, SRCCOPY);
    BitBlt(&one, 1, 2, 15, 6, &one, 0, 0, SRCCOPY);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 15; ++x) ASSERT_EQ(one.Pixel(x + 1, y + 2), src.Pixel(x, y));
}

// Counts are padded with two spaces for each digit they lack, so a count that
// loses a digit must fill the same cell, or the black copy the erase pass
// writes would leave a sliver of the old count.
TEST(Canvas, TwoSpacesAreAsWideAsADigit) {
    const auto cellWidth = [](const char* text, int points, TFontStyles style) {
        TCanvas c(200, 40);
        c.Brush.Color = clBlack;
        c.FillRect({0, 0, 200, 40});
        c.Brush.Color = clRed;
        c.Font.Color = clRed;
        c.Font.Charset = ANSI_CHARSET;
        c.Font.SetSize(points);
        c.Font.Style = style;
        c.TextOut(0, 0, text);
        int width = 0;
        while (width < 200 && c.Pixel(width, 2) == clRed) ++width;
        return width;
    };
    for (int points : {9, 12, 20})
        for (TFontStyles style : {TFontStyles(0), fsBold, TFontStyles(fsBold | fsItalic)})
            EXPECT_EQ(cellWidth("1:   10", points, style), cellWidth("1:     9", points, style)) << points;
}

// Ellipses and wide lines are drawn from row spans kept per shape; a canvas that
// has drawn many shapes (more than it keeps) draws each exactly as a fresh one.
TEST(Canvas, ShapesFromKeptSpansMatchAFreshCanvas) {
    TCanvas worn = blackCanvas(120, 120);
    const auto draw = [](TCanvas& c, int n) {
        c.Pen.Color = clWhite;
        c.Brush.Color = clRed;
        c.Pen.Width = 1 + n % 4;
        const int size = 3 + n % 37, x = n % 29 - 5, y = (n * 7) % 31 - 5;
        if (n % 2)
            c.Ellipse(x, y, x + size, y + size / 2 + 1);
        else {
            c.MoveTo(x, y);
            c.LineTo(x + size, y + (n % 5) * 9 - 18);
        }
    };
    for (int round = 0; round < 2; ++round)
        for (int n = 0; n < 160; ++n) {
            TCanvas fresh = blackCanvas(120, 120);
            draw(fresh, n);
            worn.Brush.Color = kBackground;
            worn.FillRect({0, 0, 120, 120});
            draw(worn, n);
            ASSERT_TRUE(std::equal(fresh.Pixels(), fresh.Pixels() + 120 * 120, worn.Pixels())) << "shape " << n;
        }
}

// A slanted or bold face reaches past its last advance; the cell takes that in,
// so a text's last letter is whole: a trailing space adds no ink.
TEST(Canvas, SlantedAndBoldTextKeepsItsLastLetterWhole) {
    const auto ink = [](const char* text, TFontStyles style) {
        TCanvas c = blackCanvas(200, 40);
        c.Brush.Color = kBackground;
        c.Font.Color = clWhite;
        c.Font.Charset = ANSI_CHARSET;
        c.Font.SetSize(10);
        c.Font.Style = style;
        c.TextOut(5, 5, text);
        return count(c, clWhite);
    };
    for (TFontStyles style : {fsBold, fsItalic, TFontStyles(fsBold | fsItalic)})
        for (const char* text : {"560", "CafeJankey", "Survived"})
            EXPECT_EQ(ink(text, style), ink((std::string(text) + " ").c_str(), style)) << text << " style " << style;
}
