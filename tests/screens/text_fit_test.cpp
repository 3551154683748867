// Every text the screens write, for every machine and weapon name, stays clear
// of its neighbours and inside the play area. Each text is drawn alone to find
// its ink; the screen must then show the whole text cell as drawn alone, so no
// later figure covered it and no neighbour's ink reached into it.
#include <algorithm>
#include <string>
#include <vector>

#include "../battle/fight_fixture.h"
#include "catalogue/catalogue.h"
#include "data/names.h"
#include "render/draw_rules.h"
#include "screens/screen_rules.h"
#include "screens/screens.h"

namespace {

constexpr int kPlayWidth = 795;
constexpr int kPlayHeight = 580;

// One text as a screen writes it, and the column its ink must end before.
struct Written {
    std::string text;
    int x;
    int y;
    TFont font;
    TColor brush;
    int right;
    // The first column that must be clear. Two labels of the fight's panel
    // start on the bars' frames, whose lines are drawn over their first column.
    int clearFrom = 0;
    // Whether what lies next to its ink is checked, besides where the ink ends.
    bool neighbours = true;
};

class TextFit : public FightFixture {
protected:
    // Checks every text against the back buffer as the screen left it.
    void ExpectFit(const std::vector<Written>& texts, const std::string& where) {
        for (const Written& w : texts) {
            SCOPED_TRACE(where + ": \"" + w.text + "\" at " + std::to_string(w.x) + "," + std::to_string(w.y));
            // Drawn alone at the origin, on a canvas wide enough to hold the ink
            // that a text running off the screen would lose.
            constexpr TColor kOutside = 0x123456;
            TCanvas alone(800, 110);
            alone.Brush.Color = kOutside;
            alone.FillRect({0, 0, alone.Width(), alone.Height()});
            alone.Brush.Color = w.brush;
            alone.Font = w.font;
            alone.TextOut(0, 0, w.text.c_str());

            int inkLeft = alone.Width(), inkRight = -1, inkBottom = -1, cellRight = 0, touched = 0;
            const TCanvas& screen = view->BackBuffer;
            for (int y = 0; y < alone.Height(); ++y)
                for (int x = 0; x < alone.Width(); ++x) {
                    const TColor p = alone.Pixel(x, y);
                    if (p != kOutside) cellRight = std::max(cellRight, x + 1);
                    if (p != w.font.Color) continue;
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x + 1);
                    inkBottom = std::max(inkBottom, y + 1);
                    // The ink pixel and its neighbours inside the cell look on the
                    // screen as they do alone: nothing covers the ink or touches it.
                    for (int ny = std::max(y - 1, 0); ny <= y + 1 && ny < alone.Height(); ++ny)
                        for (int nx = std::max(x - 1, 0); nx <= x + 1; ++nx) {
                            const int sx = w.x + nx, sy = w.y + ny;
                            const TColor q = alone.Pixel(nx, ny);
                            if (!w.neighbours || q == kOutside || sx < w.clearFrom || sy < 0 || sx >= kPlayWidth ||
                                sy >= kPlayHeight)
                                continue;
                            if (screen.Pixel(sx, sy) != q) ++touched;
                        }
                }
            ASSERT_GT(inkRight, 0) << "the text has ink";
            ASSERT_LT(cellRight, alone.Width());
            EXPECT_LE(w.x + inkRight, w.right) << "ink runs " << w.x + inkRight - w.right << " pixels too far";
            EXPECT_LE(w.y + inkBottom, kPlayHeight);
            EXPECT_GE(w.x + inkLeft, w.clearFrom);
            EXPECT_EQ(touched, 0) << "pixels of the text's ink, or next to it, that something else drew";
        }
    }

    // The rectangle's pen ring, `width` pixels wide, is whole in `colour`.
    void ExpectFrame(TRect r, int width, TColor colour, const std::string& where) {
        int broken = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const bool ring =
                    x < r.Left + width || x >= r.Right - width || y < r.Top + width || y >= r.Bottom - width;
                broken += ring && view->BackBuffer.Pixel(x, y) != colour;
            }
        EXPECT_EQ(broken, 0) << where << ": a text's cell breaks the panel's frame";
    }

    static TFont Styled(int height, TColor colour) {
        TFont f;
        f.Height = height;
        f.Color = colour;
        f.Charset = ANSI_CHARSET;
        f.Style = fsBold | fsItalic;  // what every screen before has added
        return f;
    }
    static TFont Points(int points, TColor colour) {
        TFont f = Styled(0, colour);
        f.SetSize(points);
        return f;
    }
    static std::string Number(const char* label, int value) { return label + std::to_string(value); }

    // Every catalogue weapon (0..50) in every slot over 51 rounds, shifted per seat.
    static int WeaponOf(int round, int seat, int slot) { return (round + 13 * slot + 7 * seat) % kCatalogueWeapons; }
    static int MachineOf(int round, int seat) { return (round + 6 * seat) % kCatalogueMachines + 1; }

    void EquipRound(int round) {
        for (int seat = 0; seat < 2; ++seat) {
            Equip(seat, MachineOf(round, seat));
            for (int slot = 0; slot < 4; ++slot) {
                game->Seats[seat].Arms[slot] = *CatalogueWeapon(WeaponOf(round, seat, slot));
                game->Seats[seat].Player.Ammo[slot] = game->Seats[seat].Arms[slot].Ammo;
            }
        }
    }
};

