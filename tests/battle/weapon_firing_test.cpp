// When shots leave their weapon, what firing costs the shooter, and how long shots live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/weapon_firing.h"
#include "battle_records.h"
#include "effect_log.h"

namespace {

using Position = std::pair<int, int>;  // rank, column

// Fire and Age visit the used grid ranks first, as the fight frame does, so free positions are
// taken in the order (0, 0), (0, 1), (1, 0) and so on.
class WeaponFiring : public EffectLog {
protected:
    // The fight frame's firing pass over the weapon's used grid, ranks outer.
    void Fire(std::int32_t& trigger, std::int32_t slot = 0) {
        // Each position gets its own ArmsFire call with its column j, and trigger is shared, so
        // one call can change it for the positions after it.
        for (int i = 0; i < arms.Rows; ++i)
            for (int j = 0; j < arms.Cols; ++j) ArmsFire(grid.Grid[i][j], trigger, arms, owner, j, slot, recorder);
    }
    void Age() {
        for (int i = 0; i < arms.Rows; ++i)
            for (int j = 0; j < arms.Cols; ++j) AgeShot(grid.Grid[i][j], arms, j);
    }
    // Scans the whole kArmsRanks by kArmsCols grid, not only the used part, in rank-major order,
    // so the result comes out sorted.
    std::vector<Position> ActivePositions() const {
        std::vector<Position> active;
        for (int i = 0; i < kArmsRanks; ++i)
            for (int j = 0; j < kArmsCols; ++j)
                if (grid.Grid[i][j].Active) active.emplace_back(i, j);
        return active;
    }
    // Stands the owner at (400, 300) with 10 shots in every slot.
    void Arm(const ArmsData& weapon) {
        arms = weapon;
        owner = Standing(400, 300);
        // Ten shots in every slot lets a test see that only the slot passed to Fire is spent.
        for (std::int32_t& a : owner.Ammo) a = 10;
        // A fresh grid clears every shot left over from an earlier case.
        grid = ArmsState{};
    }

