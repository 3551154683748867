// Input, energy, facing, the edge push, the bounded move and recovery of a machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/machine_motion.h"
#include "battle_records.h"

namespace {

constexpr std::int32_t kNone = 0;  // no weapon trigger

// One row of the button table: every code listed must leave exactly these flags and this weapon
// count after one ApplyControls.
struct ButtonCase {
    std::vector<std::int32_t> codes;
    std::uint8_t guard, turn, boost;
    std::int32_t weapon;  // 1..4, or kNone
};

// Guard silences a weapon, two weapons silence each other, boost or turn with a
// weapon give both.
const ButtonCase kButtonCases[] = {
    {{0}, 0, 0, 0, kNone},      {{1}, 1, 0, 0, kNone},        {{2}, 0, 0, 0, 1},
    {{3}, 0, 0, 0, 2},          {{4, 8, 30}, 0, 0, 1, kNone}, {{5}, 0, 0, 0, 3},
    {{6}, 0, 0, 0, 4},          {{7}, 0, 1, 0, kNone},        {{9, 10, 12, 13}, 1, 0, 0, kNone},
    {{11, 15}, 1, 0, 1, kNone}, {{14}, 1, 1, 0, kNone},       {{16, 18, 19, 23, 24, 31}, 0, 0, 0, kNone},
    {{17, 21}, 0, 0, 1, 1},     {{20}, 0, 1, 0, 1},           {{22, 26}, 0, 0, 1, 2},
    {{25}, 0, 1, 0, 2},         {{27, 33}, 0, 0, 1, 3},       {{28, 35}, 0, 0, 1, 4},
    {{29, 36}, 0, 1, 1, kNone}, {{32}, 0, 1, 0, 3},           {{34}, 0, 1, 0, 4},
};

TEST(MachineMotion, ButtonCodesSetTheFlagsAndCountTheNamedWeapon) {
    const MachineData m = TestMachine();
    for (const ButtonCase& c : kButtonCases) {
        for (std::int32_t code : c.codes) {
            // From all flags clear and from all set, so each flag value is seen to be written.
            for (std::uint8_t before : {0, 1}) {
                const std::string where = "code " + std::to_string(code) + " from flags " + std::to_string(before);
                PlayerState p = Standing(400, 300);
                p.GuardFlag = p.TurnFlag = p.BoostFlag = before;
                // Counts start at 5, so the named weapon is seen to rise to 6 and every other
                // weapon to drop to 0.
                for (std::int32_t& t : p.TriggerCount) t = 5;
                // Directions 0 and 3 steer neither way, so only the button code is at work.
                ApplyControls(p, code, 0, 3, m);
                EXPECT_EQ(p.GuardFlag, c.guard) << where;
                EXPECT_EQ(p.TurnFlag, c.turn) << where;
                EXPECT_EQ(p.BoostFlag, c.boost) << where;
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(p.TriggerCount[k], c.weapon == k + 1 ? 6 : 0) << where << " weapon " << k + 1;
            }
        }
    }
}

// Codes 2, 17 and 20 all name weapon 1 (alone, with boost, with turn), so its count climbs 1 to 4.
// Code 3 names weapon 2 and drops weapon 1 to 0, and the next code 2 drops weapon 2's count back
// to 0 as weapon 1 restarts at 1.
TEST(MachineMotion, TriggerCountsFramesHeldAndDropsOnRelease) {
    const MachineData m = TestMachine();
    PlayerState p = Standing(400, 300);
    const std::int32_t codes[] = {2, 17, 20, 2, 3, 2};
    const std::int32_t weapon1[] = {1, 2, 3, 4, 0, 1};
    for (int f = 0; f < 6; ++f) {
        ApplyControls(p, codes[f], 0, 3, m);
        EXPECT_EQ(p.TriggerCount[0], weapon1[f]) << "frame " << f;
    }
    EXPECT_EQ(p.TriggerCount[1], 0);
}

TEST(MachineMotion, StunnedOrUnknownCodeKeepsFlagsAndCountersButStillSteers) {
    const MachineData m = TestMachine();
    struct Case {
        std::uint8_t canAct;
        std::int32_t code;
    };
    // CanAct 0 with a weapon code and with code 0, CanAct 2 with the guard code, and codes -1, 37
    // and 255 with CanAct 1 all leave flags and counters exactly as set before the call.
    for (const Case& c : {Case{0, 2}, Case{0, 0}, Case{2, 1}, Case{1, -1}, Case{1, 37}, Case{1, 255}}) {
        const std::string where = "CanAct " + std::to_string(c.canAct) + " code " + std::to_string(c.code);
        PlayerState p = Standing(400, 300);
        p.CanAct = c.canAct;
        p.GuardFlag = 1;
        p.BoostFlag = 1;
        p.TriggerCount[0] = 1;
        p.TriggerCount[2] = 7;
        ApplyControls(p, c.code, 1, 2, m);
        EXPECT_EQ(p.GuardFlag, 1) << where;
        EXPECT_EQ(p.TurnFlag, 0) << where;
        EXPECT_EQ(p.BoostFlag, 1) << where;
        EXPECT_EQ(p.TriggerCount[0], 1) << where;
        EXPECT_EQ(p.TriggerCount[1], 0) << where;
        EXPECT_EQ(p.TriggerCount[2], 7) << where;
        EXPECT_EQ(p.TriggerCount[3], 0) << where;
        // The held boost still counts on the machine's 100 energy.
        EXPECT_EQ(p.VelX, m.BoostSpeed) << where;
        EXPECT_EQ(p.VelY, m.BoostLiftSpeed) << where;
    }
}

struct SteerCase {
    const char* name;
    std::int32_t code;  // 0 none, 4 boost, 7 turn, 36 turn + boost
    // A boost takes effect only on energy above 50; the cases at 51 and 50 mark the edge.
    std::int32_t energy;
    std::int32_t facing;
    std::int32_t dirX, dirY;
    std::int32_t velX, velY;  // expected; the machine starts at 99, 99
    std::int32_t facingAfter;
};

// TestMachine: speed 6, back 4, lift 5; boosted 12, 9, 10.
const SteerCase kSteerCases[] = {
    {"forward facing right", 0, 100, 1, 1, 3, 6, 0, 1},
    {"back facing right", 0, 100, 1, -1, 3, -4, 0, 1},
    {"turned, away from facing right", 7, 100, 1, -1, 3, -6, 0, 1},
    {"forward facing left", 0, 100, 0, -1, 3, -6, 0, 0},
    {"back facing left", 0, 100, 0, 1, 3, 4, 0, 0},
    {"turned, right while facing left", 7, 100, 0, 1, 3, 6, 0, 1},
    {"turned, left while facing left", 7, 100, 0, -1, 3, -6, 0, 0},
    {"no direction", 0, 100, 1, 0, 3, 0, 0, 1},
    {"unknown directions keep the velocity", 0, 100, 1, 2, 0, 99, 99, 1},
    {"up", 0, 100, 1, 0, 1, 0, -5, 1},
    {"down", 0, 100, 1, 0, 2, 0, 5, 1},
    {"boost at 51 forward and up", 4, 51, 1, 1, 1, 12, -10, 1},
    {"boost at 51 back and down", 4, 51, 1, -1, 2, -9, 10, 1},
    {"boost at 50 is no boost", 4, 50, 1, 1, 2, 6, 5, 1},
    {"turned boost, right while facing left", 36, 51, 0, 1, 3, 12, 0, 1},
    {"turned boost, left while facing right", 36, 51, 1, -1, 3, -12, 0, 1},
    {"boost at 51 facing left, back", 4, 51, 0, 1, 3, 9, 0, 0},
};

// Forward uses Speed, backward uses BackSpeed, and a turned move uses the forward speed in either
// direction. A turned move to the right sets Facing to 1, while a turned move to the left leaves
// Facing as it was. A vertical direction of 3 gives VelY 0.
TEST(MachineMotion, DirectionAndBoostPickTheSpeed) {
    const MachineData m = TestMachine();
    for (const SteerCase& c : kSteerCases) {
        // Velocities start at 99 so every written value is seen; only the unknown directions keep
        // them.
        PlayerState p = Standing(400, 300);
        p.Energy = c.energy;
        p.Facing = c.facing;
        p.VelX = 99;
        p.VelY = 99;
        ApplyControls(p, c.code, c.dirX, c.dirY, m);
        EXPECT_EQ(p.VelX, c.velX) << c.name;
        EXPECT_EQ(p.VelY, c.velY) << c.name;
        EXPECT_EQ(p.Facing, c.facingAfter) << c.name;
    }
}

// Energy 51 gives the boosted speed, and the drain of 2 leaves 49. The next frame sees 49, so it
// gets the plain Speed, yet it still drains to 47 because code 4 keeps BoostFlag set.
TEST(MachineMotion, BoostIsJudgedOnTheEnergyBeforeTheDrain) {
    const MachineData m = TestMachine();
    PlayerState p = Standing(400, 300);
    p.Energy = 51;
    ApplyControls(p, 4, 1, 3, m);
    PlayerEnergy(p, m);
    EXPECT_EQ(p.VelX, m.BoostSpeed);
    EXPECT_EQ(p.Energy, 49);
    ApplyControls(p, 4, 1, 3, m);
    PlayerEnergy(p, m);
    EXPECT_EQ(p.VelX, m.Speed);
    EXPECT_EQ(p.Energy, 47);
}

TEST(MachineMotion, EnergyDrainsWhileBoostingAndRefillsToTheMaximum) {
    const MachineData m = TestMachine();  // maximum 100
    struct Case {
        std::uint8_t boost;
        std::int32_t energy;
        std::vector<std::int32_t> after;  // Energy after each frame
    };
    // A BoostFlag of 1 drains 2 a frame only while energy is above 2; 6 and 5 stop at 2 and 1.
    // Without it, energy rises 1 a frame up to 100, and a value already above 100, as in 120, is
    // left as it is.
    const Case cases[] = {
        {1, 51, {49, 47, 45}},       {1, 6, {4, 2, 2, 2}}, {1, 5, {3, 1, 1}}, {1, 2, {2}},   {1, 0, {0}},
        {0, 97, {98, 99, 100, 100}}, {0, 0, {1, 2}},       {0, 120, {120}},   {2, 50, {51}},  // only a flag of 1 drains
    };
    for (const Case& c : cases) {
        PlayerState p = Standing(400, 300);
        p.BoostFlag = c.boost;
        p.Energy = c.energy;
        for (std::size_t f = 0; f < c.after.size(); ++f) {
            PlayerEnergy(p, m);
            EXPECT_EQ(p.Energy, c.after[f]) << "boost " << int(c.boost) << " from " << c.energy << " frame " << f;
        }
    }
}

TEST(MachineMotion, EachMachineFacesItsOpponentUnlessTurned) {
    struct Case {
        std::int32_t x1, x2;
        std::uint8_t turn1, turn2;
        std::int32_t facing1, facing2;  // expected; both start facing 1 and 0
    };
    // Unturned, each machine faces the other: the left one gets 1 and the right one 0. A turned
    // machine faces away instead. At equal x, with both turned, the starting 1 and 0 are expected.
    const Case cases[] = {
        {100, 600, 0, 0, 1, 0}, {100, 600, 1, 0, 0, 0}, {100, 600, 0, 1, 1, 1},
        {100, 600, 1, 1, 0, 1}, {600, 100, 0, 0, 0, 1}, {600, 100, 1, 0, 1, 1},
        {600, 100, 0, 1, 0, 0}, {600, 100, 1, 1, 1, 0}, {300, 300, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        PlayerState p1 = Standing(c.x1, 300);
        PlayerState p2 = Standing(c.x2, 300);
        p1.Facing = 1;
        p2.Facing = 0;
        p1.TurnFlag = c.turn1;
        p2.TurnFlag = c.turn2;
        FaceEachOther(p1, p2);
        const std::string where = "x " + std::to_string(c.x1) + "/" + std::to_string(c.x2) + " turned " +
                                  std::to_string(c.turn1) + "/" + std::to_string(c.turn2);
        EXPECT_EQ(p1.Facing, c.facing1) << where;
        EXPECT_EQ(p2.Facing, c.facing2) << where;
    }
}

TEST(MachineMotion, FieldShiftPushesAwayFromTheSideEdges) {
    struct Case {
        std::int32_t x1, x2, shift;
    };
    // Each machine below x 80 adds 8 and each above 715 adds -8, and the contributions sum: 10 and
    // 60 give 16, while 1 and 794 cancel to 0. Positions outside the field, such as -5 and 900,
    // still count.
    const Case cases[] = {
        {1, 794, 0},    {79, 400, 8}, {80, 400, 0},    {400, 79, 8},  {400, 716, -8}, {400, 715, 0},
        {716, 400, -8}, {10, 60, 16}, {720, 790, -16}, {400, 400, 0}, {-5, 400, 8},   {900, 400, -8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldShift(Standing(c.x1, 300), Standing(c.x2, 100)), c.shift) << c.x1 << "/" << c.x2;
    }
}

TEST(MachineMotion, AMoveLeavingTheFieldIsBlockedButTheShiftStillApplies) {
    struct Case {
        const char* name;
        std::int32_t x, y, velX, velY, knock, shift;
        std::int32_t expectedX, expectedY;
    };
    // The move goes to x + VelX + KnockVelX + shift, y + VelY only if x stays in 1..794 and y in
    // 1..579; otherwise both axes stay. Then the shift is added again if that keeps x in the
    // field. For example, 50 + 6 + 8 = 64 and then 72, while 785 reaches 793 but is refused 801.
    // At 790 the first target of 798 is refused, and so is the second shift from 790.
    const Case cases[] = {
        {"free move", 400, 300, 6, -5, 0, 0, 406, 295},
        {"knock-back adds", 400, 300, 6, 0, -24, 0, 382, 300},
        {"a move takes the shift twice", 50, 300, 6, 0, 0, 8, 72, 300},
        {"target x 1 moves", 7, 300, -6, 0, 0, 0, 1, 300},
        {"target x 0 blocks both axes", 6, 300, -6, 5, 0, 0, 6, 300},
        {"target x 794 moves", 788, 300, 6, 0, 0, 0, 794, 300},
        {"target x 795 blocks", 789, 300, 6, 5, 0, 0, 789, 300},
        {"target y 1 moves", 400, 6, 0, -5, 0, 0, 400, 1},
        {"target y 0 blocks both axes", 400, 5, 6, -5, 0, 0, 400, 5},
        {"target y 579 moves", 400, 574, 0, 5, 0, 0, 400, 579},
        {"target y 580 blocks", 400, 575, 6, 5, 0, 0, 400, 575},
        {"knock-back out of the field blocks", 30, 300, 0, 0, -30, 0, 30, 300},
        {"a blocked machine takes the shift once", 4, 300, -20, 0, 0, 8, 12, 300},
        {"a leftward shift twice", 780, 300, 0, 0, 0, -8, 764, 300},
        {"the second shift stops short of 795", 785, 300, 0, 0, 0, 8, 793, 300},
        {"the shift alone can block the move", 790, 300, 0, 0, 0, 8, 790, 300},
        {"the second shift stops short of 0", 10, 300, 0, 0, 0, -8, 2, 300},
    };
    for (const Case& c : cases) {
        PlayerState p = Standing(c.x, c.y);
        p.VelX = c.velX;
        p.VelY = c.velY;
        p.KnockVelX = c.knock;
        MoveWithinField(p, c.shift);
        EXPECT_EQ(p.PosX, c.expectedX) << c.name;
        EXPECT_EQ(p.PosY, c.expectedY) << c.name;
    }
}

// No bounds at all, and the shift is added once: 2 - 10 - 4 - 8 = -20 and 3 - 8 = -5.
TEST(MachineMotion, PlayerMoveItselfTestsNothing) {
    PlayerState p = Standing(2, 3);
    p.VelX = -10;
    p.VelY = -8;
    p.KnockVelX = -4;
    PlayerMove(p, -8);
    EXPECT_EQ(p.PosX, -20);
    EXPECT_EQ(p.PosY, -5);
}

TEST(MachineMotion, AStunEndsOnceBalanceReachesTheRecoverTime) {
    struct Case {
        std::uint8_t condition;
        std::int32_t recoverTime;
        int recoversOnCall;  // 0: still stunned after four calls
    };
    // For kHit, kRecoil and kLunge, each call adds Balance 16 to RecoverCount and recovers once
    // that reaches RecoverTime: 30 and 32 on call 2 (32), 33 on call 3 (48), and 16 or 0 on call
    // 1. Any other condition is left untouched.
    const Case cases[] = {
        {kHit, 30, 2},    {kHit, 32, 2},   {kHit, 33, 3},    {kHit, 16, 1}, {kHit, 0, 1},
        {kRecoil, 30, 2}, {kLunge, 30, 2}, {kNormal, 30, 0}, {1, 30, 0},    {6, 0, 0},  // 1 and 6 are no condition
    };
    const MachineData m = TestMachine();  // Balance 16
    for (const Case& c : cases) {
        PlayerState p = Standing(400, 300);
        p.Condition = c.condition;
        p.CanAct = 0;
        p.RecoverTime = c.recoverTime;
        p.KnockVelX = -24;
        for (int call = 1; call <= 4; ++call) {
            PlayerRecover(p, m);
            const std::string where = "Condition " + std::to_string(c.condition) + " RecoverTime " +
                                      std::to_string(c.recoverTime) + " call " + std::to_string(call);
            const bool recovered = c.recoversOnCall != 0 && call >= c.recoversOnCall;
            if (recovered) {
                EXPECT_EQ(p.Condition, kNormal) << where;
                EXPECT_EQ(p.CanAct, 1) << where;
                EXPECT_EQ(p.KnockVelX, 0) << where;
                EXPECT_EQ(p.RecoverTime, 0) << where;
                EXPECT_EQ(p.RecoverCount, 0) << where;
            } else {
                EXPECT_EQ(p.Condition, c.condition) << where;
                EXPECT_EQ(p.CanAct, 0) << where;
                EXPECT_EQ(p.KnockVelX, -24) << where;
                EXPECT_EQ(p.RecoverTime, c.recoverTime) << where;
                const bool stunned = c.condition == kHit || c.condition == kRecoil || c.condition == kLunge;
                // The count grows by the machine's Balance of 16 on each call while the stun
                // lasts; other conditions leave it at 0.
                EXPECT_EQ(p.RecoverCount, stunned ? 16 * call : 0) << where;
            }
        }
    }
}

}  // namespace
