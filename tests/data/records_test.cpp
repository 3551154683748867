#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/record_json.h"
#include "data/catalogue.h"
#include "shell/form.h"

namespace {

class Records : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();

    // Equips a seat the way the select screen does: a catalogue machine and its loadout.
    void Equip(int seat, int id) {
        const CatalogueEntry& e = kCatalogue[id];
        ArmsData* arms = form->Arms;
        EquipRecords(seat, form->Machine[e.MachineEntry], arms[kFirstCatalogueArms + e.Loadout[0]],
              arms[kFirstCatalogueArms + e.Loadout[1]], arms[kFirstCatalogueArms + e.Loadout[2]],
              arms[kFirstCatalogueArms + e.Loadout[3]]);
    }
    void EquipRecords(int seat, const MachineData& m, const ArmsData& a1, const ArmsData& a2, const ArmsData& a3,
               const ArmsData& a4) {
        ArmsData* dst = &form->Arms[4 * seat];
        form->CHARA_IN(form->Machine[seat], dst[0], dst[1], dst[2], dst[3], m, a1, a2, a3, a4);
    }
};

bool Same(const MachineData& a, const MachineData& b) { return nlohmann::json(a) == nlohmann::json(b); }
bool Same(const ArmsData& a, const ArmsData& b) { return nlohmann::json(a) == nlohmann::json(b); }

// The loadout table, as the select screen and the story ladder rely on it.
TEST_F(Records, LoadoutsEquipTheirWeapons) {
    constexpr int kLoadouts[14][4] = {
        {},           {0, 1, 2, 3},     {4, 5, 6, 7},     {24, 25, 26, 27}, {16, 17, 18, 19},
        {13, 12, 14, 15}, {20, 21, 22, 23}, {8, 9, 10, 11},   {28, 29, 30, 31}, {32, 3, 34, 33},
        {35, 36, 37, 38}, {43, 44, 45, 46}, {47, 48, 49, 50}, {39, 40, 41, 42},
    };
    for (int id = 1; id <= kCatalogueMachines; ++id) {
        SCOPED_TRACE("machine id " + std::to_string(id));
        Equip(0, id);
        EXPECT_EQ(form->Machine[0].MachineId, id);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(Same(form->Arms[k], form->Arms[kFirstCatalogueArms + kLoadouts[id][k]])) << "weapon " << k + 1;
    }
    // BY2_LIZARD and Lizard carry identical copies of the same Misile.
    Equip(0, 9);
    Equip(1, 1);
    EXPECT_TRUE(Same(form->Arms[1], form->Arms[7]));
}

// Equipping copies whole records: patterns and the far corners of the programme
// included, and a re-equip undoes anything written into the seat's copies.
TEST_F(Records, CharaInCopiesWholeRecords) {
    MachineData machine{};
    machine.Armor = 123;
    machine.CpuPatterns[8][9] = PatternStep{28, -1, 2, 21, 1};
    ArmsData arms[4]{};
    for (int k = 0; k < 4; ++k) {
        arms[k].NameCode = k + 1;
        arms[k].MuzzleX[7] = 7;
        arms[k].Steps[8][8].Stun = 80 + k;
        arms[k].Steps[8][8].CanHit = 1;
        arms[k].KnockMode = 2;
    }
    EquipRecords(1, machine, arms[0], arms[1], arms[2], arms[3]);
    EXPECT_TRUE(Same(form->Machine[1], machine));
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Same(form->Arms[4 + k], arms[k])) << "weapon " << k + 1;

    Equip(0, 2);
    form->Machine[0].CpuPatterns[3][2].Frames = 99;
    form->Arms[2].Steps[1][4].Damage = 999;
    form->Arms[3].Ammo = 1;
    Equip(0, 2);
    EXPECT_TRUE(Same(form->Machine[0], form->Machine[kCatalogue[2].MachineEntry]));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Same(form->Arms[k], form->Arms[kFirstCatalogueArms + kCatalogue[2].Loadout[k]]));
}