    ArmsData arms{};
    PlayerState owner{};
    ArmsState grid{};
};

const std::vector<std::string> kShoot{"Shoot1.wav"};
const std::vector<std::string> kSilence{};

TEST_F(WeaponFiring, AShotLeavesTheMuzzleOnTheSideTheOwnerFaces) {
    struct Case {
        std::int32_t facing, x, dir;
    };
    // The muzzle is 30 ahead of the owner's 400 on the facing side and 10 above, so 430 or 370 and
    // 290.
    for (const Case& c : {Case{1, 430, 1}, Case{0, 370, 0}}) {
        Arm(TestWeapon(kFireSingle, 1, 2));
        owner.Facing = c.facing;
        owner.RecoverTime = 5;
        Shot& shot = grid.Grid[0][0];
        // Tick, Step and Row are nonzero to show that a launch resets them all to 0.
        shot.Tick = 7;  // left over from an earlier flight
        shot.Step = 3;
        shot.Row = 2;
        std::int32_t trigger = 1;
        // Firing from slot 2 spends that slot only: Ammo[2] drops to 9 and Ammo[0] keeps its 10.
        Fire(trigger, 2);

        const std::string where = "facing " + std::to_string(c.facing);
        EXPECT_EQ(ActivePositions(), (std::vector<Position>{{0, 0}})) << where;
        EXPECT_EQ(shot.PosX, c.x) << where;
        EXPECT_EQ(shot.PosY, 290) << where;
        EXPECT_EQ(shot.Dir, c.dir) << where;
        EXPECT_EQ(shot.Visible, 1) << where;
        EXPECT_EQ(shot.Launched, 1) << where;
        EXPECT_EQ(shot.Tick, 0) << where;
        EXPECT_EQ(shot.Step, 0) << where;
        EXPECT_EQ(shot.Row, 0) << where;
        EXPECT_EQ(trigger, 2) << where;
        EXPECT_EQ(owner.Ammo[2], 9) << where;
        EXPECT_EQ(owner.Ammo[0], 10) << where;
        EXPECT_EQ(owner.Energy, 100) << where;
        // Recoil adds 12 to the 5 frames already owed, leaving 17, and stops the owner dead.
        EXPECT_EQ(owner.RecoverTime, 17) << where;
        EXPECT_EQ(owner.CanAct, 0) << where;
        EXPECT_EQ(owner.Condition, kRecoil) << where;
        EXPECT_EQ(owner.VelX, 0) << where;
        EXPECT_EQ(Effects(), kShoot) << where;
    }
}

TEST_F(WeaponFiring, APressFiresOnlyWithAFreePositionAndSomethingToPayWith) {
    struct Case {
        const char* name;
        std::int32_t mode, weaponAmmo, slotAmmo, energy, trigger;
        bool busy;  // every used position already flies
        bool fires;
        std::int32_t slotAmmoAfter, energyAfter;
    };
    // Trigger 1 is a fresh press, 2 or more a held button, and 0 a release; only a press fires,
    // and firing moves the trigger to 2.
    const Case cases[] = {
        {"press", kFireSingle, 10, 10, 100, 1, false, true, 9, 100},
        {"held", kFireSingle, 10, 10, 100, 2, false, false, 10, 100},
        {"released", kFireSingle, 10, 10, 100, 0, false, false, 10, 100},
        {"every position busy", kFireSingle, 10, 10, 100, 1, true, false, 10, 100},
        {"no ammunition left", kFireSingle, 10, 0, 100, 1, false, false, 0, 100},
        {"unlimited ammunition costs energy", kFireSingle, 256, 256, 3, 1, false, true, 256, -2},
        {"unlimited ammunition fires on no energy", kFireSingle, 256, 256, -4, 1, false, true, 256, -9},
        {"energy shot with energy equal to its cost", kFireEnergy, 10, 0, 5, 1, false, true, 0, 0},
        {"energy shot one short", kFireEnergy, 10, 10, 4, 1, false, false, 10, 4},
        {"energy shot, every position busy", kFireEnergy, 10, 10, 100, 1, true, false, 10, 100},
        {"energy shot held", kFireEnergy, 10, 10, 100, 3, false, false, 10, 100},
        {"unknown fire mode", 4, 10, 10, 100, 1, false, false, 10, 100},
    };
    for (const Case& c : cases) {
        ArmsData weapon = TestWeapon(c.mode, 1, 2);
        weapon.Ammo = c.weaponAmmo;
        Arm(weapon);
        owner.Ammo[1] = c.slotAmmo;
        owner.Energy = c.energy;
        // With a 1 x 2 grid, marking both positions active leaves nowhere to launch.
        if (c.busy) grid.Grid[0][0].Active = grid.Grid[0][1].Active = 1;
        const std::size_t before = ActivePositions().size();
        std::int32_t trigger = c.trigger;
        Fire(trigger, 1);

        EXPECT_EQ(ActivePositions().size(), before + (c.fires ? 1 : 0)) << c.name;
        EXPECT_EQ(trigger, c.fires ? 2 : c.trigger) << c.name;
        EXPECT_EQ(owner.Ammo[1], c.slotAmmoAfter) << c.name;
        EXPECT_EQ(owner.Energy, c.energyAfter) << c.name;
        EXPECT_EQ(owner.CanAct, c.fires ? 0 : 1) << c.name;
        EXPECT_EQ(Effects(), c.fires ? kShoot : kSilence) << c.name;
    }
}

TEST_F(WeaponFiring, PressesTakeTheNextFreePositionAndAStuckPressWaitsForOne) {
    Arm(TestWeapon(kFireSingle, 3, 2));
    // Rank-major order of the free positions taken by six presses on a 3 x 2 grid.
    const std::vector<Position> order{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    std::vector<Position> flying;
    for (const Position& next : order) {
        std::int32_t trigger = 1;
        Fire(trigger);
        flying.push_back(next);
        EXPECT_EQ(ActivePositions(), flying);
        // The two muzzles alternate.
        EXPECT_EQ(grid.Grid[next.first][next.second].PosX, 430 + next.second);
    }

    // A stunned shooter's counter stays 1, so the press fires once a position frees.
    std::int32_t trigger = 1;
    // With every position busy the press is not consumed: trigger stays 1, so it still counts as a
    // press on the next frame.
    Fire(trigger);
    EXPECT_EQ(trigger, 1);
    EXPECT_EQ(ActivePositions(), flying);
    grid.Grid[1][1].Active = 0;
    // Discards the sounds of the earlier shots so the next check sees only the shot fired once (1,
    // 1) frees.
    Effects();
    Fire(trigger);
    EXPECT_EQ(trigger, 2);
    EXPECT_EQ(ActivePositions(), flying);
    EXPECT_EQ(Effects(), kShoot);
    // Seven shots left the slot, 10 - 7 = 3.
    EXPECT_EQ(owner.Ammo[0], 3);
}

// A charge weapon: step 0 of each row charges until released, step 1 flies for 10 frames.
ArmsData ChargeWeapon(std::int32_t ammo) {
    // Rows 0 and 1 share the charging first step, so either can be launched on release.
    ArmsData a = TestWeapon(kFireCharge, 1, 1);
    a.Ammo = ammo;
    ArmsStep charging = StraightStep(kUntilReleased);
    charging.SpeedX = 0;
    // The charge step neither moves nor hurts; StepNext 1 moves it on to the flight step.
    charging.CanHit = 0;
    charging.StepNext = 1;
    for (int r = 0; r < 2; ++r) {
        a.Steps[r][0] = charging;
        a.Steps[r][1] = StraightStep(10);
    }
    return a;
}

TEST_F(WeaponFiring, AChargeOfMoreThanTwentyFramesLaunchesTheStrongerRow) {
    struct Case {
        std::int32_t weaponAmmo;
        std::int32_t heldFrames;  // the press frame included
        bool launches;
        std::int32_t row;
    };
    for (const Case& c : {Case{10, 20, true, 0}, Case{10, 21, true, 1}, Case{10, 1, true, 0}, Case{256, 40, true, 1},
                          Case{0, 30, false, 0}}) {
        const std::string where = "Ammo " + std::to_string(c.weaponAmmo) + " held " + std::to_string(c.heldFrames);
        Arm(ChargeWeapon(c.weaponAmmo));
        Shot& shot = grid.Grid[0][0];
        std::int32_t trigger = 0;
        // The trigger counts the held frames, so ChargeCount must track it frame by frame, and the
        // shot waits unlaunched on step 0.
        for (std::int32_t f = 1; f <= c.heldFrames; ++f) {
            Age();
            trigger = f;
            Fire(trigger);
            ASSERT_EQ(shot.Active, 1) << where << " frame " << f;
            EXPECT_EQ(shot.Launched, 0) << where << " frame " << f;
            EXPECT_EQ(shot.Step, 0) << where << " frame " << f;
            EXPECT_EQ(owner.ChargeCount, f) << where << " frame " << f;
        }
        // Charging alone neither costs the owner its action nor makes a sound.
        EXPECT_EQ(owner.CanAct, 1) << where;
        EXPECT_EQ(Effects(), kSilence) << where;

        Age();
        trigger = 0;
        // Releasing picks row 1 only after more than 20 held frames: 21 and 40 launch row 1, while
        // 20 and 1 launch row 0.
        Fire(trigger);
        EXPECT_EQ(shot.Active, 1) << where;
        EXPECT_EQ(shot.Launched, c.launches ? 1 : 0) << where;
        EXPECT_EQ(Effects(), c.launches ? kShoot : kSilence) << where;
        // A charge shot never spends slot ammunition; with weapon Ammo 0 it charges but never
        // launches, and the count stays.
        EXPECT_EQ(owner.Ammo[0], 10) << where;
        if (!c.launches) {
            EXPECT_EQ(owner.ChargeCount, c.heldFrames) << where;
            continue;
        }
        EXPECT_EQ(shot.Row, c.row) << where;
        EXPECT_EQ(shot.Step, 1) << where;
        // Row 1 leaves from 431, 291 and row 0 from 430, 290.
        EXPECT_EQ(shot.PosX, 430 + c.row) << where;
        EXPECT_EQ(shot.PosY, 290 + c.row) << where;
        EXPECT_EQ(owner.ChargeCount, 0) << where;
        EXPECT_EQ(owner.CanAct, 0) << where;
        EXPECT_EQ(owner.RecoverTime, 12) << where;

        // The flight step lasts its ten frames, the release frame included.
        for (int f = 2; f <= 10; ++f) {
            Age();
            EXPECT_EQ(shot.Active, 1) << where << " flight frame " << f;
        }
        Age();
        EXPECT_EQ(shot.Active, 0) << where;
        // Ending the flight puts the shot back on row 0.
        EXPECT_EQ(shot.Row, 0) << where;
    }
}

TEST_F(WeaponFiring, ADisarmedChargeShotChargesAgainWithoutANewChargingStep) {
    Arm(ChargeWeapon(10));
    Shot& shot = grid.Grid[0][0];
    std::int32_t trigger = 1;
    Fire(trigger);
    trigger = 0;
    Fire(trigger);
    ASSERT_EQ(shot.Launched, 1);
    Effects();

    // A disarmed charge shot stays active on its flight step, and the owner moves to show where
    // the relaunch starts.
    shot.Launched = 0;  // a hit disarmed it; it still flies
    owner.PosX = 500;
    const std::int32_t counts[] = {0, 1, 2};  // the press frame does not count this time
    for (std::int32_t f = 1; f <= 3; ++f) {
        trigger = f;
        Fire(trigger);
        // No charge step is entered again: Step stays 1 while the count grows from 0 one frame
        // behind the trigger.
        EXPECT_EQ(owner.ChargeCount, counts[f - 1]) << "frame " << f;
        EXPECT_EQ(shot.Step, 1) << "frame " << f;
    }
    trigger = 0;
    Fire(trigger);
    EXPECT_EQ(shot.Launched, 1);
    EXPECT_EQ(shot.Step, 1);
    // Releasing relaunches from the owner's new place, 500 + 30 = 530.
    EXPECT_EQ(shot.PosX, 530);
    EXPECT_EQ(Effects(), kShoot);
}

TEST_F(WeaponFiring, AVolleyFiresEveryFreePositionAndEndsWithItsLastColumn) {
    struct Case {
        const char* name;
        std::int32_t ranks, cols, weaponAmmo, slotAmmo;
        std::vector<Position> busy, fired;
        bool ends;  // trigger 2 and the firing sound
        std::int32_t slotAmmoAfter;
    };
    // Each free position takes one slot shot; the trigger turns to 2 and the sound plays only when
    // the last column fires, as "last column still flying" shows with two shots fired and the
    // trigger still 1.
    const Case cases[] = {
        {"one rank of three", 1, 3, 10, 10, {}, {{0, 0}, {0, 1}, {0, 2}}, true, 7},
        {"short of ammunition", 1, 3, 10, 2, {}, {{0, 0}, {0, 1}}, false, 0},
        {"two ranks, one shot still flying", 2, 3, 10, 10, {{0, 2}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}, true, 5},
        {"last column still flying", 1, 3, 10, 10, {{0, 2}}, {{0, 0}, {0, 1}}, false, 8},
        {"eight columns", 1, 8, 10, 10, {}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}}, true, 2},
        {"unlimited ammunition", 1, 2, 256, 256, {}, {{0, 0}, {0, 1}}, true, 256},
    };
    for (const Case& c : cases) {
        ArmsData weapon = TestWeapon(kFireVolley, c.ranks, c.cols);
        weapon.Ammo = c.weaponAmmo;
        weapon.Steps[0][0].MoveType = kCarried;  // a volley never dashes nor lunges
        Arm(weapon);
        owner.Ammo[0] = c.slotAmmo;
        // Busy positions are marked before firing so the volley must skip them.
        for (const Position& p : c.busy) grid.Grid[p.first][p.second].Active = 1;
        std::int32_t trigger = 1;
        Fire(trigger);

        std::vector<Position> expected = c.busy;
        expected.insert(expected.end(), c.fired.begin(), c.fired.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ActivePositions(), expected) << c.name;
        for (const Position& p : c.fired) {
            // Each column has its own muzzle, one pixel right and down per column.
            EXPECT_EQ(grid.Grid[p.first][p.second].PosX, 430 + p.second) << c.name << " column " << p.second;
            EXPECT_EQ(grid.Grid[p.first][p.second].PosY, 290 + p.second) << c.name << " column " << p.second;
        }
        EXPECT_EQ(trigger, c.ends ? 2 : 1) << c.name;
        EXPECT_EQ(Effects(), c.ends ? kShoot : kSilence) << c.name;
        EXPECT_EQ(owner.Ammo[0], c.slotAmmoAfter) << c.name;
        EXPECT_EQ(owner.Energy, 100) << c.name;
        // Recoil costs 12 frames for every shot fired in the volley.
        EXPECT_EQ(owner.RecoverTime, 12 * std::int32_t(c.fired.size())) << c.name;
        EXPECT_EQ(owner.Condition, kRecoil) << c.name;
        EXPECT_EQ(owner.VelX, 0) << c.name;

        // Nothing is left to fire until a position frees.
        Fire(trigger);
        EXPECT_EQ(ActivePositions(), expected) << c.name;
        EXPECT_EQ(Effects(), kSilence) << c.name;
    }
}

