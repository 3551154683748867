#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "data/game.h"
#include "machines/catalogue_defs.h"
#include "records/record_json.h"

namespace {

class Records : public ::testing::Test {
protected:
    std::unique_ptr<Game> game = std::make_unique<Game>(NewGame());

    // Equips a seat the way the select screen does: a catalogue machine and its loadout.
    void Equip(int seat, int id) { EquipSeat(game->Seats[seat], id); }
};

bool Same(const MachineData& a, const MachineData& b) { return nlohmann::json(a) == nlohmann::json(b); }
bool Same(const ArmsData& a, const ArmsData& b) { return nlohmann::json(a) == nlohmann::json(b); }

// The loadout table, as the select screen and the story ladder rely on it.
TEST_F(Records, LoadoutsEquipTheirWeapons) {
    constexpr int kLoadouts[14][4] = {
        {},
        {0, 1, 2, 3},
        {4, 5, 6, 7},
        {24, 25, 26, 27},
        {16, 17, 18, 19},
        {13, 12, 14, 15},
        {20, 21, 22, 23},
        {8, 9, 10, 11},
        {28, 29, 30, 31},
        {32, 3, 34, 33},
        {35, 36, 37, 38},
        {43, 44, 45, 46},
        {47, 48, 49, 50},
        {39, 40, 41, 42},
    };
    for (int id = 1; id <= kCatalogueMachines; ++id) {
        SCOPED_TRACE("machine id " + std::to_string(id));
        Equip(0, id);
        EXPECT_EQ(game->Seats[0].Machine.MachineId, id);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(Same(game->Seats[0].Arms[k], *CatalogueWeapon(kLoadouts[id][k]))) << "weapon " << k + 1;
    }
    // BY2_LIZARD and Lizard carry identical copies of the same Misile.
    Equip(0, 9);
    Equip(1, 1);
    EXPECT_TRUE(Same(game->Seats[0].Arms[1], game->Seats[1].Arms[3]));
}

// Equipping copies whole records: patterns and the far corners of the programme
// included, and a re-equip undoes anything written into the seat's copies. The
// seat is filled with a mark first, so that any byte the copy misses shows.
TEST_F(Records, EquipSeatCopiesWholeRecords) {
    for (int id = 1; id <= kCatalogueMachines; ++id) {
        SCOPED_TRACE("machine id " + std::to_string(id));
        Seat& seat = game->Seats[1];
        std::memset(static_cast<void*>(&seat.Machine), 0x5A, sizeof seat.Machine);
        std::memset(static_cast<void*>(seat.Arms), 0x5A, sizeof seat.Arms);
        EquipSeat(seat, id);
        EXPECT_EQ(std::memcmp(&seat.Machine, CatalogueMachine(id), sizeof(MachineData)), 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::memcmp(&seat.Arms[k], CatalogueWeapon(CatalogueLoadout(id)[k]), sizeof(ArmsData)), 0)
                << "weapon " << k + 1;
    }

    Equip(0, 2);
    game->Seats[0].Machine.CpuPatterns[3][2].Frames = 99;
    game->Seats[0].Arms[2].Steps[1][4].Damage = 999;
    game->Seats[0].Arms[3].Ammo = 1;
    Equip(0, 2);
    EXPECT_TRUE(Same(game->Seats[0].Machine, *CatalogueMachine(2)));
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Same(game->Seats[0].Arms[k], *CatalogueWeapon(CatalogueLoadout(2)[k])));
}

// An id the catalogue does not have equips nothing and leaves the seat as it was.
TEST_F(Records, EquipSeatIgnoresIdsOutsideTheCatalogue) {
    Equip(0, 7);
    const Seat before = game->Seats[0];
    for (std::int32_t id : {0, -1, kCatalogueMachines + 1, 1000}) {
        EquipSeat(game->Seats[0], id);
        EXPECT_EQ(std::memcmp(&game->Seats[0], &before, sizeof(Seat)), 0) << "id " << id;
        EXPECT_EQ(CatalogueMachine(id), nullptr) << "id " << id;
        EXPECT_EQ(CatalogueLoadout(id), nullptr) << "id " << id;
    }
    for (std::int32_t n : {-1, kCatalogueWeapons}) EXPECT_EQ(CatalogueWeapon(n), nullptr) << "weapon " << n;
}