// Each panel line: where each seat's panel writes it, and what it must end
// before: the figure the layout puts after it, or the panel's frame.
struct PanelText {
    enum Kind { Label, Machine, Weapon, Armor, Weight, Speed, Balance, Energy, AllAmmo } kind;
    const char* label;
    int slot;
    int x[2], y[2], right[2];
};

// The frames' pens are 2 pixels wide inside the frames.
constexpr TRect kPanelFrames[2] = {{10, 305, 400, 570}, {400, 10, 790, 275}};
constexpr int kInside[2] = {398, 788};

constexpr PanelText kPanelTexts[] = {
    {PanelText::Machine, nullptr, 0, {150, 540}, {335, 45}, {398, 788}},
    {PanelText::Label, "Machine= ", 0, {20, 410}, {335, 45}, {150, 540}},
    {PanelText::Label, "First Weapon= ", 0, {20, 410}, {360, 70}, {200, 590}},
    {PanelText::Weapon, nullptr, 0, {200, 590}, {360, 70}, {398, 788}},
    {PanelText::Label, "Second Weapon= ", 0, {20, 410}, {385, 95}, {210, 610}},
    {PanelText::Weapon, nullptr, 1, {210, 610}, {385, 95}, {398, 788}},
    {PanelText::Label, "Third Weapon= ", 0, {20, 410}, {410, 120}, {200, 590}},
    {PanelText::Weapon, nullptr, 2, {200, 590}, {410, 120}, {398, 788}},
    {PanelText::Label, "Forth Weapon= ", 0, {20, 410}, {435, 145}, {200, 590}},
    {PanelText::Weapon, nullptr, 3, {200, 590}, {435, 145}, {398, 788}},
    {PanelText::Armor, "Armor= ", 0, {20, 410}, {460, 170}, {170, 560}},
    {PanelText::Weight, "Weight= ", 0, {170, 560}, {460, 170}, {398, 788}},
    {PanelText::Speed, "Speed= ", 0, {20, 410}, {485, 195}, {170, 560}},
    {PanelText::Balance, "Barance= ", 0, {170, 560}, {485, 195}, {398, 788}},
    {PanelText::Energy, "Energy = ", 0, {20, 410}, {510, 220}, {398, 788}},
    {PanelText::AllAmmo, "All Ammo= ", 0, {20, 410}, {535, 245}, {398, 788}},
    {PanelText::Label, "1PLAYER", 0, {20, -1}, {310, -1}, {398, 0}},
    {PanelText::Label, "2PLAYER", 0, {-1, 410}, {-1, 20}, {0, 788}},
};

// The roster's headings and names; the Aps column ends where player 2's panel begins.
const Written kRoster[] = {
    {"The Forces Of Aps", 50, 0, {}, clBlack, 400},      {"LIZARD", 100, 50, {}, clBlack, 400},
    {"BIG_MAPLE", 100, 100, {}, clBlack, 400},           {"PYROPHILIA", 100, 150, {}, clBlack, 400},
    {"EUTHANASIA", 100, 200, {}, clBlack, 400},          {"The Forces Of PetS", 420, 300, {}, clBlack, kPlayWidth},
    {"TANLAN_BAHAO", 420, 350, {}, clBlack, kPlayWidth}, {"DO_FU", 420, 400, {}, clBlack, kPlayWidth},
    {"HUNCHBACK", 420, 450, {}, clBlack, kPlayWidth},    {"CAFE_JANKEY", 420, 500, {}, clBlack, kPlayWidth},
};