TEST_F(WeaponFiring, AnAttachedFirstStepDashesAndLungesTheShooter) {
    struct Case {
        std::int32_t mode, moveType, facing;
        std::uint8_t condition;
        std::int32_t dash;  // DashSpeed and VelX after; 0: VelX keeps its 3
    };
    // Carried first steps of single and energy shots dash 15 in the facing direction and overwrite
    // VelX; straight, tethered and volley steps leave VelX at 3 and DashSpeed at 0.
    const Case cases[] = {
        {kFireSingle, kStraight, 1, kRecoil, 0},    {kFireSingle, kTethered, 1, kRecoil, 0},
        {kFireSingle, kCarried, 1, kLunge, 15},     {kFireSingle, kCarried, 0, kLunge, -15},
        {kFireSingle, kCarriedRow, 0, kLunge, -15}, {kFireEnergy, kCarried, 0, kLunge, -15},
        {kFireEnergy, kCarriedRow, 1, kRecoil, 15}, {kFireVolley, kCarried, 1, kRecoil, 0},
        {kFireVolley, kCarriedRow, 0, kRecoil, 0},
    };
    for (const Case& c : cases) {
        const std::string where = "mode " + std::to_string(c.mode) + " MoveType " + std::to_string(c.moveType) +
                                  " facing " + std::to_string(c.facing);
        ArmsData weapon = TestWeapon(c.mode, 1, 1);
        weapon.Steps[0][0].MoveType = c.moveType;
        Arm(weapon);
        owner.Facing = c.facing;
        owner.VelX = 3;
        std::int32_t trigger = 1;
        Fire(trigger);
        ASSERT_EQ(trigger, 2) << where;
        EXPECT_EQ(owner.Condition, c.condition) << where;
        EXPECT_EQ(owner.DashSpeed, c.dash) << where;
        EXPECT_EQ(owner.VelX, c.dash != 0 ? c.dash : 3) << where;
    }
}