// A weapon made from a small description, while the program compiles: the steps
// it lists chain on to the last, and everything it leaves out is the blank's.
constexpr WeaponDef kTwoStepDef = {
    .NameCode = 3,
    .FireMode = kFireSingle,
    .Rows = 1,
    .Cols = 2,
    .FireLag = 20,
    .Ammo = 30,
    .EnergyCost = 0,
    .DashSpeed = 0,
    .SoundCode = 1,
    .HitSound = 1,
    .HideOnHit = 0,
    .DisarmOnHit = 1,
    .KnockMode = 1,
    .RandomRows = 0,
    .Muzzles = {{30, -5}, {30, 5}},
    .Programme = {{{4, 4, kBall, kOwner, kStraight, 10, 0, 5, 8, 2, 20, 1},
                   {6, 6, kBall, kRed, kHoming, 12, 0, 9, 10, 3, 25, 1}}},
};
constexpr ArmsData kTwoStep = MakeWeapon(kTwoStepDef);
static_assert(kTwoStep.Steps[0][0].StepNext == 1 && kTwoStep.Steps[0][1].StepNext == 0);
static_assert(kTwoStep.Steps[0][1].MoveType == kHoming && kTwoStep.Steps[0][1].Stun == 25);
static_assert(kTwoStep.Steps[0][2].Attach == kBox && kTwoStep.Steps[0][2].StepFrames == 0);
static_assert(kTwoStep.Steps[1][0].Attach == kBox && kTwoStep.Steps[7][0].Attach == 0);
static_assert(kTwoStep.MuzzleY[1] == 5 && kTwoStep.MuzzleX[2] == 0);
static_assert(kTwoStep.HideOnHit == 0 && kTwoStep.DisarmOnHit == 1);

// The blank covers the first seven rows and steps with boxes and hides and
// disarms on a hit; every other field is zero for the descriptions to write.
TEST_F(Records, BlankWeaponHoldsOnlyItsDefaults) {
    const ArmsData arms = BlankWeapon();

    EXPECT_EQ(arms.Rows, 0);
    EXPECT_EQ(arms.Cols, 0);
    EXPECT_EQ(arms.FireLag, 0);
    EXPECT_EQ(arms.Ammo, 0);
    EXPECT_EQ(arms.FireMode, kFireSingle);
    EXPECT_EQ(arms.DashSpeed, 0);
    EXPECT_EQ(arms.HideOnHit, 1);
    EXPECT_EQ(arms.DisarmOnHit, 1);
    for (std::int32_t unset : {arms.RandomRows, arms.EnergyCost, arms.SoundCode, arms.HitSound, arms.NameCode,
                               arms.KnockMode, arms.MuzzleX[7], arms.MuzzleY[7]})
        EXPECT_EQ(unset, 0);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(arms.MuzzleX[i] == 0 && arms.MuzzleY[i] == 0) << "muzzle " << i;

    const ArmsStep reset{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}};
    const ArmsStep zero{};
    for (int r = 0; r < kArmsRows; ++r) {
        for (int s = 0; s < kArmsSteps; ++s) {
            const ArmsStep& want = (r < 7 && s < 7) ? reset : zero;
            EXPECT_EQ(nlohmann::json(arms.Steps[r][s]), nlohmann::json(want)) << "row " << r << " step " << s;
            EXPECT_EQ(std::memcmp(&arms.Steps[r][s], &want, sizeof(ArmsStep)), 0) << "row " << r << " step " << s;
        }
    }
}

// What a catalogue description leaves out stays the blank's: the steps after a
// row's last one, and the muzzles past its columns.
TEST_F(Records, CatalogueWeaponsKeepTheBlankWhereTheirDescriptionsEnd) {
    const ArmsData blank = BlankWeapon();
    for (int n = 0; n < kCatalogueWeapons; ++n) {
        const ArmsData& w = *CatalogueWeapon(n);
        for (int r = 0; r < kArmsRows; ++r) {
            int last = 0;
            while (last < kArmsSteps - 1 && w.Steps[r][last].StepNext == 1) ++last;
            for (int s = last + 1; s < kArmsSteps; ++s)
                EXPECT_EQ(std::memcmp(&w.Steps[r][s], &blank.Steps[r][s], sizeof(ArmsStep)), 0)
                    << "weapon " << n << " row " << r << " step " << s;
        }
        for (int c = w.Cols; c < kArmsCols; ++c)
            EXPECT_TRUE(w.MuzzleX[c] == 0 && w.MuzzleY[c] == 0) << "weapon " << n << " muzzle " << c;
    }
}

void ExpectAllShotsFree(const Game& game) {
    for (int k = 0; k < 8; ++k)
        for (int r = 0; r < kArmsRanks; ++r)
            for (int c = 0; c < kArmsCols; ++c) {
                const Shot& s = game.Seats[k / 4].Shots[k % 4].Grid[r][c];
                EXPECT_TRUE(s.Active == 0 && s.Visible == 0 && s.Launched == 0 && s.Dir == 1 && s.PosX == 0 &&
                            s.Step == 0 && s.Row == 0 && s.Tick == 0)
                    << "grid " << k << " rank " << r << " column " << c;
            }
}

