// How shots move, the box they hurt with, and what a hit does to the target.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "battle/shot_flight.h"
#include "battle_records.h"
#include "effect_log.h"
#include "platform/system.h"

namespace {

// Passed as the column argument of ArmsMove and ShotBox, so row 1 of Steps is the column's row in
// every case below, while the shots themselves are put on row 2 to tell the two rows apart.
constexpr std::int32_t kColumn = 1;  // the grid column j of the shots below

// Builds an active, visible, launched shot at (x, y) with no far corner; Row, Step and Tick stay
// zero from the value initialisation.
Shot Flying(std::int32_t x, std::int32_t y, std::int32_t dir) {
    Shot s{};
    s.PosX = x;
    s.PosY = y;
    s.PosX2 = -1;
    s.PosY2 = -1;
    s.Dir = dir;
    s.Active = s.Visible = s.Launched = 1;
    return s;
}

// One row of the movement table: a MoveType and Attach applied to both rows, the shot's Dir and
// the owner's Facing, and where the shot and its far corner should stand after one ArmsMove; -1 in
// toX2 or toY2 means the far corner is left alone.
struct MoveCase {
    const char* name;
    std::int32_t moveType, attach, dir, facing;
    std::int32_t x, y;  // the shot starts here, with PosX2, PosY2 at -1
    std::int32_t toX, toY, toX2, toY2;
};

// Owner at (200, 300), target at (500, 300) with HitSize 18. The column's row 1
// steps 24, 3 with a 6 x 5 half size from muzzle (31, -9); the shot's own row 2
// steps 10, -2 with 7 x 4 from muzzle (32, -8).
const MoveCase kMoveCases[] = {
    {"straight right", kStraight, kBall, 1, 1, 300, 250, 324, 253, -1, -1},
    {"straight left", kStraight, kBall, 0, 1, 300, 250, 276, 253, -1, -1},
    {"tethered left", kTethered, kBar, 0, 1, 300, 250, 276, 253, -1, -1},
    {"own row right", kRowStraight, kBall, 1, 1, 300, 250, 310, 248, -1, -1},
    {"own row left", kRowStraight, kBall, 0, 1, 300, 250, 290, 248, -1, -1},
    {"homing, far above", kHoming, kBall, 1, 1, 300, 250, 324, 253, -1, -1},
    {"homing, just above", kHoming, kBall, 1, 1, 300, 281, 324, 284, -1, -1},
    {"homing, level at the top", kHoming, kBall, 1, 1, 300, 282, 324, 282, -1, -1},
    {"homing, level at the bottom", kHoming, kBall, 1, 1, 300, 318, 324, 318, -1, -1},
    {"homing, just below", kHoming, kBall, 1, 1, 300, 319, 324, 316, -1, -1},
    {"homing left, far below", kHoming, kBall, 0, 1, 300, 400, 276, 397, -1, -1},
    {"carried bar, facing right", kCarried, kBar, 0, 1, 300, 250, 231, 291, 255, 294},
    {"carried bar, facing left", kCarried, kBar, 1, 0, 300, 250, 169, 291, 145, 294},
    {"carried ball, facing right", kCarried, kBall, 0, 1, 300, 250, 225, 286, 237, 296},
    {"carried ball, facing left", kCarried, kBall, 1, 0, 300, 250, 175, 286, 163, 296},
    {"carried box stays put", kCarried, kBox, 1, 1, 300, 250, 300, 250, -1, -1},
    {"own row carried bar, facing right", kCarriedRow, kBar, 1, 1, 300, 250, 232, 292, 242, 290},
    {"own row carried ball, facing left", kCarriedRow, kBall, 1, 0, 300, 250, 175, 288, 161, 296},
    {"unknown movement", 8, kBall, 1, 1, 300, 250, 300, 250, -1, -1},
};

// Gives rows 1 and 2 the same MoveType and Attach but different steps and half sizes, so the
// expected position shows which row steered the shot: row 1 keeps StraightStep's horizontal speed
// with SpeedY 3, and row 2 steps 10, -2.
ArmsData MoveWeapon(std::int32_t moveType, std::int32_t attach) {
    ArmsData a = TestWeapon(kFireSingle, 1, 3);
    a.Steps[1][0] = StraightStep(10);
    a.Steps[1][0].SpeedY = 3;
    a.Steps[2][0] = StraightStep(10);
    a.Steps[2][0].SpeedX = 10;
    a.Steps[2][0].SpeedY = -2;
    a.Steps[2][0].HalfW = 7;
    a.Steps[2][0].HalfH = 4;
    // Both rows get the movement, so a case never depends on which of the two rows the code reads
    // for the type.
    for (int r : {1, 2}) {
        a.Steps[r][0].MoveType = moveType;
        a.Steps[r][0].Attach = attach;
    }
    return a;
}

TEST(ShotFlight, EachMovementTypeMovesTheShot) {
    // Seed for the random draws; it is passed by reference and carries over from case to case.
    std::uint32_t random = 1;
    const MachineData targetMachine = TestMachine();
    const PlayerState target = Standing(500, 300);
    for (const MoveCase& c : kMoveCases) {
        const ArmsData arms = MoveWeapon(c.moveType, c.attach);
        PlayerState owner = Standing(200, 300);
        owner.Facing = c.facing;
        // The shot flies row 2 under column 1, e.g. "straight right" moves along row 1 from 300,
        // 250 to 324, 253, while "own row right" moves along row 2 to 310, 248.
        Shot shot = Flying(c.x, c.y, c.dir);
        shot.Row = 2;
        // Homing follows the target's vertical span 282..318 (300 plus or minus HitSize 18): from
        // y 281 it steps down 3 to 284, from 319 up to 316, and from 282 or 318 it keeps its
        // height.
        ArmsMove(shot, arms, owner, target, targetMachine, kColumn, random);
        // For carried shots Facing, not Dir, picks the side: the bar facing right starts at the
        // owner's 200 + 31, 300 - 9 = 231, 291 and its far corner lies one step of 24, 3 further,
        // at 255, 294.
        EXPECT_EQ(shot.PosX, c.toX) << c.name;
        EXPECT_EQ(shot.PosY, c.toY) << c.name;
        EXPECT_EQ(shot.PosX2, c.toX2) << c.name;
        EXPECT_EQ(shot.PosY2, c.toY2) << c.name;
        // No movement type, the unknown one included, ends the shot in a single move.
        EXPECT_EQ(shot.Active, 1) << c.name;

        // An inactive shot must keep its place whatever its movement type.
        Shot idle = Flying(c.x, c.y, c.dir);
        idle.Active = 0;
        ArmsMove(idle, arms, owner, target, targetMachine, kColumn, random);
        EXPECT_EQ(idle.PosX, c.x) << c.name << " (inactive)";
        EXPECT_EQ(idle.PosY, c.y) << c.name << " (inactive)";
    }
}

// Only kHit on the owner ends a carried shot; kRecoil and kLunge, which the owner takes while
// firing, leave it flying.
TEST(ShotFlight, AnAttachedShotEndsWhenItsOwnerIsHit) {
    std::uint32_t random = 1;
    for (std::int32_t moveType : {kCarried, kCarriedRow}) {
        for (std::uint8_t condition : {kHit, kRecoil, kLunge}) {
            const ArmsData arms = MoveWeapon(moveType, kBar);
            PlayerState owner = Standing(200, 300);
            owner.Condition = condition;
            Shot shot = Flying(300, 250, 1);
            shot.Row = 2;
            shot.Step = 0;
            // Tick 3 and Row 2 are nonzero so that an ending visibly resets them to 0, unlike the
            // boomerang catch below, which leaves them.
            shot.Tick = 3;
            ArmsMove(shot, arms, owner, Standing(500, 300), TestMachine(), kColumn, random);
            const bool ends = condition == kHit;
            const std::string where =
                "MoveType " + std::to_string(moveType) + " Condition " + std::to_string(condition);
            // On kHit all three flags drop together, so the shot is neither drawn nor able to hit
            // afterwards.
            EXPECT_EQ(shot.Active, ends ? 0 : 1) << where;
            EXPECT_EQ(shot.Visible, ends ? 0 : 1) << where;
            EXPECT_EQ(shot.Launched, ends ? 0 : 1) << where;
            EXPECT_EQ(shot.Tick, ends ? 0 : 3) << where;
            EXPECT_EQ(shot.Row, ends ? 0 : 2) << where;
        }
    }
}

TEST(ShotFlight, AStrikeLandsAtTheTargetOnAFreshRandomRowEachFrame) {
    ArmsData arms = TestWeapon(kFireSingle, 1, 2);
    // RandomRows 5 lets each frame draw a row in 0..4.
    arms.RandomRows = 5;
    // Each row strikes at its own offset from the target, 10 * (r + 1) across and r - 2 down, so
    // the landing point tells which row was drawn: row 3 with Dir 1 lands at 540, 321.
    for (std::int32_t r = 0; r < kArmsRows; ++r) {
        arms.Steps[r][0].MoveType = kStrike;
        arms.Steps[r][0].SpeedX = 10 * (r + 1);
        arms.Steps[r][0].SpeedY = r - 2;
    }
    const PlayerState owner = Standing(200, 300);
    const PlayerState target = Standing(500, 320);
    std::uint32_t random = 1;
    for (std::int32_t dir : {1, 0}) {
        std::set<std::int32_t> rows;
        // The shot starts at 0, 0 to show that a strike ignores where it was and lands relative to
        // the target.
        Shot shot = Flying(0, 0, dir);
        for (int frame = 0; frame < 40; ++frame) {
            ArmsMove(shot, arms, owner, target, TestMachine(), kColumn, random);
            ASSERT_GE(shot.Row, 0);
            ASSERT_LT(shot.Row, 5);
            const std::int32_t dx = 10 * (shot.Row + 1);
            // Dir 1 puts the strike past the target's right side and Dir 0 on its left, both by
            // the same row offset.
            EXPECT_EQ(shot.PosX, dir == 1 ? 500 + dx : 500 - dx) << "row " << shot.Row;
            EXPECT_EQ(shot.PosY, 320 + shot.Row - 2) << "row " << shot.Row;
            rows.insert(shot.Row);
        }
        // With seed 1 the draws are fixed, so forty frames must reach at least two different rows
        // in each direction.
        EXPECT_GT(rows.size(), 1u) << "dir " << dir;
    }

    // Without random rows it strikes along row 0, and draws no number: the
    // source stands where it was for the next weapon that does.
    for (std::int32_t randomRows : {0, -3}) {
        // Zero and negative RandomRows both count as no random rows.
        arms.RandomRows = randomRows;
        Shot shot = Flying(0, 0, 1);
        // Row 3 is preset to show that the strike resets the row to 0 rather than keeping it.
        shot.Row = 3;
        const std::uint32_t before = random;
        ArmsMove(shot, arms, owner, target, TestMachine(), kColumn, random);
        EXPECT_EQ(random, before) << "RandomRows " << randomRows;
        EXPECT_EQ(shot.Row, 0) << "RandomRows " << randomRows;
        // Row 0 lands at 500 + 10 = 510 and 320 - 2 = 318.
        EXPECT_EQ(shot.PosX, 510) << "RandomRows " << randomRows;
        EXPECT_EQ(shot.PosY, 318) << "RandomRows " << randomRows;
    }
}

TEST(ShotFlight, ABoomerangFliesBackAndIsCaughtByItsOwnersSquare) {
    struct Case {
        std::int32_t x, y, toX, toY;
        bool caught;
    };
    // Owner at (200, 300): its catching square spans 180..220 by 280..320; the
    // boomerang steps 8, 8 and has a 4 x 4 half size.
    const Case cases[] = {
        {300, 300, 292, 300, false}, {100, 250, 108, 258, false}, {215, 200, 215, 208, false},
        {180, 200, 180, 208, false}, {179, 200, 187, 208, false}, {232, 300, 224, 300, false},
        {231, 300, 223, 300, true},  {200, 330, 200, 322, true},  {200, 333, 200, 325, false},
        {205, 295, 205, 295, true},
    };
    // Only the column's row is set up; the boomerang reads its speed and half size from there even
    // though the shot sits on row 3.
    ArmsData arms = TestWeapon(kFireSingle, 1, 2);
    arms.Steps[kColumn][0].MoveType = kReturn;
    arms.Steps[kColumn][0].SpeedX = 8;
    arms.Steps[kColumn][0].SpeedY = 8;
    arms.Steps[kColumn][0].HalfW = 4;
    arms.Steps[kColumn][0].HalfH = 4;
    const PlayerState owner = Standing(200, 300);
    std::uint32_t random = 1;
    for (const Case& c : cases) {
        for (std::int32_t dir : {0, 1}) {
            // Both Dir values expect the same result: the boomerang steps 8 toward its owner on
            // each axis outside the square's span, e.g. x 179 moves to 187, while x 180 and 215
            // stay put.
            Shot shot = Flying(c.x, c.y, dir);
            shot.Row = 3;  // a row of no strike: the column's row still steers it
            shot.Tick = 4;
            ArmsMove(shot, arms, owner, Standing(500, 300), TestMachine(), kColumn, random);
            const std::string where =
                "from " + std::to_string(c.x) + "," + std::to_string(c.y) + " dir " + std::to_string(dir);
            EXPECT_EQ(shot.PosX, c.toX) << where;
            EXPECT_EQ(shot.PosY, c.toY) << where;
            // The catch is checked after the step and needs real overlap: from 231 it lands on
            // 223, box 219..227 reaching into 180..220, but from 232 it lands on 224, whose box
            // 220..228 only touches the edge.
            EXPECT_EQ(shot.Active, c.caught ? 0 : 1) << where;
            EXPECT_EQ(shot.Visible, c.caught ? 0 : 1) << where;
            EXPECT_EQ(shot.Launched, c.caught ? 0 : 1) << where;
            // A catch leaves the row and the tick for the next launch to set.
            EXPECT_EQ(shot.Row, 3) << where;
            EXPECT_EQ(shot.Tick, 4) << where;
        }
    }
}

// ShotBox is given no target, so the height of an attached shot's box comes from the owner's y and
// the machine data alone.
TEST(ShotFlight, TheShotBoxFollowsTheShotsRowOrReachesOverTheTarget) {
    struct Case {
        const char* name;
        std::int32_t columnMove, ownMove, facing;
        Box box;
    };
    // Shot at (300, 250) with far corner (340, 999); column row 1 is 6 x 5, own
    // row 2 is 7 x 4; owner at y 300 and target HitSize 18 give an attached
    // shot y 272..328.
    const Case cases[] = {
        {"straight", kStraight, kStraight, 1, {294, 245, 306, 255}},
        {"own row picked for a strike", kStraight, kStrike, 1, {293, 246, 307, 254}},
        {"own row picked for a straight flight", kStraight, kRowStraight, 1, {293, 246, 307, 254}},
        {"carried, facing right", kStraight, kCarried, 1, {300, 272, 340, 328}},
        {"carried, facing left", kStraight, kCarried, 0, {340, 272, 300, 328}},
        {"carried along its own row", kCarriedRow, kStraight, 1, {300, 272, 340, 328}},
        {"column carried, own row not", kCarried, kStraight, 1, {294, 245, 306, 255}},
        {"own row carried along a row, column not", kStraight, kCarriedRow, 1, {294, 245, 306, 255}},
    };
    for (const Case& c : cases) {
        // Every case starts from straight ball rows and then changes only the two MoveTypes, so
        // each difference in the box comes from those alone.
        ArmsData arms = MoveWeapon(kStraight, kBall);
        arms.Steps[1][0].MoveType = c.columnMove;
        arms.Steps[2][0].MoveType = c.ownMove;
        PlayerState owner = Standing(200, 300);
        owner.Facing = c.facing;
        // Far corner 340, 999: a plain shot ignores it, while an attached one spans x from PosX to
        // PosX2 and ignores PosY2.
        Shot shot = Flying(300, 250, 1);
        shot.PosX2 = 340;
        shot.PosY2 = 999;
        shot.Row = 2;
        // A plain box is the centre plus or minus the column row's half size, 294..306 by
        // 245..255, unless the shot's own row is a strike or row-straight flight, which uses 7 x 4
        // for 293..307 by 246..254.
        const Box b = ShotBox(shot, arms, owner, TestMachine(), kColumn);
        // Facing left swaps the attached box's sides, giving Left 340 and Right 300.
        EXPECT_EQ(b.Left, c.box.Left) << c.name;
        EXPECT_EQ(b.Top, c.box.Top) << c.name;
        EXPECT_EQ(b.Right, c.box.Right) << c.name;
        EXPECT_EQ(b.Bottom, c.box.Bottom) << c.name;
    }
}

// Each test rebuilds the same hit scene through Reset, then mutates one part of it before calling
// Hit.
class ShotHits : public EffectLog {
protected:
    // A straight shot of column 0 and row 0 (6 x 5, damage 20, knock 4, stun 30)
    // level with a target at (500, 300) of HitSize 18, just inside its left edge.
    void SetUp() override {
        EffectLog::SetUp();
        // Reset runs after the log's own set up, which supplies the recorder that Hit passes on.
        Reset();
    }
    void Reset() {
        arms = TestWeapon(kFireSingle, 1, 1);
        owner = Standing(400, 300);
        target = Standing(500, 300);
        // RecoverTime 10 makes the stun visible as an addition: one hit of stun 30 leaves 40.
        target.RecoverTime = 10;
        // The 6 x 5 box at 477 spans 471..483 and the target 482..518, an overlap of one pixel.
        shot = Flying(477, 300, 1);
        column = 0;
    }
    void Hit() { ArmsHit(shot, arms, owner, target, TestMachine(), column, recorder); }

