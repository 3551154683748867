#include <gtest/gtest.h>

#include <string>

#include "render/draw_rules.h"
#include "render_fixture.h"

namespace {

TEST(StatusTexts, WeaponLinesAndBarNumbers) {
    struct Case {
        std::int32_t value;
        const char* weapon2;  // null: no line
        const char* armor;
        const char* energy;
    };
    const Case cases[] = {
        {256, "2:------", "256", " 256"},
        {257, "2: 257", "257", " 257"},
        {150, "2: 150", "150", " 150"},
        {100, "2: 100", "100", " 100"},
        {99, "2:   99", " 99", " 99"},
        {10, "2:   10", " 10", " 10"},
        {9, "2:     9", "  9", "  9"},
        {5, "2:     5", "  5", "  5"},
        {0, "2:     0", "  0", "  0"},
        {-1, nullptr, "  -1", "  -1"},
        {-12, nullptr, "  -12", "  -12"},
        {-2147483647 - 1, nullptr, "  -2147483648", "  -2147483648"},
        {2147483647, "2: 2147483647", "2147483647", " 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        StatusText text;
        const bool shown = WeaponLineText(text, 2, c.value);
        EXPECT_EQ(shown, c.weapon2 != nullptr);
        if (shown) {
            EXPECT_STREQ(text, c.weapon2);
        }
        ArmorNumberText(text, c.value);
        EXPECT_STREQ(text, c.armor);
        EnergyNumberText(text, c.value);
        EXPECT_STREQ(text, c.energy);
    }
    StatusText text;
    ASSERT_TRUE(WeaponLineText(text, 4, 256));
    EXPECT_STREQ(text, "4:------");
}

TEST(StatusTexts, BarLengthIsASinglePrecisionQuotientTruncated) {
    struct Case {
        std::int32_t value, maximum, length;
    };
    const Case cases[] = {
        {450, 450, 300},
        {449, 450, 299},
        {1, 450, 0},
        {2, 450, 1},
        {0, 450, 0},
        {-12, 450, -8},
        {-450, 450, -300},
        {120, 240, 150},
        {239, 240, 298},
        {1, 3, 100},
        {2, 3, 200},
        // The rounded quotient lands just below a whole number: the product is not rounded up to it.
        {9, 450, 5},
        {-9, 450, -5},
        {2, 200, 2},
        {68, 240, 84},
        // Nothing equipped: no maximum, so no bar, whatever the value.
        {0, 0, 0},
        {5, 0, 0},
        {-5, 0, 0},
        // Far beyond any maximum the bar saturates instead of overflowing.
        {2147483647, 1, 2147483647},
        {-2147483647 - 1, 1, -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(BarLength(c.value, c.maximum), c.length) << c.value << " of " << c.maximum;
}

// The panel drawn from records set directly on the equipped seats.
class StatusPanel : public RenderFixture {
protected:
    // Whether the buffer shows `text` at (x, y) exactly as the panel's font draws it.
    bool ShowsText(int x, int y, const char* text, TColor font, TColor brush, int points) {
        TCanvas reference;
        reference.Font.Style = Canvas().Font.Style | fsBold;
        reference.Font.Charset = ANSI_CHARSET;
        reference.Font.SetSize(points);
        reference.Font.Color = font;
        reference.Brush.Color = brush;
        reference.FillRect(TRect{0, 0, 795, 580});
        reference.Brush.Color = clFuchsia;  // a cell colour the panel never uses, to find the cell
        reference.TextOut(x, y, text);
        bool any = false;
        for (int py = y; py < y + 40 && py < 580; ++py) {
            for (int px = x; px < 795; ++px) {
                TColor want = reference.Pixel(px, py);
                if (want == clFuchsia)
                    want = brush;
                else if (want == brush)
                    continue;  // outside the cell
                else
                    any = true;
                if (At(px, py) != want) return false;
            }
        }
        return any;
    }

    // Black across the line's cell, where nothing is written.
    bool Blank(int x, int y, int width) { return Count(clBlack, x, y, x + width, y + 14) == width * 14; }
};

TEST_F(StatusPanel, WeaponLinesLabelsAndNames) {
    game->Seats[0].Player.Ammo[0] = 256;
    game->Seats[0].Player.Ammo[1] = 100;
    game->Seats[0].Player.Ammo[2] = 9;
    game->Seats[0].Player.Ammo[3] = -3;
    game->Seats[1].Player.Ammo[0] = 99;
    game->Seats[1].Player.Ammo[3] = 0;
    DrawStatusPanel(Canvas(), *game);

    EXPECT_TRUE(ShowsText(2, 5, "Weapon", clLime, clBlack, 12));
    EXPECT_TRUE(ShowsText(732, 5, "Weapon", clLime, clBlack, 12));
    EXPECT_TRUE(ShowsText(2, 21, "1:------", clLime, clBlack, 12));
    EXPECT_TRUE(ShowsText(2, 37, "2: 100", clLime, clBlack, 12));
    EXPECT_TRUE(ShowsText(2, 53, "3:     9", clLime, clBlack, 12));
    EXPECT_TRUE(Blank(2, 69, 60)) << "a negative count writes no line";
    EXPECT_TRUE(ShowsText(752, 21, "1:   99", clLime, clBlack, 12));
    EXPECT_TRUE(ShowsText(752, 69, "4:     0", clLime, clBlack, 12));
    EXPECT_TRUE(ShowsText(60, 50, "Lizard", clLime, clBlack, 12));
    EXPECT_TRUE(ShowsText(600, 50, "BigMaple", clLime, clBlack, 12));
}

TEST_F(StatusPanel, BarNumbersOnTheirBars) {
    game->Seats[0].Machine.Armor = 450;
    game->Seats[0].Player.Armor = 150;
    game->Seats[0].Player.Energy = 5;
    game->Seats[1].Player.Armor = -12;
    game->Seats[1].Machine.Energy = 300;
    game->Seats[1].Player.Energy = 150;
    DrawStatusPanel(Canvas(), *game);
    EXPECT_TRUE(ShowsText(210, 7, "150", clSilver, clBlue, 10));
    EXPECT_TRUE(ShowsText(563, 7, "  -12", clSilver, clRed, 10));
    EXPECT_TRUE(ShowsText(210, 30, "  5", clPurple, clLime, 10));
    EXPECT_TRUE(ShowsText(563, 30, " 150", clPurple, clLime, 10));
}

// Row 15 runs through the armor bars, row 38 through the energy bars; the
// numbers sit near the middle, so the edges are read away from them.
TEST_F(StatusPanel, BarsGrowOutwardFromTheCentre) {
    struct Case {
        std::int32_t value, maximum;
        int length;  // pixels of colour next to the centre line
    };
    const Case cases[] = {{450, 450, 300}, {449, 450, 299}, {2, 450, 1},    {1, 450, 0},
                          {0, 450, 0},     {-12, 450, 0},   {225, 450, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.maximum));
        Clear(clBlack);
        for (int seat = 0; seat < 2; ++seat) {
            game->Seats[seat].Machine.Armor = c.maximum;
            game->Seats[seat].Player.Armor = c.value;
            game->Seats[seat].Machine.Energy = c.maximum;
            game->Seats[seat].Player.Energy = c.value;
        }
        DrawStatusPanel(Canvas(), *game);
        // From the first pixel of each fill at the centre, outward. P2's fills start
        // under the box's frame line, so the last pixel shown there is number L - 1.
        struct Bar {
            int origin, step, first, y;
            TColor colour;
        };
        for (const Bar& bar : {Bar{371, -1, 0, 15, clBlue}, Bar{422, 1, 1, 15, clRed}, Bar{368, -1, 0, 38, clLime},
                               Bar{425, 1, 1, 38, clLime}}) {
            SCOPED_TRACE("bar from " + std::to_string(bar.origin));
            for (int i = bar.first; i < bar.first + 299; ++i) {
                const int x = bar.origin + bar.step * i;
                if ((x >= 200 && x < 260) || (x >= 555 && x < 615)) continue;  // the numbers
                ASSERT_EQ(At(x, bar.y), i < c.length ? bar.colour : clBlack) << "pixel " << i << " from the centre";
            }
        }
        // The frames are white.
        for (const int x : {72, 372, 422, 722}) EXPECT_EQ(At(x, 15), clWhite) << x;
        for (const int x : {69, 369, 425, 725}) EXPECT_EQ(At(x, 38), clWhite) << x;
        EXPECT_EQ(At(150, 5), clWhite);
        EXPECT_EQ(At(150, 25), clWhite);
        EXPECT_EQ(At(500, 28), clWhite);
        EXPECT_EQ(At(500, 48), clWhite);
    }
}

TEST_F(StatusPanel, AnUnequippedSeatShowsEmptyBars) {
    StartAfresh();  // nothing equipped: every maximum is 0
    Clear(clBlack);
    DrawStatusPanel(Canvas(), *game);
    EXPECT_EQ(At(300, 15), clBlack);
    EXPECT_EQ(At(500, 15), clBlack);
    EXPECT_EQ(At(300, 38), clBlack);
    EXPECT_EQ(At(500, 38), clBlack);
}

TEST_F(StatusPanel, HideDataBlacksOutTheTextsButNotTheBarsAndNames) {
    game->Seats[0].Player.Ammo[1] = 100;
    game->Seats[1].Player.Ammo[2] = 256;
    DrawStatusPanel(Canvas(), *game);
    TCanvas before;
    BitBlt(&before, 0, 0, before.Width(), before.Height(), &Canvas(), 0, 0, SRCCOPY);
    EraseStatusPanel(Canvas(), *game);

    // Lime is left only in the energy bars and the two names.
    const TRect kept[] = {{69, 28, 369, 49}, {425, 28, 726, 49}, {60, 50, 140, 67}, {600, 50, 700, 67}};
    for (int y = 0; y < 580; ++y) {
        for (int x = 0; x < 795; ++x) {
            if (At(x, y) != clLime) continue;
            bool inside = false;
            for (const TRect& r : kept) inside = inside || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
            ASSERT_TRUE(inside) << "lime left at " << x << ", " << y;
        }
    }
    // Bar insides and names keep every pixel; the "Armor" and "Energy" labels reach into P2's bars,
    // and P1's third line of dashes, slanted, into the first columns of its name (drawn again after it).
    const TRect untouched[] = {{73, 6, 371, 25},   {425, 6, 722, 25}, {70, 29, 368, 48},
                               {440, 29, 725, 48}, {66, 50, 140, 67}, {600, 50, 700, 67}};
    for (const TRect& r : untouched)
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) ASSERT_EQ(At(x, y), before.Pixel(x, y)) << x << ", " << y;
}

}  // namespace