TEST_F(WeaponFiring, AShotLivesTheFramesOfItsStepsTheLaunchFrameIncluded) {
    struct Case {
        std::int32_t frames0;
        std::uint8_t next0;
        std::int32_t frames1;
        int lifetime;
    };
    // A step of 3 frames followed by one of 2 lives 5 frames, and a step of 0 frames still lives
    // the launch frame.
    for (const Case& c : {Case{1, 0, 0, 1}, Case{3, 0, 0, 3}, Case{3, 1, 2, 5}, Case{0, 0, 0, 1}}) {
        ArmsData weapon = TestWeapon(kFireSingle, 1, 1);
        weapon.Steps[0][0].StepFrames = c.frames0;
        weapon.Steps[0][0].StepNext = c.next0;
        weapon.Steps[0][1] = StraightStep(c.frames1);
        Arm(weapon);
        int frames = 0;
        // The first pass presses and later passes hold, so the ended shot is not relaunched before
        // the loop sees it inactive; 20 caps the count.
        for (std::int32_t trigger = 1; frames < 20; trigger = 2) {
            Age();
            Fire(trigger);
            if (!grid.Grid[0][0].Active) break;
            ++frames;
        }
        EXPECT_EQ(frames, c.lifetime) << "steps of " << c.frames0 << " and " << c.frames1;
        // An ended shot is hidden and disarmed as well as inactive.
        EXPECT_EQ(grid.Grid[0][0].Visible, 0);
        EXPECT_EQ(grid.Grid[0][0].Launched, 0);
    }
}