// The defaults cover the first seven rows, steps and muzzles and the listed
// fields; everything else is the definers' to write and must survive.
TEST_F(Records, DefaultArmsDataTouchesOnlyWhatItOwns) {
    ArmsData arms;
    std::memset(&arms, 0x5A, sizeof arms);
    const std::int32_t kMark = 0x5A5A5A5A;
    const std::uint8_t kByte = 0x5A;
    form->DefaultArmsData(arms);

    EXPECT_EQ(arms.Rows, 0);
    EXPECT_EQ(arms.Cols, 0);
    EXPECT_EQ(arms.FireLag, 0);
    EXPECT_EQ(arms.Ammo, 0);
    EXPECT_EQ(arms.FireMode, 0);
    EXPECT_EQ(arms.DashSpeed, 0);
    EXPECT_EQ(arms.HideOnHit, 1);
    EXPECT_EQ(arms.DisarmOnHit, 1);
    for (std::int32_t kept : {arms.RandomRows, arms.EnergyCost, arms.SoundCode, arms.HitSound, arms.NameCode,
                              arms.KnockMode, arms.MuzzleX[7], arms.MuzzleY[7]})
        EXPECT_EQ(kept, kMark);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(arms.MuzzleX[i] == 0 && arms.MuzzleY[i] == 0) << "muzzle " << i;

    const ArmsStep reset{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const ArmsStep kept{kMark, kMark, kMark, kMark, kMark, kMark, kMark, kMark, kMark, kMark, kMark, kByte, kByte};
    for (int r = 0; r < kArmsRows; ++r) {
        for (int s = 0; s < kArmsSteps; ++s) {
            const nlohmann::json want = (r < 7 && s < 7) ? reset : kept;
            EXPECT_EQ(nlohmann::json(arms.Steps[r][s]), want) << "row " << r << " step " << s;
        }
    }
}

void ExpectAllShotsFree(const TForm1& form) {
    for (int k = 0; k < 8; ++k)
        for (int r = 0; r < kArmsRanks; ++r)
            for (int c = 0; c < kArmsCols; ++c) {
                const Shot& s = form.Shots[k].Grid[r][c];
                EXPECT_TRUE(s.Active == 0 && s.Visible == 0 && s.Launched == 0 && s.Dir == 1 && s.PosX == 0 &&
                            s.Step == 0 && s.Row == 0 && s.Tick == 0)
                    << "grid " << k << " rank " << r << " column " << c;
            }
}

// Before anything is equipped the seats have nothing: no fight can start yet.
TEST_F(Records, StartUpLeavesSeatsEmpty) {
    for (const PlayerState& p : form->Player) {
        EXPECT_EQ(p.Armor, 0);
        EXPECT_EQ(p.Energy, 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p.Ammo[k], 0);
    }
    EXPECT_EQ(nlohmann::json(form->Machine[0]), nlohmann::json(MachineData{}));
    // The second seat already carries Lizard for a story to begin with.
    EXPECT_TRUE(Same(form->Machine[1], form->Machine[2]));
    ExpectAllShotsFree(*form);
}

TEST_F(Records, FightResetCopiesTheLoadout) {
    Equip(0, 1);   // Lizard
    Equip(1, 13);  // FireDog
    form->Player[0].MachineId = 1;
    form->Player[1].MachineId = 13;
    form->Player[1].Armor = -5;
    form->Player[1].Condition = 2;
    form->Shots[6].Grid[0][0].Active = 1;
    form->CpuState = 1;
    form->STARTINGDATA();

    const PlayerState& p1 = form->Player[0];
    const PlayerState& p2 = form->Player[1];
    EXPECT_EQ(p1.Armor, 450);
    EXPECT_EQ(p1.Energy, 240);
    EXPECT_EQ((std::array<int, 4>{p1.Ammo[0], p1.Ammo[1], p1.Ammo[2], p1.Ammo[3]}),
              (std::array<int, 4>{80, 40, 256, 32}));
    int allAmmo = 0;
    for (int a : p1.Ammo)
        if (a != 256) allAmmo += a;
    EXPECT_EQ(allAmmo, 152);
    EXPECT_EQ(p2.Armor, 480);
    EXPECT_EQ(p2.Energy, 200);
    EXPECT_EQ((std::array<int, 4>{p2.Ammo[0], p2.Ammo[1], p2.Ammo[2], p2.Ammo[3]}),
              (std::array<int, 4>{170, 20, 256, 60}));
    EXPECT_EQ(p2.Condition, 3);
    EXPECT_EQ(p1.MachineId, 1);
    EXPECT_EQ(p2.MachineId, 13);
    EXPECT_EQ(form->CpuState, 0);
    ExpectAllShotsFree(*form);
}

// The swarms and the snake mine fire eight shots from one rank: every grid
// position a catalogue weapon can use exists, and a reset frees all of them.
TEST_F(Records, EveryUsedGridPositionFitsAndResets) {
    for (int n = 0; n < kCatalogueWeapons; ++n) {
        const ArmsData& w = form->Arms[kFirstCatalogueArms + n];
        ASSERT_LE(w.Rows, kArmsRanks) << "weapon " << n;
        ASSERT_LE(w.Cols, kArmsCols) << "weapon " << n;
    }
    for (int slot = 0; slot < 4; ++slot) {
        const int weapons[4] = {19, 33, 46, 3};
        form->Arms[slot] = form->Arms[kFirstCatalogueArms + weapons[slot]];
    }
    for (int slot = 0; slot < 4; ++slot) {
        const ArmsData& w = form->Arms[slot];
        for (int r = 0; r < w.Rows; ++r)
            for (int c = 0; c < w.Cols; ++c) {
                Shot& s = form->Shots[slot].Grid[r][c];
                s.Active = s.Visible = s.Launched = 1;
                s.PosX = 100 + w.MuzzleX[c];
                s.PosY = 250 + w.MuzzleY[c];
                s.Dir = 0;
                s.Row = c;
            }
    }
    EXPECT_EQ(form->Shots[0].Grid[0][7].Active, 1);
    EXPECT_EQ(form->Shots[1].Grid[0][7].PosX, 125);
    EXPECT_EQ(form->Shots[1].Grid[0][7].PosY, 250);
    EXPECT_EQ(form->Shots[1].Grid[1][0].Active, 0) << "the eighth shot has its own place";
    form->STARTINGDATA();
    ExpectAllShotsFree(*form);
}

}  // namespace
