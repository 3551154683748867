// What the training room draws over the fight: where it may draw, what it
// shows, and that it leaves the game alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "catalogue/catalogue.h"
#include "data/names.h"
#include "training/training_draw.h"

namespace {

constexpr TColor kBackground = 0x123456;  // a colour the room never draws
constexpr TColor kOrange = RGBColor(255, 128, 0);
using Point = std::pair<int, int>;

// Two machines apart on a field the room draws over, each with its catalogue
// weapons and no shots.
struct Field {
    Field() {
        *game = NewGame();
        EquipSeat(game->Seats[0], 1);
        EquipSeat(game->Seats[1], 6);
        ResetFight(*game);
        game->Seats[0].Player.PosX = 200;
        game->Seats[0].Player.PosY = 300;
        game->Seats[1].Player.PosX = 600;
        game->Seats[1].Player.PosY = 400;
        canvas.Brush.Color = kBackground;
        canvas.FillRect(kScreenRect);
    }
    // Every pixel that is no longer the background.
    std::set<Point> Drawn() const {
        std::set<Point> drawn;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                if (canvas.Pixel(x, y) != kBackground) drawn.insert({x, y});
        return drawn;
    }
    std::unique_ptr<Game> game = std::make_unique<Game>();
    TCanvas canvas;
};

// The one-pixel ring just inside a box whose right and bottom edges are exclusive.
void AddOutline(std::set<Point>& points, int left, int top, int right, int bottom) {
    for (int x = left; x < right; ++x) points.insert({x, top}), points.insert({x, bottom - 1});
    for (int y = top; y < bottom; ++y) points.insert({left, y}), points.insert({right - 1, y});
}

// Where two sets of pixels differ, as the first few of each side's extras.
std::string Difference(const std::set<Point>& got, const std::set<Point>& want) {
    std::string out;
    auto extras = [&](const std::set<Point>& a, const std::set<Point>& b, const char* what) {
        int shown = 0;
        for (const Point& p : a)
            if (!b.count(p) && shown++ < 5)
                out += std::string(what) + std::to_string(p.first) + "," + std::to_string(p.second) + " ";
    };
    extras(got, want, "extra ");
    extras(want, got, "missing ");
    return out;
}

// A shot in flight at (x, y), at `step` of its programme.
Shot Flying(int x, int y, std::uint8_t launched, std::int32_t step) {
    Shot shot{};
    shot.PosX = x;
    shot.PosY = y;
    shot.Active = 1;
    shot.Visible = 1;
    shot.Launched = launched;
    shot.Step = step;
    return shot;
}

void AddBodies(std::set<Point>& points, const Seat& seat) {
    const PlayerState& p = seat.Player;
    const MachineData& m = seat.Machine;
    AddOutline(points, p.PosX - m.HitSize, p.PosY - m.HitSize, p.PosX + m.HitSize, p.PosY + m.HitSize);
    AddOutline(points, p.PosX - m.HalfWidth, p.PosY - m.HalfHeight, p.PosX + m.HalfWidth, p.PosY + m.HalfHeight);
}

TEST(TrainingBoxes, OutlineEachBodyAndEachArmedShotInOrangeAndNothingElse) {
    Field field;
    Seat& shooter = field.game->Seats[1];
    // A weapon of one straight row, 6 by 4 pixels each side: its first step
    // hurts, its second does not.
    ArmsData& arms = shooter.Arms[2];
    arms = ArmsData{};
    arms.Rows = 3;
    arms.Cols = 1;
    for (ArmsStep& step : arms.Steps[0]) step.HalfW = 6, step.HalfH = 4, step.MoveType = kStraight;
    arms.Steps[0][0].CanHit = 1;
    shooter.Shots[2].Grid[0][0] = Flying(400, 100, 1, 0);
    // Charging, and flying at the step that does not hurt: the hit rules pass both by.
    shooter.Shots[2].Grid[1][0] = Flying(450, 150, 0, 0);
    shooter.Shots[2].Grid[2][0] = Flying(500, 200, 1, 1);

    const Game before = *field.game;
    field.canvas.Brush.Color = clGreen;
    DrawHitboxes(field.canvas, *field.game, false);
    EXPECT_EQ(std::memcmp(&before, field.game.get(), sizeof(Game)), 0) << "drawing the boxes changed the game";
    EXPECT_EQ(field.canvas.Brush.Color, clGreen) << "the caller's brush is left as it was";

    std::set<Point> expected;
    for (const Seat& seat : field.game->Seats) AddBodies(expected, seat);
    AddOutline(expected, 394, 96, 406, 104);
    EXPECT_EQ(Difference(field.Drawn(), expected), "");
    for (const auto& [x, y] : expected) ASSERT_EQ(field.canvas.Pixel(x, y), kOrange) << x << "," << y;

    // The erase pass goes over the same outlines in black.
    DrawHitboxes(field.canvas, *field.game, true);
    EXPECT_EQ(Difference(field.Drawn(), expected), "");
    for (const auto& [x, y] : expected) ASSERT_EQ(field.canvas.Pixel(x, y), clBlack) << x << "," << y;
}

TEST(TrainingBoxes, AreCutAtTheScreensEdges) {
    Field field;
    field.game->Seats[0].Player.PosX = 1;  // where every fight starts player 1
    DrawHitboxes(field.canvas, *field.game, false);
    std::set<Point> expected;
    for (const Seat& seat : field.game->Seats) AddBodies(expected, seat);
    std::erase_if(expected, [](const Point& p) { return p.first < 0; });
    EXPECT_EQ(Difference(field.Drawn(), expected), "");
}

// The readout's area: the strip below the status panel's bars.
constexpr TRect kReadout = {175, 52, 595, 88};

bool Inside(const Point& p, const TRect& r) {
    return p.first >= r.Left && p.first < r.Right && p.second >= r.Top && p.second < r.Bottom;
}

TEST(TrainingReadout, ClearsItsAreaWholeAndShowsNothingBeforeTheFirstHit) {
    Field field;
    DrawHitReadout(field.canvas, *field.game);
    std::set<Point> area;
    for (int y = kReadout.Top; y < kReadout.Bottom; ++y)
        for (int x = kReadout.Left; x < kReadout.Right; ++x) area.insert({x, y});
    EXPECT_EQ(field.Drawn(), area);
    for (const auto& [x, y] : area) ASSERT_EQ(field.canvas.Pixel(x, y), clBlack);
}

// The first line as the readout writes it: the weapon in yellow, the figures in white.
TCanvas FirstLine(const char* weapon, const char* figures) {
    TCanvas c;
    c.Brush.Color = clBlack;
    c.FillRect(kReadout);
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Style = fsBold | fsItalic;
    c.Font.SetSize(10);
    c.Font.Color = clYellow;
    c.TextOut(180, 54, weapon);
    c.Font.Color = clWhite;
    c.TextOut(300, 54, figures);
    return c;
}

bool SameFirstLine(const TCanvas& a, const TCanvas& b) {
    for (int y = 52; y < 70; ++y)
        for (int x = kReadout.Left; x < kReadout.Right; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

TEST(TrainingReadout, NamesTheAttackersWeaponAndStaysInItsArea) {
    struct Case {
        const char* name;
        HitReadout hit;
        const char* weapon;  // null: the attacker's own
    };
    const Case cases[] = {
        {"player 1 hits the dummy", {2, 1, 30, 45, -8, 90, 3}, nullptr},
        {"the dummy hits player 1", {1, 3, 12, 20, 6, 12, 1}, nullptr},
        {"the machines collide", {2, 4, 0, 50, 7, 0, 1}, "Collision"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        field.game->Training.Readout = c.hit;
        field.canvas.Font.Style = 0;  // the readout sets its own font whatever the last text left
        DrawHitReadout(field.canvas, *field.game);

        for (const Point& p : field.Drawn()) ASSERT_TRUE(Inside(p, kReadout)) << p.first << "," << p.second;
        const Seat& attacker = field.game->Seats[2 - c.hit.Seat];
        const char* weapon = c.weapon ? c.weapon : WeaponName(attacker.Arms[c.hit.Weapon].NameCode);
        char figures[64];
        std::snprintf(figures, sizeof figures, "Damage %d  Stun %d  Knock %d", int(c.hit.Damage), int(c.hit.Stun),
                      int(c.hit.Knock));
        EXPECT_TRUE(SameFirstLine(field.canvas, FirstLine(weapon, figures))) << weapon;
    }
}

}  // namespace
