/*
 * Checks DrawMachineName and DrawWeaponName against a reference canvas that has the expected text
 * written straight on with the same font, so extra, missing or misplaced ink fails the case. Ids
 * outside the tables must leave the canvas all navy, and every id inside them must draw something.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/canvas.h"
#include "render/draw.h"

namespace {

// The name tables against the same text written straight onto a canvas with
// the same font: right names and nothing for ids outside the tables.
class NameTables : public ::testing::Test {
protected:
    // Cases call this again, so each one starts from a whole 795 by 580 navy canvas with the bold
    // yellow font at height 25.
    void SetUp() override {
        TCanvas& c = canvas;
        c.Brush.Color = clNavy;
        c.Font.Color = clYellow;
        c.Font.Height = 25;
        c.Font.Style = fsBold;
        c.FillRect(TRect{0, 0, 795, 580});
    }

    // Whether the canvas now shows exactly `expected` at (x, y) on navy, or
    // only navy when `expected` is null.
    bool Shows(const char* expected, int x, int y) const {
        TCanvas reference;
        reference.Brush.Color = clNavy;
        reference.FillRect(TRect{0, 0, 795, 580});
        // The font is copied after the fill, so a match also shows that the drawing call wrote
        // with the font it was given.
        reference.Font = canvas.Font;
        if (expected) reference.TextOut(x, y, expected);
        const TCanvas& c = canvas;
        // Every pixel is compared, so even one stray pixel outside the expected text fails.
        for (int i = 0; i < c.Width() * c.Height(); ++i)
            if (c.Pixels()[i] != reference.Pixels()[i]) return false;
        return true;
    }

    TCanvas canvas{795, 580};
};

TEST_F(NameTables, MachineNamesByCatalogueId) {
    struct Case {
        int id;
        const char* name;
    };
    // Ids 0, -1, 14 and 1000 probe both sides of the 1 to 13 range and far beyond it.
    const Case cases[] = {{1, "Lizard"},   {4, "EUTHANASIA"}, {6, "Do-Fu"},  {9, "BY2_LIZARD"}, {10, "Silver_Head"},
                          {13, "FireDog"}, {0, nullptr},      {-1, nullptr}, {14, nullptr},     {1000, nullptr}};
    for (const Case& c : cases) {
        SetUp();
        DrawMachineName(canvas, 60, 50, c.id);
        EXPECT_TRUE(Shows(c.name, 60, 50)) << "id " << c.id;
    }
}

TEST_F(NameTables, WeaponNamesByNameCode) {
    struct Case {
        int code;
        const char* name;
    };
    // Codes 0, 30 and -5 lie on each side of the 1 to 29 range.
    const Case cases[] = {{1, "Rifle"},  {9, "SpreadBazooka"},  {13, "FireMosquito"},
                          {20, "Lazer"}, {28, "PineappleBomb"}, {29, "MiddleRipper"},
                          {0, nullptr},  {30, nullptr},         {-5, nullptr}};
    for (const Case& c : cases) {
        SetUp();
        DrawWeaponName(canvas, 300, 400, c.code);
        EXPECT_TRUE(Shows(c.name, 300, 400)) << "code " << c.code;
    }
}

TEST_F(NameTables, EveryIdInTheTablesWritesSomething) {
    const TColor navy = clNavy;
    // Passes on any non-navy pixel; which text was drawn is not checked here.
    auto inked = [&] {
        const TCanvas& c = canvas;
        for (int i = 0; i < c.Width() * c.Height(); ++i)
            if (c.Pixels()[i] != navy) return true;
        return false;
    };
    for (int id = 1; id <= 13; ++id) {
        SetUp();
        DrawMachineName(canvas, 10, 10, id);
        EXPECT_TRUE(inked()) << "machine " << id;
    }
    for (int code = 1; code <= 29; ++code) {
        SetUp();
        DrawWeaponName(canvas, 10, 10, code);
        EXPECT_TRUE(inked()) << "weapon " << code;
    }
}

}  // namespace
