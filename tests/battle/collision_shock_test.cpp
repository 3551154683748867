// When two machines' bodies touch, and what the meeting does to each of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/box.h"
#include "battle/collision_shock.h"
#include "battle/machine_motion.h"
#include "battle_records.h"
#include "effect_log.h"

namespace {

// Boxes are Left, Top, Right, Bottom. They overlap only with a positive shared width and height:
// edges that meet, like 0..10 and 10..20, do not count. An inverted or zero-width box such as
// {10,0,0,10} or {5,0,5,10} overlaps nothing, not even a copy of itself.
TEST(Boxes, OverlapNeedsSharedAreaNotJustAnEdge) {
    struct Case {
        Box a, b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true},     {{0, 0, 10, 10}, {9, 9, 20, 20}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},   {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},       {{0, 0, 10, 10}, {11, 0, 20, 10}, false},
        {{-10, -10, -1, -1}, {-5, -5, 5, 5}, true}, {{10, 0, 0, 10}, {0, 0, 10, 10}, false},
        {{0, 10, 10, 0}, {0, 0, 10, 10}, false},    {{10, 10, 0, 0}, {10, 10, 0, 0}, false},
        {{5, 0, 5, 10}, {0, 0, 10, 10}, false},
    };
    // Each case is checked with its arguments both ways round, so Overlap must be symmetric.
    for (const Case& c : cases) {
        const std::string where = "{" + std::to_string(c.a.Left) + "," + std::to_string(c.a.Top) + "," +
                                  std::to_string(c.a.Right) + "," + std::to_string(c.a.Bottom) + "} and {" +
                                  std::to_string(c.b.Left) + "," + std::to_string(c.b.Top) + "," +
                                  std::to_string(c.b.Right) + "," + std::to_string(c.b.Bottom) + "}";
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << where;
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << where << " swapped";
    }
}

// Effects() lists the sounds recorded since the last check. A collision plays Bomb1.wav exactly
// once, and a miss plays nothing.
const std::vector<std::string> kBomb{"Bomb1.wav"};
const std::vector<std::string> kSilence{};

class CollisionShock : public EffectLog {};

// P2 at x 450 spans 420..480 and only meets P1's right edge at 420, while 449 shares one column.
// The CanCollide flags count when at least one of them is exactly 1, so 2 with 0 does not touch.
TEST_F(CollisionShock, OnlyBodiesThatShareAreaCollide) {
    struct Case {
        const char* name;
        std::int32_t x2, y2;
        std::uint8_t canCollide1, canCollide2;
        bool touch;
    };
    // P1 at (400, 300) spans 380..420 by 275..325; P2's body is 30 x 10 either side.
    const Case cases[] = {
        {"overlapping", 440, 300, 1, 1, true},
        {"edge to edge on the right", 450, 300, 1, 1, false},
        {"one pixel in on the right", 449, 300, 1, 1, true},
        {"edge to edge on the left", 350, 300, 1, 1, false},
        {"one pixel in on the left", 351, 300, 1, 1, true},
        {"edge to edge below", 420, 335, 1, 1, false},
        {"one pixel in below", 420, 334, 1, 1, true},
        {"edge to edge above", 420, 265, 1, 1, false},
        {"one pixel in above", 420, 266, 1, 1, true},
        {"neither can collide", 440, 300, 0, 0, false},
        {"only P1 can collide", 440, 300, 1, 0, true},
        {"only P2 can collide", 440, 300, 0, 1, true},
        {"a flag other than 1 does not count", 440, 300, 2, 0, false},
    };
    const MachineData m1 = TestMachine();
    MachineData m2 = TestMachine();
    m2.HalfWidth = 30;
    m2.HalfHeight = 10;
    for (const Case& c : cases) {
        PlayerState p1 = Standing(400, 300);
        PlayerState p2 = Standing(c.x2, c.y2);
        p1.CanCollide = c.canCollide1;
        p2.CanCollide = c.canCollide2;
        EXPECT_EQ(CollideMachines(p1, p2, m1, m2, recorder), c.touch) << c.name;
        EXPECT_EQ(Effects(), c.touch ? kBomb : kSilence) << c.name;
        for (const PlayerState* p : {&p1, &p2}) {
            EXPECT_EQ(p->Condition, c.touch ? kHit : kNormal) << c.name;
            EXPECT_EQ(p->CanAct, c.touch ? 0 : 1) << c.name;
            // Two machines at rest with equal weight each get 50 frames of stun, as in the "at
            // rest, even pushes" meeting below.
            EXPECT_EQ(p->RecoverTime, c.touch ? 50 : 0) << c.name;  // both at rest, even pushes
        }
    }
}