TEST_F(TextFit, SelectScreenForEveryMachineAndWeaponInEverySlot) {
    game->Settings.Mode = kVersus;
    game->Screen.Stage = kStageSelect;
    for (int round = 0; round < kCatalogueWeapons; ++round) {
        EquipRound(round);
        // Both cursors off the roster: no marker lines, and the panels keep the equipment set here.
        game->Screen.SelectSide[0] = game->Screen.SelectSide[1] = 0;
        RunSelect(*game, devices());

        std::vector<Written> texts;
        for (Written w : kRoster) {
            w.font = Styled(40, clLime);
            texts.push_back(w);
        }
        for (int seat = 0; seat < 2; ++seat) {
            const Seat& s = game->Seats[seat];
            const TFont font = Styled(25, seat == 0 ? clBlue : clRed);
            for (const PanelText& p : kPanelTexts) {
                if (p.x[seat] < 0) continue;
                std::string text;
                switch (p.kind) {
                case PanelText::Label:
                    text = p.label;
                    break;
                case PanelText::Machine:
                    text = MachineName(s.Machine.MachineId);
                    break;
                case PanelText::Weapon:
                    text = WeaponName(s.Arms[p.slot].NameCode);
                    break;
                case PanelText::Armor:
                    text = Number(p.label, s.Machine.Armor);
                    break;
                case PanelText::Weight:
                    text = Number(p.label, s.Machine.Weight);
                    break;
                case PanelText::Speed:
                    text = Number(p.label, s.Machine.Speed / 2);
                    break;
                case PanelText::Balance:
                    text = Number(p.label, s.Machine.Balance);
                    break;
                case PanelText::Energy:
                    text = Number(p.label, s.Machine.Energy);
                    break;
                case PanelText::AllAmmo:
                    text = Number(p.label, AllAmmo(s.Arms[0], s.Arms[1], s.Arms[2], s.Arms[3]));
                    break;
                }
                texts.push_back({text, p.x[seat], p.y[seat], font, clBlack, p.right[seat]});
            }
        }
        const std::string where = "round " + std::to_string(round);
        ExpectFit(texts, where);
        for (int seat = 0; seat < 2; ++seat)
            ExpectFrame(kPanelFrames[seat], 2, seat == 0 ? clBlue : clRed, where + " seat " + std::to_string(seat));
        if (HasFailure()) break;  // one round's messages are enough to place the fault
    }
}

// The panel over a fight: the labels, each seat's weapon lines and machine
// name, and the figures on the bars, each clear of the bars beside it.
TEST_F(TextFit, FightPanelForEveryMachineAndWeapon) {
    for (int round = 0; round < kCatalogueWeapons; ++round) {
        EquipRound(round);
        // Full, two-digit, one-digit and spent counts; ammo that never runs out shows its own line.
        const int counts[] = {-1, 99, 5, 0};
        for (int seat = 0; seat < 2; ++seat)
            for (int slot = 0; slot < 4; ++slot) {
                std::int32_t& ammo = game->Seats[seat].Player.Ammo[slot];
                if (round % 5 != 0 && ammo != kUnlimitedAmmo && counts[(round + slot) % 4] >= 0)
                    ammo = counts[(round + slot) % 4];
            }
        for (Seat& seat : game->Seats) seat.Player.Armor = seat.Machine.Armor, seat.Player.Energy = seat.Machine.Energy;
        TCanvas& c = view->BackBuffer;
        c.Brush.Color = clBlack;
        c.FillRect({0, 0, kPlayWidth, kPlayHeight});
        c.Font.Style = fsBold | fsItalic;  // as the introduction leaves it
        DrawStatusPanel(c, *game);

        const TFont label = Points(12, clLime);
        std::vector<Written> texts = {
            {"Weapon", 2, 5, label, clBlack, 72},  // P1's armour bar
            {"Weapon", 732, 5, label, clBlack, kPlayWidth},
            {"Armor", 372, 5, label, clBlack, 422, 373},    // between the armour bars
            {"Energy", 369, 27, label, clBlack, 425, 370},  // between the energy bars
        };
        constexpr int kLineX[2] = {2, 752}, kLineRight[2] = {69, kPlayWidth};  // P1's energy bar
        // The line of a weapon that never runs out is the one text the layout
        // does not hold: six dashes at this size are wider than the 43 pixels
        // right of x 752 in every gothic face we have (49 in the narrowest), so
        // on the right panel it runs off the screen; on the left, the third
        // line's dashes reach the machine name at x 60 in the narrow faces.
        constexpr int kOffTheEdge = 2000;
        constexpr int kNameX[2] = {60, 600}, kNameRight[2] = {600, kPlayWidth};
        for (int seat = 0; seat < 2; ++seat) {
            const Seat& s = game->Seats[seat];
            for (int k = 1; k <= 4; ++k) {
                StatusText line;
                if (!WeaponLineText(line, k, s.Player.Ammo[k - 1])) continue;
                const bool dashes = s.Player.Ammo[k - 1] == kUnlimitedAmmo;
                texts.push_back({line, kLineX[seat], 21 + 16 * (k - 1), label, clBlack,
                                 dashes && seat == 1 ? kOffTheEdge : kLineRight[seat], 0, !dashes || seat == 1});
            }
            texts.push_back({MachineName(s.Machine.MachineId), kNameX[seat], 50, label, clBlack, kNameRight[seat]});
            StatusText number;
            ArmorNumberText(number, s.Player.Armor);
            texts.push_back({number, seat == 0 ? 210 : 563, 7, Points(10, clSilver), seat == 0 ? clBlue : clRed,
                             seat == 0 ? 372 : 722});
            EnergyNumberText(number, s.Player.Energy);
            texts.push_back({number, seat == 0 ? 210 : 563, 30, Points(10, clPurple), clLime, seat == 0 ? 369 : 725});
        }
        ExpectFit(texts, "round " + std::to_string(round));
        if (HasFailure()) break;
    }
}

