/*
 * Checks the training rules one at a time on a fight built by TrainingGame: the hit readout, the
 * refill after quiet frames, raising a fallen machine, and the reset. Each test or case builds a
 * fresh game, writes into the seats the state a frame would leave, then calls the rule directly
 * and compares what it changed. Structures are compared with memcmp, so every byte of the expected
 * value counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "data/game.h"
#include "training/hit_readout.h"
#include "training/refill.h"
#include "training/reset_place.h"

namespace {

// Compares the raw bytes of two objects over the size of the first; used to tell whether a case
// expects the readout to change.
bool SameBytes(const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Player 1 in Big Maple, the dummy in Do-Fu: machines of different sizes, so a
// rule that mixes up the seats shows.
std::unique_ptr<Game> TrainingGame() {
    // Seats are equipped before ResetFight, then the mode and stage are set, so each rule runs as
    // in a training fight.
    auto game = std::make_unique<Game>(NewGame());
    EquipSeat(game->Seats[0], 2);
    EquipSeat(game->Seats[1], 6);
    ResetFight(*game);
    game->Settings.Mode = kTraining;
    game->Screen.Stage = kStageFight;
    return game;
}

struct HitCase {
    const char* name;
    int seat;  // the seat hit, 1 or 2; 0: nobody
    // Applied to the hit seat after the snapshot: the armour drop is subtracted, the stun added to
    // RecoverTime, and the knock written as KnockVelX.
    std::int32_t armorDrop;
    std::int32_t stunAdded;
    std::int32_t knockAfter;
    // Both arrays are stored under the attacker, the seat other than the one hit.
    std::int32_t hits[4];    // the attacker's weapons' hits this frame
    std::int32_t damage[4];  // and the armour they took
    std::uint8_t conditionBefore;
    std::uint8_t conditionAfter;
    // Readout fields in order: seat, weapon, damage, stun, knock, run damage, run hits. In the
    // first case weapon 1 is the index whose hit is set, damage 30 the armour drop and stun 40 the
    // RecoverTime added; with no weapon hit at all the weapon reads 4.
    HitReadout prior;
    // A run adds up while the seat stays stunned: a prior run of 30 over 1 hit plus 20 gives 50
    // over 2. With two weapons, index 3 took 25 against 5, so weapon 3 is named, while damage 30
    // is the whole armour drop.
    HitReadout expected;
};

// clang-format off
const HitCase kHitCases[] = {
    // name, seat hit, armour drop, stun added, knock after, hits, damage, condition before and after, prior, expected
    {"a weapon's hit on the dummy", 2, 30, 40, 6, {0, 1, 0, 0}, {0, 30, 0, 0}, kNormal, kHit,
     {}, {2, 1, 30, 40, 6, 30, 1}},
    {"a guarded hit that took nothing still counts", 2, 0, 10, 2, {1, 0, 0, 0}, {0, 0, 0, 0}, kNormal, kHit,
     {}, {2, 0, 0, 10, 2, 0, 1}},
    {"stunned with no weapon's hit: the collision", 2, 0, 50, -8, {0, 0, 0, 0}, {0, 0, 0, 0}, kNormal, kHit,
     {}, {2, 4, 0, 50, -8, 0, 1}},
    {"a hit on player 1", 1, 12, 20, -4, {0, 0, 1, 0}, {0, 0, 12, 0}, kNormal, kHit,
     {}, {1, 2, 12, 20, -4, 12, 1}},
    {"the run goes on while the seat is still stunned", 2, 20, 30, 5, {0, 0, 1, 0}, {0, 0, 20, 0}, kHit, kHit,
     {2, 1, 30, 40, 6, 30, 1}, {2, 2, 20, 30, 5, 50, 2}},
    {"a seat that recovered starts a new run", 2, 20, 30, 5, {0, 0, 1, 0}, {0, 0, 20, 0}, kNormal, kHit,
     {2, 1, 30, 40, 6, 30, 1}, {2, 2, 20, 30, 5, 20, 1}},
    {"a hit on the other seat starts a new run", 2, 20, 30, 5, {0, 0, 1, 0}, {0, 0, 20, 0}, kHit, kHit,
     {1, 1, 30, 40, 6, 30, 1}, {2, 2, 20, 30, 5, 20, 1}},
    {"two weapons in one frame: the one that took more", 2, 30, 60, 9, {1, 0, 0, 1}, {5, 0, 0, 25}, kNormal, kHit,
     {}, {2, 3, 30, 60, 9, 30, 2}},
    {"a shot's recoil stuns its own firer without a hit", 1, 0, 30, -3, {0, 0, 0, 0}, {0, 0, 0, 0}, kNormal, kRecoil,
     {2, 1, 30, 40, 6, 30, 1}, {2, 1, 30, 40, 6, 30, 1}},
    {"a quiet frame leaves the readout", 0, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, kNormal, kNormal,
     {1, 1, 30, 40, 6, 30, 1}, {1, 1, 30, 40, 6, 30, 1}},
};
// clang-format on

TEST(HitReadoutRule, EachHitFillsTheNumbersAndItsRun) {
    // Each case gets a fresh game; seat 1 maps to index 0, and seat 2 or 0 to index 1, which a
    // quiet case then leaves untouched.
    for (const HitCase& c : kHitCases) {
        auto game = TrainingGame();
        const int target = c.seat == 1 ? 0 : 1;
        // Condition and RecoverTime are set before the snapshot, so the stun read back is only
        // what the case adds: 15 + 40 = 55 reads as stun 40.
        game->Seats[target].Player.Condition = c.conditionBefore;
        game->Seats[target].Player.RecoverTime = 15;  // a stun already under way adds up
        // The snapshot has to come before the changes below, or ReadHits would see no difference.
        const SeatsBefore before = TakeSeatsBefore(*game);

        WeaponTally tally{};
        if (c.seat != 0) {
            PlayerState& hit = game->Seats[target].Player;
            hit.Armor -= c.armorDrop;
            hit.RecoverTime += c.stunAdded;
            hit.KnockVelX = c.knockAfter;
            hit.Condition = c.conditionAfter;
            for (int k = 0; k < 4; ++k) {
                tally.Hits[1 - target][k] = c.hits[k];
                tally.Damage[1 - target][k] = c.damage[k];
            }
        }
        HitReadout readout = c.prior;
        // ReadHits must report true exactly when the readout changes, so the recoil and
        // quiet-frame cases, whose prior equals the expected readout, expect false.
        EXPECT_EQ(ReadHits(readout, before, *game, tally), SameBytes(c.prior, c.expected) == false) << c.name;
        EXPECT_EQ(std::memcmp(&readout, &c.expected, sizeof readout), 0)
            << c.name << ": seat " << readout.Seat << " weapon " << readout.Weapon << " damage " << readout.Damage
            << " stun " << readout.Stun << " knock " << readout.Knock << " run " << readout.RunDamage << "/"
            << readout.RunHits;
    }
}

TEST(RefillRule, ComesOnceOnTheSixtiethQuietFrameAndOnlyWhenOn) {
    // Runs the same sequence with the refill on and off; with it off, every drained value must
    // stay as drained.
    for (const std::uint8_t refill : {std::uint8_t{1}, std::uint8_t{0}}) {
        auto game = TrainingGame();
        game->Training.Refill = refill;
        const std::string where = refill ? "refill on" : "refill off";
        PlayerState& dummy = game->Seats[1].Player;
        PlayerState& own = game->Seats[0].Player;
        auto drain = [&] {
            // Lowers one value of each kind the refill restores: the dummy's armour, and the own
            // seat's energy and first ammo.
            dummy.Armor = 7;
            own.Energy = 3;
            own.Ammo[0] = 0;
        };
        drain();
        // The busy frame starts the count; kRefillFrames - 1 quiet frames after it leave the
        // values, and the next quiet frame refills them to the Machine and Arms values.
        StepRefill(*game, true);
        for (int quiet = 1; quiet < kRefillFrames; ++quiet) StepRefill(*game, false);
        EXPECT_EQ(dummy.Armor, 7) << where << ": one frame early";
        StepRefill(*game, false);
        EXPECT_EQ(dummy.Armor, refill ? game->Seats[1].Machine.Armor : 7) << where;
        EXPECT_EQ(own.Energy, refill ? game->Seats[0].Machine.Energy : 3) << where;
        EXPECT_EQ(own.Ammo[0], refill ? game->Seats[0].Arms[0].Ammo : 0) << where;

        // A long quiet spell refills once: what is spent later waits for the next hit or shot.
        drain();
        // The count stops at kRefillFrames, so three more spells' worth of quiet frames bring no
        // second refill.
        for (int quiet = 0; quiet < 3 * kRefillFrames; ++quiet) StepRefill(*game, false);
        EXPECT_EQ(dummy.Armor, 7) << where;
        EXPECT_EQ(game->Training.QuietFrames, kRefillFrames) << where;

        // A busy frame starts the count again.
        StepRefill(*game, true);
        for (int quiet = 0; quiet < kRefillFrames; ++quiet) StepRefill(*game, false);
        EXPECT_EQ(dummy.Armor, refill ? game->Seats[1].Machine.Armor : 7) << where;
    }
}

TEST(RefillRule, AFallenMachineStandsAgainWithItsWholeArmour) {
    auto game = TrainingGame();
    // With the refill off a fallen machine is still raised, so this rule does not depend on it.
    game->Training.Refill = 0;  // whatever the refill says
    game->Seats[0].Player.Armor = 1;
    game->Seats[1].Player.Armor = -35;
    // Armour 1 stays as it is and -35 becomes the machine's full armour; armour 0 below counts as
    // fallen too.
    RaiseFallen(*game);
    EXPECT_EQ(game->Seats[0].Player.Armor, 1);
    EXPECT_EQ(game->Seats[1].Player.Armor, game->Seats[1].Machine.Armor);
    game->Seats[0].Player.Armor = 0;
    RaiseFallen(*game);
    EXPECT_EQ(game->Seats[0].Player.Armor, game->Seats[0].Machine.Armor);
}

TEST(ResetRule, KeepsEveryOptionAndPutsTheMachinesInTheirPlace) {
    // Every option and menu field is set away from its default, so a reset that cleared any of
    // them would show in the memcmp.
    for (const ResetPlace place : {kPlaceStart, kPlaceLeftCorner, kPlaceRightCorner}) {
        const std::string where = "place " + std::to_string(place);
        auto game = TrainingGame();
        TrainingState& t = game->Training;
        t.Dummy = kDummyCpu;
        t.Refill = 0;
        t.Numbers = 0;
        t.Hitboxes = 1;
        t.Place = place;
        t.PlaybackSlot = kPlaybackRandom;
        t.MenuOpen = 1;
        t.ModeBefore = kVersus;
        t.MenuRow = 6;
        t.Commands = 2;
        t.HeldBefore = 2 | 4;
        t.RecordSlot = 3;
        t.RecordFrames = 77;
        t.Resets = 4;
        t.QuietFrames = 12;
        t.Readout = {2, 1, 30, 40, 6, 90, 3};
        const TrainingState options = t;

        // A fight well under way: moved, hurt, spent, a shot in the air, the computer mid-pattern.
        for (Seat& seat : game->Seats) {
            seat.Player.PosX = 400;
            seat.Player.PosY = 100;
            seat.Player.Armor = 3;
            seat.Player.Energy = 1;
            seat.Player.Ammo[1] = 0;
            seat.Player.Condition = kHit;
            seat.Player.KnockVelX = 9;
            seat.Shots[0].Grid[0][0].Active = 1;
        }
        game->Cpu.CpuState = 1;

        ResetTraining(*game);

        // Only these four fields may change: the readout and quiet count clear, the reset count
        // goes up by one and the menu closes; MenuRow, RecordSlot, RecordFrames and the rest stay.
        TrainingState expected = options;
        expected.Readout = HitReadout{};
        expected.QuietFrames = 0;
        expected.Resets = options.Resets + 1;
        expected.MenuOpen = 0;
        EXPECT_EQ(std::memcmp(&t, &expected, sizeof t), 0) << where << ": the options moved";

        const PlayerState& own = game->Seats[0].Player;
        const PlayerState& dummy = game->Seats[1].Player;
        for (const Seat& seat : game->Seats) {
            EXPECT_EQ(seat.Player.Armor, seat.Machine.Armor) << where;
            EXPECT_EQ(seat.Player.Energy, seat.Machine.Energy) << where;
            EXPECT_EQ(seat.Player.Ammo[1], seat.Arms[1].Ammo) << where;
            EXPECT_EQ(seat.Player.Condition, kNormal) << where;
            EXPECT_EQ(seat.Player.KnockVelX, 0) << where;
            EXPECT_EQ(seat.Shots[0].Grid[0][0].Active, 0) << where;
        }
        EXPECT_EQ(game->Cpu.CpuState, 0) << where;

        // Bodies apart, so the reset itself sets off no collision.
        const std::int32_t apart = game->Seats[0].Machine.HalfWidth + game->Seats[1].Machine.HalfWidth;
        switch (place) {
        case kPlaceStart:
            // Where the entrance leaves them: they have run past each other.
            EXPECT_EQ(own.PosX, 501) << where;
            EXPECT_EQ(own.PosY, 250) << where;
            EXPECT_EQ(dummy.PosX, 294) << where;
            EXPECT_EQ(dummy.PosY, 340) << where;
            break;
        case kPlaceLeftCorner:
            // Left corner: the dummy at x 80 facing 1 with the own machine to its right facing 0;
            // the right corner mirrors this at 795 - 80 = 715 with the facings swapped.
            EXPECT_EQ(dummy.PosX, 80) << where << ": as near the edge as the field lets a machine stay";
            EXPECT_GT(own.PosX - dummy.PosX, apart) << where;
            EXPECT_LT(own.PosX - dummy.PosX, apart + 40) << where << ": just in front of it";
            EXPECT_EQ(own.PosY, dummy.PosY) << where;
            EXPECT_EQ(dummy.Facing, 1) << where;
            EXPECT_EQ(own.Facing, 0) << where;
            break;
        case kPlaceRightCorner:
            EXPECT_EQ(dummy.PosX, 795 - 80) << where;
            EXPECT_GT(dummy.PosX - own.PosX, apart) << where;
            EXPECT_LT(dummy.PosX - own.PosX, apart + 40) << where << ": just in front of it";
            EXPECT_EQ(own.PosY, dummy.PosY) << where;
            EXPECT_EQ(dummy.Facing, 0) << where;
            EXPECT_EQ(own.Facing, 1) << where;
            break;
        }
    }
}

}  // namespace