    ArmsData arms{};
    PlayerState owner{};
    PlayerState target{};
    Shot shot{};
    std::int32_t column = 0;
};

const std::vector<std::string> kHitSound{"Hit1.wav"};
const std::vector<std::string> kSilence{};

TEST_F(ShotHits, AHitStunsAndDamagesAndAnArmedShotHitsAgain) {
    struct Case {
        std::uint8_t hide, disarm;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        Reset();
        arms.HideOnHit = c.hide;
        arms.DisarmOnHit = c.disarm;
        const std::string where = "HideOnHit " + std::to_string(c.hide) + " DisarmOnHit " + std::to_string(c.disarm);
        // First hit: RecoverTime 10 + 30 = 40, KnockVelX 4, and Armor 500 - 20 = 480.
        Hit();
        EXPECT_EQ(Effects(), kHitSound) << where;
        EXPECT_EQ(target.Condition, kHit) << where;
        EXPECT_EQ(target.CanAct, 0) << where;
        EXPECT_EQ(target.RecoverTime, 40) << where;
        EXPECT_EQ(target.KnockVelX, 4) << where;
        EXPECT_EQ(target.Armor, 480) << where;
        // Neither flag ends the shot: HideOnHit only clears Visible, and DisarmOnHit only clears
        // Launched.
        EXPECT_EQ(shot.Active, 1) << where;
        EXPECT_EQ(shot.Visible, c.hide ? 0 : 1) << where;
        EXPECT_EQ(shot.Launched, c.disarm ? 0 : 1) << where;

        // A hidden but armed shot hits again, adding another 30 of stun and 20 of damage; a
        // disarmed one does nothing and plays no sound.
        Hit();
        EXPECT_EQ(Effects(), c.disarm ? kSilence : kHitSound) << where;
        EXPECT_EQ(target.RecoverTime, c.disarm ? 40 : 70) << where;
        EXPECT_EQ(target.Armor, c.disarm ? 480 : 460) << where;
    }
}

TEST_F(ShotHits, OnlyAnArmedHarmfulShotThatOverlapsHits) {
    struct Case {
        const char* name;
        // Each case mutates the fresh scene through a captureless lambda, so a plain function
        // pointer holds it.
        void (*setup)(Shot&, ArmsData&, PlayerState& owner);
        bool hits;
    };
    const Case cases[] = {
        {"overlapping", [](Shot&, ArmsData&, PlayerState&) {}, true},
        {"harmless step", [](Shot&, ArmsData& a, PlayerState&) { a.Steps[0][0].CanHit = 0; }, false},
        {"charging", [](Shot& s, ArmsData&, PlayerState&) { s.Launched = 0; }, false},
        {"inactive", [](Shot& s, ArmsData&, PlayerState&) { s.Active = 0; }, false},
        {"edge to edge on the left", [](Shot& s, ArmsData&, PlayerState&) { s.PosX = 476; }, false},
        {"edge to edge on the right", [](Shot& s, ArmsData&, PlayerState&) { s.PosX = 524; }, false},
        {"one pixel in on the right", [](Shot& s, ArmsData&, PlayerState&) { s.PosX = 523; }, true},
        {"edge to edge below", [](Shot& s, ArmsData&, PlayerState&) { s.PosY = 323; }, false},
        {"one pixel in below", [](Shot& s, ArmsData&, PlayerState&) { s.PosY = 322; }, true},
        {"carried bar",
         [](Shot& s, ArmsData& a, PlayerState&) {
             // Facing right, a carried bar spans PosX..PosX2 = 470..490, reaching into the
             // target's 482..518, and its height comes from the owner, not PosY.
             a.Steps[0][0].MoveType = kCarried;
             s.PosX = 470;
             s.PosX2 = 490;
             s.PosY = 9999;  // an attached shot reaches over the target's height
         },
         true},
        {"carried bar of negative length",
         [](Shot& s, ArmsData& a, PlayerState&) {
             // With PosX above PosX2 while facing right the span is empty and hits nothing.
             a.Steps[0][0].MoveType = kCarried;
             s.PosX = 490;
             s.PosX2 = 470;
         },
         false},
        {"carried bar of negative length, facing left",
         [](Shot& s, ArmsData& a, PlayerState& o) {
             a.Steps[0][0].MoveType = kCarried;
             // Facing left, 470 to 490 runs the wrong way and counts as empty too.
             o.Facing = 0;
             s.PosX = 470;
             s.PosX2 = 490;
         },
         false},
        {"carried bar, owner well above",
         [](Shot& s, ArmsData& a, PlayerState& o) {
             a.Steps[0][0].MoveType = kCarried;
             // The attached span reaches 28 up and down from the owner's y, so 254 + 28 = 282 just
             // touches the target's top edge.
             o.PosY = 254;  // reaches down to 282, the target's top edge
             s.PosX = 470;
             s.PosX2 = 490;
         },
         false},
    };
    for (const Case& c : cases) {
        Reset();
        c.setup(shot, arms, owner);
        // Hit must never change Launched here, hit or miss, since DisarmOnHit is off.
        const std::uint8_t launched = shot.Launched;
        Hit();
        EXPECT_EQ(Effects(), c.hits ? kHitSound : kSilence) << c.name;
        EXPECT_EQ(target.Condition, c.hits ? kHit : kNormal) << c.name;
        EXPECT_EQ(target.CanAct, c.hits ? 0 : 1) << c.name;
        EXPECT_EQ(target.RecoverTime, c.hits ? 40 : 10) << c.name;
        EXPECT_EQ(target.Armor, c.hits ? 480 : 500) << c.name;
        EXPECT_EQ(shot.Launched, launched) << c.name;
    }
}

// KnockMode 1 pushes along Dir, KnockMode 0 away from the shot's x (a shot level with the target
// at 500 pushes left), and other modes leave KnockVelX as it was.
TEST_F(ShotHits, KnockBackPushesAwayFromTheShotAndNeverSlowsAFasterKnock) {
    struct Case {
        std::int32_t knockMode, dir, x, before, after;
    };
    // k is 4; the target stands at x 500.
    const Case cases[] = {
        {1, 1, 480, 0, 4},     {1, 1, 480, 10, 10},   {1, 1, 520, -10, 4}, {1, 1, 480, 4, 4},   {1, 0, 480, 0, -4},
        {1, 0, 480, -10, -10}, {1, 0, 480, 10, -4},   {0, 0, 490, 0, 4},   {0, 0, 490, 10, 10}, {0, 1, 510, 0, -4},
        {0, 1, 500, 0, -4},    {0, 1, 510, -10, -10}, {2, 1, 490, 3, 3},   {-1, 0, 510, 3, 3},
    };
    for (const Case& c : cases) {
        Reset();
        arms.KnockMode = c.knockMode;
        shot.Dir = c.dir;
        shot.PosX = c.x;
        // A knock already faster in the push direction stays, e.g. 10 against a push of 4; one in
        // the other direction, like -10, is replaced by 4.
        target.KnockVelX = c.before;
        Hit();
        EXPECT_EQ(target.KnockVelX, c.after)
            << "KnockMode " << c.knockMode << " Dir " << c.dir << " x " << c.x << " from " << c.before;
    }
}

TEST_F(ShotHits, AGuardTakesAQuarterOfTheDamageRoundedDown) {
    struct Case {
        std::int32_t damage;
        std::uint8_t guard;
        std::int32_t armorLost;
    };
    // Guarded damage is divided by 4: 20 gives 5, 23 gives 5, 6 gives 1, 3 gives 0, and -6 gives
    // -1, so negative damage rounds toward zero.
    for (const Case& c : {Case{20, 0, 20}, Case{20, 1, 5}, Case{6, 1, 1}, Case{3, 1, 0}, Case{3, 0, 3}, Case{23, 1, 5},
                          Case{-6, 1, -1}}) {
        Reset();
        arms.Steps[0][0].Damage = c.damage;
        target.GuardFlag = c.guard;
        Hit();
        EXPECT_EQ(target.Armor, 500 - c.armorLost) << "damage " << c.damage << " guard " << int(c.guard);
    }
}

TEST_F(ShotHits, TheDamageRowDependsOnGuardAndOnAttachment) {
    struct Case {
        const char* name;
        std::int32_t row0Move, columnMove;
        std::uint8_t guard;
        std::int32_t armorLost;
    };
    // Column 1 flies its shot's Row 0: row 0 does 80 damage, the column's row 1 does 40.
    const Case cases[] = {
        {"unguarded", kStraight, kStraight, 0, 80},
        {"guarded meets the column's row", kStraight, kStraight, 1, 10},
        {"carried weapon, unguarded", kCarried, kStraight, 0, 80},
        {"carried weapon, guarded", kCarried, kStraight, 1, 20},
        {"carried along its row, guarded", kStraight, kCarriedRow, 1, 20},
    };
    for (const Case& c : cases) {
        Reset();
        // Column 1 with the shot still on row 0, so row 0 is the shot's own row and row 1 the
        // column's row.
        arms = TestWeapon(kFireSingle, 1, 2);
        arms.Steps[0][0].Damage = 80;
        arms.Steps[0][0].Stun = 50;
        arms.Steps[0][0].Knock = 9;
        arms.Steps[0][0].MoveType = c.row0Move;
        arms.Steps[1][0].Damage = 40;
        arms.Steps[1][0].MoveType = c.columnMove;
        column = 1;
        // Positions 490..510 overlap the target both as a plain shot and as a carried bar, so
        // every case hits.
        shot.PosX = 490;
        shot.PosX2 = 510;
        target.GuardFlag = c.guard;
        // Unguarded damage comes from row 0 (80). Guarded, a plain shot takes the column row's 40
        // / 4 = 10, while a carried row 0 or a column row carried along its row keeps 80 / 4 = 20.
        Hit();
        EXPECT_EQ(target.Armor, 500 - c.armorLost) << c.name;
        // Stun and knock always come from the column's row.
        EXPECT_EQ(target.RecoverTime, 40) << c.name;
        EXPECT_EQ(target.KnockVelX, 4) << c.name;
    }
}

}  // namespace