// One head-to-head meeting: VelX, boost, guard and weight for the left and right bodies, the stun
// each should gain, and which of them is knocked away.
struct MeetingCase {
    const char* name;
    std::int32_t vL, vR;
    std::uint8_t boostL, guardL, boostR, guardR;
    std::int32_t weightL, weightR;
    std::int32_t stunL, stunR;
    bool knockL, knockR;  // L is knocked left by R's weight, R right by L's
};

// For example, in "L runs into R from behind" L at 6 catches R at 3. L gains 40, R gains 100, and
// R is knocked right by L's weight of 24. In the cases where the bodies move apart, both gain no
// stun and neither is knocked, though they still touch.
const MeetingCase kMeetings[] = {
    {"L runs into R from behind", 6, 3, 0, 0, 0, 0, 24, 24, 40, 100, false, true},
    {"a chase ignores the pushes", 6, 3, 0, 0, 1, 1, 24, 50, 40, 100, false, true},
    {"R runs into L from behind", -3, -6, 0, 0, 0, 0, 24, 28, 100, 40, true, false},
    {"L runs into a standing R", 12, 0, 0, 0, 0, 0, 24, 24, 40, 80, false, true},
    {"L runs into a heavier standing R", 12, 0, 0, 0, 0, 1, 24, 50, 40, 80, false, true},
    {"R runs into a standing L", 0, -12, 0, 0, 0, 0, 24, 28, 80, 40, true, false},
    {"head-on, L boosting pushes harder", 6, -6, 1, 0, 0, 0, 24, 28, 40, 60, false, true},
    {"head-on, L heavier", 6, -6, 0, 0, 0, 0, 30, 24, 40, 60, false, true},
    {"head-on, R boosting and guarding", 6, -6, 0, 0, 1, 1, 30, 24, 60, 40, true, false},
    {"head-on, even pushes", 6, -6, 0, 0, 0, 1, 34, 24, 50, 50, true, true},
    {"at rest, even pushes", 0, 0, 0, 0, 0, 0, 24, 24, 50, 50, true, true},
    {"at rest, L guarding", 0, 0, 0, 1, 0, 0, 24, 24, 40, 60, false, true},
    {"at rest, R heavier", 0, 0, 0, 0, 0, 0, 24, 28, 60, 40, true, false},
    {"L backs away from a standing R", -6, 0, 0, 0, 0, 0, 24, 24, 0, 0, false, false},
    {"R backs away from a standing L", 0, 6, 0, 0, 0, 0, 24, 24, 0, 0, false, false},
    {"moving apart", -3, 3, 0, 0, 0, 0, 24, 24, 0, 0, false, false},
};