TEST_F(WeaponFiring, AShotThatPicksItsOwnRowAgesAlongIt) {
    struct Case {
        std::int32_t ownMoveType;
        int calls;  // AgeShot calls until it ends
    };
    // Strike and row-straight own rows age along the 2-frame row 2; other types age along the
    // column's 5-frame row 1.
    for (const Case& c : {Case{kStrike, 2}, Case{kRowStraight, 2}, Case{kStraight, 5}, Case{kCarriedRow, 5}}) {
        ArmsData weapon = TestWeapon(kFireSingle, 1, 2);
        weapon.Steps[1][0].StepFrames = 5;  // the column's row
        weapon.Steps[2][0].StepFrames = 2;  // the shot's own row
        weapon.Steps[2][0].MoveType = c.ownMoveType;
        Shot shot{};
        shot.Active = shot.Visible = shot.Launched = 1;
        shot.Row = 2;
        int calls = 0;
        while (shot.Active && calls < 10) {
            // Column 1 makes row 1 the column's row and row 2 the shot's own.
            AgeShot(shot, weapon, 1);
            ++calls;
        }
        EXPECT_EQ(calls, c.calls) << "own MoveType " << c.ownMoveType;
        EXPECT_EQ(shot.Row, 0) << "own MoveType " << c.ownMoveType;
        // Tick equals the number of calls, since ending does not reset it.
        EXPECT_EQ(shot.Tick, c.calls) << "the ending leaves Tick for the next launch to set";
    }
}

}  // namespace