// Before anything is equipped the seats have nothing: no fight can start yet.
TEST_F(Records, StartUpLeavesSeatsEmpty) {
    for (const Seat& seat : game->Seats) {
        const PlayerState& p = seat.Player;
        EXPECT_EQ(p.Armor, 0);
        EXPECT_EQ(p.Energy, 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p.Ammo[k], 0);
    }
    EXPECT_EQ(nlohmann::json(game->Seats[0].Machine), nlohmann::json(MachineData{}));
    // The second seat already carries Lizard for a story to begin with.
    EXPECT_TRUE(Same(game->Seats[1].Machine, *CatalogueMachine(1)));
    ExpectAllShotsFree(*game);
}

TEST_F(Records, FightResetCopiesTheLoadout) {
    Equip(0, 1);   // Lizard
    Equip(1, 13);  // FireDog
    game->Seats[0].Player.MachineId = 1;
    game->Seats[1].Player.MachineId = 13;
    game->Seats[1].Player.Armor = -5;
    game->Seats[1].Player.Condition = kHit;
    game->Seats[1].Shots[2].Grid[0][0].Active = 1;
    game->Cpu.CpuState = 1;
    ResetFight(*game);

    const PlayerState& p1 = game->Seats[0].Player;
    const PlayerState& p2 = game->Seats[1].Player;
    EXPECT_EQ(p1.Armor, 450);
    EXPECT_EQ(p1.Energy, 240);
    EXPECT_EQ((std::array<int, 4>{p1.Ammo[0], p1.Ammo[1], p1.Ammo[2], p1.Ammo[3]}),
              (std::array<int, 4>{80, 40, kUnlimitedAmmo, 32}));
    int allAmmo = 0;
    for (int a : p1.Ammo)
        if (a != kUnlimitedAmmo) allAmmo += a;
    EXPECT_EQ(allAmmo, 152);
    EXPECT_EQ(p2.Armor, 480);
    EXPECT_EQ(p2.Energy, 200);
    EXPECT_EQ((std::array<int, 4>{p2.Ammo[0], p2.Ammo[1], p2.Ammo[2], p2.Ammo[3]}),
              (std::array<int, 4>{170, 20, kUnlimitedAmmo, 60}));
    EXPECT_EQ(p2.Condition, kNormal);
    EXPECT_EQ(p1.MachineId, 1);
    EXPECT_EQ(p2.MachineId, 13);
    EXPECT_EQ(game->Cpu.CpuState, 0);
    ExpectAllShotsFree(*game);
}

// The swarms and the snake mine fire eight shots from one rank: every grid
// position a catalogue weapon can use exists, and a reset frees all of them.
TEST_F(Records, EveryUsedGridPositionFitsAndResets) {
    for (int n = 0; n < kCatalogueWeapons; ++n) {
        const ArmsData& w = *CatalogueWeapon(n);
        ASSERT_LE(w.Rows, kArmsRanks) << "weapon " << n;
        ASSERT_LE(w.Cols, kArmsCols) << "weapon " << n;
    }
    for (int slot = 0; slot < 4; ++slot) {
        const int weapons[4] = {19, 33, 46, 3};
        game->Seats[0].Arms[slot] = *CatalogueWeapon(weapons[slot]);
    }
    for (int slot = 0; slot < 4; ++slot) {
        const ArmsData& w = game->Seats[0].Arms[slot];
        for (int r = 0; r < w.Rows; ++r)
            for (int c = 0; c < w.Cols; ++c) {
                Shot& s = game->Seats[0].Shots[slot].Grid[r][c];
                s.Active = s.Visible = s.Launched = 1;
                s.PosX = 100 + w.MuzzleX[c];
                s.PosY = 250 + w.MuzzleY[c];
                s.Dir = 0;
                s.Row = c;
            }
    }
    EXPECT_EQ(game->Seats[0].Shots[0].Grid[0][7].Active, 1);
    EXPECT_EQ(game->Seats[0].Shots[1].Grid[0][7].PosX, 125);
    EXPECT_EQ(game->Seats[0].Shots[1].Grid[0][7].PosY, 250);
    EXPECT_EQ(game->Seats[0].Shots[1].Grid[1][0].Active, 0) << "the eighth shot has its own place";
    ResetFight(*game);
    ExpectAllShotsFree(*game);
}

}  // namespace
