/*
 * Checks the constant machine and weapon catalogue in two forms: the typed records that
 * CatalogueMachine and CatalogueWeapon return, and the JSON listing that CatalogueJson builds once
 * for the whole suite. The invariant and domain tests walk every record through the fixture
 * accessors, using the small helpers RowsInUse, In and SlotOf to decide which rows, values and
 * buttons count. The listing tests first pin the sizes of every array in the JSON. They then
 * compare whole rows against a literal machine table and a set of hand-picked weapon values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "catalogue/catalogue.h"
#include "records/catalogue_json.h"

namespace {

// One listing for the whole file: the catalogue is constant.
class Catalogue : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The static json is then shared by every test, so a
    // test that changed it would affect the tests after it. Lookups use the non-const operator[],
    // which adds a null member for a missing key instead of throwing.
    static void SetUpTestSuite() { json = CatalogueJson(); }

    // Dereferences without a check, and CatalogueMachine returns nullptr outside the catalogue, so
    // callers must pass an id from 1 to kCatalogueMachines.
    static const MachineData& Machine(int id) { return *CatalogueMachine(id); }
    // The same rule applies here: n must lie in 0 to kCatalogueWeapons - 1, or the null pointer is
    // dereferenced.
    static const ArmsData& Weapon(int n) { return *CatalogueWeapon(n); }

    static inline nlohmann::json json;
};

// Rows a shot of this weapon can follow: its launch rows and its random rows.
int RowsInUse(const ArmsData& w) {
    // A charge weapon always counts two launch rows whatever its Cols; any other weapon counts one
    // per column. With Cols 3 and RandomRows 5 the result is 5; a charge weapon with RandomRows 0
    // gives 2.
    int rows = w.FireMode == kFireCharge ? 2 : w.Cols;
    return std::max(rows, w.RandomRows);
}

// Linear search, which is enough for the short literal value lists the tests pass.
bool In(std::initializer_list<int> set, int v) { return std::find(set.begin(), set.end(), v) != set.end(); }

TEST_F(Catalogue, MachinesKeepTheirInvariants) {
    // Counts machines of the third force; the check after the loop wants exactly one.
    int thirdForce = 0;
    for (int id = 1; id <= kCatalogueMachines; ++id) {
        const MachineData& m = Machine(id);
        SCOPED_TRACE("machine id " + std::to_string(id));
        EXPECT_EQ(m.MachineId, id);
        // Each machine's box is square, and its hit size is ten less than the half width: 25 gives
        // 15, as in the table below.
        EXPECT_EQ(m.HalfWidth, m.HalfHeight);
        EXPECT_EQ(m.HitSize, m.HalfWidth - 10);
        EXPECT_GT(m.BoostSpeed, m.Speed);
        // FlowerBomb's boost does not hurry its retreat: its two back speeds are equal.
        EXPECT_GE(m.BoostBackSpeed, m.BackSpeed);
        EXPECT_GT(m.BoostLiftSpeed, m.LiftSpeed);
        EXPECT_TRUE(In({kThirdForce, kAps, kPetS}, m.Faction));
        // The comparison adds 1 for a match and 0 otherwise.
        thirdForce += m.Faction == kThirdForce;
    }
    EXPECT_EQ(thirdForce, 1);
}

TEST_F(Catalogue, WeaponsStayWithinTheirDomains) {
    // knockMinusSix counts steps with Knock -6 across all weapons, and exactly one is required.
    // colourUse counts how many timed steps use each colour.
    int knockMinusSix = 0;
    std::map<int, int> colourUse;
    for (int n = 0; n < kCatalogueWeapons; ++n) {
        const ArmsData& w = Weapon(n);
        SCOPED_TRACE("weapon " + std::to_string(n));
        EXPECT_TRUE(w.Rows >= 1 && w.Rows <= 8) << "Rows " << w.Rows;
        EXPECT_TRUE(w.Cols >= 1 && w.Cols <= 8) << "Cols " << w.Cols;
        EXPECT_TRUE(In({0, 1, 5, 8}, w.RandomRows)) << "RandomRows " << w.RandomRows;
        EXPECT_TRUE(w.FireLag >= 20 && w.FireLag <= 100) << "FireLag " << w.FireLag;
        // Ammo is either a finite count in range or the unlimited sentinel.
        EXPECT_TRUE((w.Ammo >= 20 && w.Ammo <= 170) || w.Ammo == kUnlimitedAmmo) << "Ammo " << w.Ammo;
        EXPECT_TRUE(w.FireMode >= kFireSingle && w.FireMode <= kFireEnergy) << "FireMode " << w.FireMode;
        EXPECT_TRUE(w.SoundCode >= 1 && w.SoundCode <= 11) << "SoundCode " << w.SoundCode;
        EXPECT_TRUE(w.HitSound >= 1 && w.HitSound <= 5) << "HitSound " << w.HitSound;
        EXPECT_TRUE(w.NameCode >= 1 && w.NameCode <= 29) << "NameCode " << w.NameCode;
        EXPECT_TRUE(w.HideOnHit <= 1 && w.DisarmOnHit <= 1);
        EXPECT_TRUE(In({0, 1}, w.KnockMode)) << "KnockMode " << w.KnockMode;
        bool strikes = false;
        for (int r = 0; r < kArmsRows; ++r) {
            for (int s = 0; s < kArmsSteps; ++s) {
                const ArmsStep& st = w.Steps[r][s];
                SCOPED_TRACE("row " + std::to_string(r) + " step " + std::to_string(s));
                EXPECT_TRUE(st.MoveType >= kStraight && st.MoveType <= kCarriedRow) << "MoveType " << st.MoveType;
                EXPECT_TRUE(In({0, 2, 3, 5, 6, 7, 8, 16}, st.Colour)) << "Colour " << st.Colour;
                EXPECT_TRUE((st.StepFrames >= 0 && st.StepFrames <= 200) || st.StepFrames == kUntilReleased)
                    << "StepFrames " << st.StepFrames;
                EXPECT_TRUE(st.Damage >= 0 && st.Damage <= 180) << "Damage " << st.Damage;
                EXPECT_TRUE(st.Knock >= -6 && st.Knock <= 8) << "Knock " << st.Knock;
                EXPECT_TRUE(st.Stun >= 0 && st.Stun <= 80) << "Stun " << st.Stun;
                EXPECT_TRUE(st.StepNext <= 1 && st.CanHit <= 1);
                if (st.CanHit == 1) {
                    EXPECT_GT(st.Damage, 0) << "a hitting step must hurt";
                }
                // An endless step is allowed only in a charge weapon, or in a step that returns to
                // its owner.
                if (st.StepFrames == kUntilReleased) {
                    EXPECT_TRUE(w.FireMode == kFireCharge || st.MoveType == kReturn)
                        << "held until released, or until caught";
                }
                knockMinusSix += st.Knock == -6;
                // Only steps with frames are counted, so the zero-filled steps left after each
                // programme do not push the zero colour to the top.
                if (st.StepFrames != 0) ++colourUse[st.Colour];
                // All kArmsRows rows are scanned, not just those in RowsInUse, so a strike
                // anywhere still demands random rows.
                strikes |= st.MoveType == kStrike;
            }
        }
        if (strikes) {
            EXPECT_TRUE(In({5, 8}, w.RandomRows)) << "a strike needs random rows";
        }
        if (w.Cols == 8) {
            // The eighth column launches from where the others do.
            EXPECT_EQ(w.MuzzleX[7], w.MuzzleX[6]);
            EXPECT_EQ(w.MuzzleY[7], w.MuzzleY[6]);
        }
    }
    EXPECT_EQ(knockMinusSix, 1);
    // max_element keeps the first of equal maxima, and the map is ordered by colour, so a tie
    // resolves to the lowest colour. The test needs colour 16 to be strictly the most used, and at
    // least one timed step to exist.
    auto most = std::max_element(colourUse.begin(), colourUse.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, 16);
}

// Every row a shot can follow ends within its nine steps, so ageing never runs
// off the programme; a strike's random rows all strike at that step and carry
// an offset that stays near the target.
TEST_F(Catalogue, EveryProgrammeEnds) {
    for (int n = 0; n < kCatalogueWeapons; ++n) {
        const ArmsData& w = Weapon(n);
        for (int r = 0; r < RowsInUse(w); ++r) {
            SCOPED_TRACE("weapon " + std::to_string(n) + " row " + std::to_string(r));
            // s stops at the first step whose StepNext is not 1. If it reaches kArmsSteps, every
            // step chained on and the row has no end.
            int s = 0;
            while (s < kArmsSteps && w.Steps[r][s].StepNext == 1) ++s;
            EXPECT_LT(s, kArmsSteps) << "the row never ends";
            // Checks steps 0 through s inclusive; the bound on t keeps the index in range when s
            // reached kArmsSteps.
            for (int t = 0; t <= s && t < kArmsSteps; ++t)
                EXPECT_TRUE(In({kBox, kBall, kBar}, w.Steps[r][t].Attach)) << "step " << t << " has no shape";
            for (int t = 0; t <= s && t < kArmsSteps; ++t) {
                // For each strike step at index t, rows 0 to RandomRows - 1 must also strike at t.
                // Their speeds act as offsets, which must stay within 80 in each axis.
                if (w.Steps[r][t].MoveType != kStrike) continue;
                for (int q = 0; q < w.RandomRows; ++q) {
                    const ArmsStep& strike = w.Steps[q][t];
                    EXPECT_EQ(strike.MoveType, kStrike) << "random row " << q;
                    EXPECT_LE(std::abs(strike.SpeedX), 80) << "random row " << q;
                    EXPECT_LE(std::abs(strike.SpeedY), 80) << "random row " << q;
                }
            }
        }
    }
}

// Which weapon slot a pattern button fires, 0 for none.
int SlotOf(int button) {
    // Two button codes fire each slot; for example, 2 and 17 both fire slot 1. Every other code,
    // including the non-firing buttons 0, 1, 4 and 11, maps to 0.
    switch (button) {
    case 2:
    case 17:
        return 1;
    case 3:
    case 22:
        return 2;
    case 5:
    case 27:
        return 3;
    case 6:
    case 28:
        return 4;
    default:
        return 0;
    }
}

TEST_F(Catalogue, PatternsEndAndUseEveryWeapon) {
    for (int id = 1; id <= kCatalogueMachines; ++id) {
        const MachineData& m = Machine(id);
        SCOPED_TRACE("machine id " + std::to_string(id));
        // Machine 10 must have every pattern step all zero, so it skips the length and weapon-use
        // checks.
        if (id == 10) {
            // Silver_Head is never driven by the computer.
            for (const auto& pattern : m.CpuPatterns)
                for (const PatternStep& st : pattern)
                    EXPECT_TRUE(st.Button == 0 && st.DirX == 0 && st.DirY == 0 && st.Frames == 0 && st.Next == 0);
            continue;
        }
        std::set<int> slots;
        for (int p = 0; p < kCpuPatterns; ++p) {
            SCOPED_TRACE("pattern " + std::to_string(p));
            int steps = 0;
            while (steps < kCpuPatternSteps && m.CpuPatterns[p][steps].Next != 0) ++steps;
            ++steps;  // the step with Next 0
            EXPECT_TRUE(steps >= 1 && steps <= 8) << steps << " steps";
            for (int s = 0; s < std::min(steps, kCpuPatternSteps); ++s) {
                const PatternStep& st = m.CpuPatterns[p][s];
                EXPECT_TRUE(In({0, 1, 2, 3, 4, 5, 6, 11, 17, 22, 27, 28}, st.Button)) << "Button " << st.Button;
                EXPECT_TRUE(In({-1, 0, 1}, st.DirX)) << "DirX " << st.DirX;
                // A DirY of 0 is not allowed in a live step, unlike DirX.
                EXPECT_TRUE(In({1, 2, 3}, st.DirY)) << "DirY " << st.DirY;
                EXPECT_TRUE(st.Frames >= 1 && st.Frames <= 21) << "Frames " << st.Frames;
                // Buttons that fire nothing insert slot 0, which the check after the loop ignores.
                slots.insert(SlotOf(st.Button));
            }
            // Steps after the ending one must have zero Frames.
            for (int s = steps; s < kCpuPatternSteps; ++s) EXPECT_EQ(m.CpuPatterns[p][s].Frames, 0);
        }
        for (int slot = 1; slot <= 4; ++slot) EXPECT_TRUE(slots.count(slot)) << "weapon " << slot << " unused";
    }
}

TEST_F(Catalogue, ListingHasEveryRecordInFull) {
    // ASSERT stops the test on a wrong count, so the loops below never index past a short array.
    ASSERT_EQ(json["machines"].size(), 13u);
    ASSERT_EQ(json["weapons"].size(), 51u);
    for (const auto& m : json["machines"]) {
        ASSERT_EQ(m["CpuPatterns"].size(), 9u);
        for (const auto& p : m["CpuPatterns"]) EXPECT_EQ(p.size(), 10u);
    }
    for (const auto& w : json["weapons"]) {
        ASSERT_EQ(w["Steps"].size(), 9u);
        for (const auto& row : w["Steps"]) EXPECT_EQ(row.size(), 9u);
        EXPECT_EQ(w["MuzzleX"].size(), 8u);
    }
}

// The machine table, the contract of the select screen and the story ladder.
TEST_F(Catalogue, ListingMatchesTheMachineTable) {
    struct Row {
        int id, faction, speed, back, lift, boost, boostBack, boostLift, armor, weight, balance, energy, half, hit;
        std::array<int, 4> loadout;
    };
    constexpr Row kTable[] = {
        {1, 1, 12, 8, 10, 16, 10, 14, 450, 24, 16, 240, 25, 15, {0, 1, 2, 3}},
        {2, 1, 10, 6, 8, 14, 8, 12, 560, 28, 16, 280, 30, 20, {4, 5, 6, 7}},
        {3, 1, 8, 4, 8, 12, 6, 12, 680, 32, 16, 320, 35, 25, {24, 25, 26, 27}},
        {4, 1, 14, 10, 12, 18, 12, 16, 390, 20, 12, 200, 20, 10, {16, 17, 18, 19}},
        {5, 2, 8, 4, 6, 12, 6, 10, 720, 32, 18, 320, 35, 25, {13, 12, 14, 15}},
        {6, 2, 12, 8, 8, 16, 10, 12, 560, 24, 16, 200, 25, 15, {20, 21, 22, 23}},
        {7, 2, 10, 6, 10, 14, 8, 14, 480, 28, 14, 280, 30, 20, {8, 9, 10, 11}},
        {8, 2, 12, 8, 10, 16, 10, 14, 400, 20, 14, 240, 20, 10, {28, 29, 30, 31}},
        {9, 1, 12, 8, 10, 16, 10, 14, 500, 24, 14, 200, 25, 15, {32, 3, 34, 33}},
        {10, 0, 12, 8, 10, 16, 10, 14, 540, 28, 14, 320, 30, 20, {35, 36, 37, 38}},
        {11, 1, 12, 8, 12, 16, 10, 16, 460, 20, 18, 280, 20, 10, {43, 44, 45, 46}},
        {12, 2, 10, 8, 6, 14, 8, 10, 680, 32, 16, 280, 35, 25, {47, 48, 49, 50}},
        {13, 2, 12, 8, 12, 16, 10, 16, 480, 24, 12, 200, 25, 15, {39, 40, 41, 42}},
    };
    for (const Row& row : kTable) {
        // Row id - 1 is read for machine id, so the listing must be ordered by id.
        const auto& m = json["machines"][row.id - 1];
        SCOPED_TRACE("machine id " + std::to_string(row.id));
        // Both sides are packed into arrays so that one EXPECT_EQ prints the whole row when any
        // field differs.
        const std::array<int, 14> want = {row.id,      row.faction,   row.speed,     row.back,  row.lift,
                                          row.boost,   row.boostBack, row.boostLift, row.armor, row.weight,
                                          row.balance, row.energy,    row.half,      row.hit};
        const std::array<int, 14> got = {m["MachineId"], m["Faction"],    m["Speed"],          m["BackSpeed"],
                                         m["LiftSpeed"], m["BoostSpeed"], m["BoostBackSpeed"], m["BoostLiftSpeed"],
                                         m["Armor"],     m["Weight"],     m["Balance"],        m["Energy"],
                                         m["HalfWidth"], m["HitSize"]};
        EXPECT_EQ(got, want);
        EXPECT_EQ(m["HalfHeight"], row.half);
        // The loadout order matters: machine 5 lists weapon 13 before 12, and machine 9 borrows
        // weapon 3.
        EXPECT_EQ((m["Loadout"].get<std::array<int, 4>>()), row.loadout);
    }
}

// Spot checks where a typo would hide: Lizard's listing and the odd weapons.
TEST_F(Catalogue, ListingSpotValues) {
    // Index 0 is machine id 1, given the ordering checked in the table test.
    const auto& lizard = json["machines"][0];
    const auto& dive = lizard["CpuPatterns"][0];
    // The whole step object is compared, so an extra or missing key fails as well as a wrong
    // value.
    EXPECT_EQ(dive[4], nlohmann::json({{"Button", 27}, {"DirX", 0}, {"DirY", 2}, {"Frames", 2}, {"Next", 1}}));
    EXPECT_EQ(dive[7]["Next"], 0);
    EXPECT_EQ(lizard["CpuPatterns"][4][1]["Button"], 3);
    EXPECT_EQ(lizard["CpuPatterns"][4][3]["Next"], 0);

    const auto& misile = json["weapons"][3];
    EXPECT_EQ(misile["MuzzleX"], nlohmann::json({-30, -30, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(misile["MuzzleY"], nlohmann::json({-20, 20, 0, 0, 0, 0, 0, 0}));
    // HalfW HalfH Attach Colour MoveType SpeedX SpeedY StepFrames Damage Knock Stun StepNext CanHit
    auto step = [](const nlohmann::json& s) {
        return std::array<int, 13>{s["HalfW"],  s["HalfH"],    s["Attach"],     s["Colour"], s["MoveType"],
                                   s["SpeedX"], s["SpeedY"],   s["StepFrames"], s["Damage"], s["Knock"],
                                   s["Stun"],   s["StepNext"], s["CanHit"]};
    };
    // The fields appear in the order of the comment above.
    EXPECT_EQ(step(misile["Steps"][0][0]), (std::array<int, 13>{20, 10, 2, 16, 0, -8, 0, 8, 36, 8, 60, 1, 0}));
    EXPECT_EQ(step(misile["Steps"][1][2]), (std::array<int, 13>{20, 10, 2, 16, 0, 4, 4, 12, 36, 8, 60, 1, 1}));
    EXPECT_EQ(step(misile["Steps"][1][3]), (std::array<int, 13>{20, 10, 2, 16, 1, 22, 6, 60, 36, 8, 60, 0, 1}));
    // Untouched steps keep the default shape code, beyond the defaults they stay zero.
    EXPECT_EQ(step(misile["Steps"][0][4]), (std::array<int, 13>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Row 7 lies outside the rows the blank fills with a shape code, so every field is zero.
    EXPECT_EQ(step(misile["Steps"][7][7]), (std::array<int, 13>{}));
    EXPECT_EQ(step(json["weapons"][2]["Steps"][0][8]),
              (std::array<int, 13>{3, 30, 3, 8, 2, 10, 40, 1, 40, 8, 80, 0, 1}));

    // The eight-column weapons and their eighth muzzle.
    EXPECT_EQ(json["weapons"][33]["MuzzleX"], nlohmann::json({25, 25, 25, 25, 25, 25, 25, 25}));
    EXPECT_EQ(json["weapons"][33]["MuzzleY"], nlohmann::json({25, 0, 0, 0, 0, 0, 0, 0}));
    // Weapons 19 and 46 have eight columns, all muzzles at zero, and a 20-frame third step in row
    // 7.
    for (int n : {19, 46}) {
        EXPECT_EQ(json["weapons"][n]["Cols"], 8);
        EXPECT_EQ(json["weapons"][n]["MuzzleX"], (nlohmann::json(std::array<int, 8>{})));
        EXPECT_EQ(json["weapons"][n]["Steps"][7][2]["StepFrames"], 20);
    }
    // Rules over the row index, and a row that never hits.
    for (int r = 0; r < 6; ++r) EXPECT_EQ(json["weapons"][11]["Steps"][r][0]["StepFrames"], 10 + 5 * r);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(json["weapons"][33]["Steps"][r][0]["StepFrames"], 2 + 2 * r);
    // Row 2 of weapon 44 does not hit in any of its first three steps.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(json["weapons"][44]["Steps"][2][s]["CanHit"], 0);
    EXPECT_EQ(json["weapons"][9]["RandomRows"], 1);
    EXPECT_EQ(json["weapons"][6]["Steps"][0][0]["StepFrames"], 256);
    // The 180 damage here is the top of the Damage range allowed in the domain test.
    EXPECT_EQ(json["weapons"][6]["Steps"][1][8]["Damage"], 180);
}

}  // namespace