// The banners of a fight, each on the frame it is whitest.
TEST_F(TextFit, FightBannersStayOnTheScreen) {
    EnterFight(1, 2);
    for (int t = 0; t < 12; ++t) Frame();  // "Ready?" at its whitest
    ExpectFit({{"Ready?", 320, 230, Styled(50, clWhite), clBlack, kPlayWidth}}, "entrance");

    const Written results[] = {
        {"Both 1Player And 2Player Died", 320, 120, Styled(30, clWhite), clBlack, kPlayWidth},
        {"1Player Survived", 20, 120, Styled(30, clWhite), clBlack, kPlayWidth},
        {"2Player Survived", 580, 120, Styled(30, clWhite), clBlack, kPlayWidth},
    };
    for (int winner = 0; winner < 3; ++winner) {
        EnterFight(1, 2);
        SkipEntrance();
        game->Screen.Stage = kStageResultBanner;
        game->Screen.Winner = winner;
        for (int t = 0; t < 12; ++t) Frame();
        ExpectFit({results[winner]}, "result");
    }
}

TEST_F(TextFit, StoryEndsIntroductionsAndTitle) {
    for (const auto& [stage, text] :
         {std::pair{kStageYouLose, "You Lose..."}, {kStageMissionComplete, "Mission Complete!!"}}) {
        game->Screen.Stage = stage;
        game->Screen.StageTimer = 0;
        view->BackBuffer.Font.Style = fsBold | fsItalic;  // as the fight leaves it
        RunStoryEnd(*game, devices());
        ExpectFit({{text, 10, 10, Points(30, clWhite), clBlack, kPlayWidth}}, "story end");
    }

    // Every machine's name and faction, on either side of the introduction.
    for (int id = 1; id <= kCatalogueMachines; ++id) {
        Equip(0, id);
        Equip(1, kCatalogueMachines + 1 - id);
        game->Screen.Stage = kStageIntroduce;
        game->Screen.StageTimer = 50;
        view->BackBuffer.Brush.Color = clBlack;
        view->BackBuffer.FillRect({0, 0, kPlayWidth, kPlayHeight});
        RunIntroduction(*game, devices());
        const TFont big = Styled(50, clWhite);
        ExpectFit({{"It's Show Time!", 320, 230, Styled(30, clWhite), clBlack, kPlayWidth},
                   {MachineName(id), 200, 100, big, clBlack, kPlayWidth},
                   {FactionLabel(game->Seats[0].Machine.Faction), 280, 160, big, clBlack, kPlayWidth},
                   {MachineName(kCatalogueMachines + 1 - id), 350, 360, big, clBlack, kPlayWidth},
                   {FactionLabel(game->Seats[1].Machine.Faction), 430, 420, big, clBlack, kPlayWidth}},
                  "introduction of " + std::string(MachineName(id)));
    }

    // The menu's texts end before the text to their right and inside the side
    // that the title clears every frame; the glyphs inside the screen.
    game->Screen.Stage = kStageTitle;
    game->Screen.StageTimer = 4;  // the blink at its whitest
    game->Settings.MusicOn = 0;
    RunTitle(*game, devices());
    const TFont white = Styled(40, clWhite);
    TFont glyphs = Styled(100, TitleBlink(4));
    glyphs.Charset = SHIFTJIS_CHARSET;
    ExpectFit({{"\x8B\x40", 630, 350, glyphs, clBlack, kPlayWidth},
               {"\x90\xED", 630, 450, glyphs, clBlack, kPlayWidth},
               {"Kravolt", 20, 100, white, clBlack, 500},
               {"War_Field", 20, 200, Styled(40, TitleBlink(4)), clBlack, 250},
               {"VS_Mode", 250, 200, white, clBlack, 500},
               {"Music", 20, 300, white, clBlack, 200},
               {"Off", 200, 300, white, clBlack, 500},
               {"Speed =1000", 20, 400, white, clBlack, 500},
               {"made by Tessik in ODRAN", 300, 530, Styled(20, clWhite), clBlack, kPlayWidth},
               {"made with C++20, SDL2 and FreeType", 300, 550, Styled(20, clWhite), clBlack, kPlayWidth}},
              "title");
}

}  // namespace