// l and r are named for their place, not their seat. Passing them as P1 and P2 in both orders
// requires the same outcome either way.
TEST_F(CollisionShock, HowTheyMetDecidesTheStunsAndWhoIsKnocked) {
    for (const MeetingCase& c : kMeetings) {
        // Once with P1 on the left, once with P1 on the right.
        for (bool p1Left : {true, false}) {
            const std::string where = std::string(c.name) + (p1Left ? " (P1 left)" : " (P1 right)");
            PlayerState l = Standing(400, 300);
            // At 430 the right body spans 410..450 against 380..420, so the two overlap and every
            // case touches.
            PlayerState r = Standing(430, 310);
            l.VelX = c.vL;
            r.VelX = c.vR;
            l.BoostFlag = c.boostL;
            l.GuardFlag = c.guardL;
            r.BoostFlag = c.boostR;
            r.GuardFlag = c.guardR;
            // A starting RecoverTime of 5 shows that stun is added to what is pending. A KnockVelX
            // of 7 shows a side that is not knocked keeps its value.
            for (PlayerState* p : {&l, &r}) {
                p->RecoverTime = 5;
                p->KnockVelX = 7;
            }
            MachineData ml = TestMachine();
            MachineData mr = TestMachine();
            ml.Weight = c.weightL;
            mr.Weight = c.weightR;

            const bool touched =
                p1Left ? CollideMachines(l, r, ml, mr, recorder) : CollideMachines(r, l, mr, ml, recorder);
            EXPECT_TRUE(touched) << where;
            EXPECT_EQ(Effects(), kBomb) << where;
            EXPECT_EQ(l.Condition, kHit) << where;
            EXPECT_EQ(r.Condition, kHit) << where;
            EXPECT_EQ(l.CanAct, 0) << where;
            EXPECT_EQ(r.CanAct, 0) << where;
            EXPECT_EQ(l.RecoverTime, 5 + c.stunL) << where;
            EXPECT_EQ(r.RecoverTime, 5 + c.stunR) << where;
            // A knocked left body moves left at the right body's weight, and a knocked right body
            // moves right at the left body's weight.
            EXPECT_EQ(l.KnockVelX, c.knockL ? -c.weightR : 7) << where;
            EXPECT_EQ(r.KnockVelX, c.knockR ? c.weightL : 7) << where;
        }
    }
}

// At the same x neither body is left of the other. Both are put in the hit condition, but neither
// gains stun nor is knocked, and P2's pending KnockVelX of -3 is left as it was.
TEST_F(CollisionShock, MachinesOnTheSameSpotAreOnlyStunned) {
    PlayerState p1 = Standing(400, 300);
    PlayerState p2 = Standing(400, 320);
    p1.VelX = 6;
    p2.KnockVelX = -3;
    EXPECT_TRUE(CollideMachines(p1, p2, TestMachine(), TestMachine(), recorder));
    EXPECT_EQ(Effects(), kBomb);
    EXPECT_EQ(p1.Condition, kHit);
    EXPECT_EQ(p2.CanAct, 0);
    EXPECT_EQ(p1.RecoverTime, 0);
    EXPECT_EQ(p2.RecoverTime, 0);
    EXPECT_EQ(p1.KnockVelX, 0);
    EXPECT_EQ(p2.KnockVelX, -3);

    // With nothing pending the stun ends in the same frame's recovery.
    PlayerRecover(p1, TestMachine());
    EXPECT_EQ(p1.Condition, kNormal);
    EXPECT_EQ(p1.CanAct, 1);
}

// Stun piles up over a long contact: after three frames it is 3 × 40 = 120 and 3 × 80 = 240. The
// knock is set to the weight of 24 each time rather than added to.
TEST_F(CollisionShock, ALongContactStunsAgainEveryFrame) {
    PlayerState l = Standing(400, 300);
    PlayerState r = Standing(430, 300);
    l.VelX = 12;
    for (int contact = 1; contact <= 3; ++contact) {
        EXPECT_TRUE(CollideMachines(l, r, TestMachine(), TestMachine(), recorder));
        EXPECT_EQ(Effects(), kBomb) << "contact " << contact;
        EXPECT_EQ(l.RecoverTime, 40 * contact) << "contact " << contact;
        EXPECT_EQ(r.RecoverTime, 80 * contact) << "contact " << contact;
        EXPECT_EQ(r.KnockVelX, 24) << "contact " << contact;
    }
}

}  // namespace
