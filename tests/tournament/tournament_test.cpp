#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "support/run_helpers.h"
#include "tournament/tournament.h"
#include "tournament/tournament_report.h"

namespace {

// A small tournament's fights, each run again alone by the real program from the
// seed the JSON lists, end with the same winner after the same number of frames.
TEST(Tournament, EveryFightOfTheJsonRunsAgainAloneAlike) {
    const Tournament t = RunTournament(7, 3, kDefaultFramesCap, {1, 2});
    const nlohmann::json json = TournamentJson(t);
    ASSERT_EQ(json["fights"].size(), 12u) << "two machines, four ordered pairs, three fights each";
    const auto dir = TestDir();
    for (const nlohmann::json& fight : json["fights"]) {
        const std::string command = std::string(KRAVOLT_BIN) + " --headless --cpu-vs-cpu " +
                                    std::to_string(fight["first"].get<int>()) + " " +
                                    std::to_string(fight["second"].get<int>()) + " --seed " +
                                    std::to_string(fight["seed"].get<std::uint64_t>());
        const Result run = RunCommand(dir, command);
        ASSERT_EQ(run.exitCode, 0) << command << "\n" << run.err;
        EXPECT_EQ(run.out, "winner " + std::to_string(fight["winner"].get<int>()) + " after " +
                               std::to_string(fight["frames"].get<int>()) + " frames\n")
            << command;
    }
    std::filesystem::remove_all(dir);
}

// The figures add up to the fights played.
TEST(Tournament, FiguresCountEveryFightOnce) {
    const Tournament t = RunTournament(3, 2, 600, {1, 6, 13});
    const nlohmann::json json = TournamentJson(t);
    ASSERT_EQ(t.Fights.size(), 18u);
    int decided = 0, draws = 0, doubles = 0;
    for (const Tournament::Fight& f : t.Fights) {
        EXPECT_LE(f.Outcome.Frames, 600);
        if (f.Outcome.Winner == kDrawByCap) {
            ++draws;
            EXPECT_EQ(f.Outcome.Frames, 600) << "a draw runs to the cap";
        } else if (f.Outcome.Winner == 0) {
            ++doubles;
        } else {
            ++decided;
        }
        for (int s = 0; s < 2; ++s) EXPECT_LE(f.Start.Waits[s], kLongestWait);
    }
    EXPECT_EQ(json["draws_by_cap"], draws);
    EXPECT_EQ(json["double_knock_outs"], doubles);
    // Each machine meets the other two four times from each seat's view: 8 fights.
    for (const nlohmann::json& machine : json["machines"]) {
        EXPECT_EQ(machine["fights"], 8) << machine["name"];
        const double rate = machine["win_rate"];
        EXPECT_LE(machine["interval95"][0].get<double>(), rate);
        EXPECT_GE(machine["interval95"][1].get<double>(), rate);
    }
    // A diagonal cell is a mirror match; each row's cells are seat 1's shares.
    for (const nlohmann::json& row : json["matrix"])
        for (const nlohmann::json& share : row) EXPECT_TRUE(share >= 0.0 && share <= 1.0);
    std::int64_t hits = 0;
    for (const nlohmann::json& weapon : json["weapons"]) hits += weapon["hits"].get<std::int64_t>();
    EXPECT_GT(hits, 0) << "fights that end by knock-out were won by hits";

    // The PetS story here: Do-Fu and FireDog on seat 1 against Lizard, its first
    // opponent; the third force's story, with every machine standing in, meets
    // Lizard fourth and counts the other two machines' fights against it.
    const auto seatOneWinsAgainstLizard = [&](std::initializer_list<int> players) {
        int wins = 0, fights = 0;
        for (const Tournament::Fight& f : t.Fights)
            if (f.Second == 1 && std::count(players.begin(), players.end(), f.First)) {
                ++fights;
                wins += f.Outcome.Winner == 1;
            }
        return std::pair{wins, fights};
    };
    const nlohmann::json& stories = json["story_ladders"];
    ASSERT_EQ(stories.size(), 3u);
    EXPECT_EQ(stories[0]["side"], "PetS");
    EXPECT_EQ(stories[0]["players"], nlohmann::json({6, 13}));
    EXPECT_EQ(stories[0]["steps"].size(), 6u);
    const nlohmann::json& first = stories[0]["steps"][0];
    EXPECT_EQ(first["opponent"], 1);
    EXPECT_EQ(std::pair(first["wins"].get<int>(), first["fights"].get<int>()), seatOneWinsAgainstLizard({6, 13}));
    EXPECT_EQ(stories[2]["players"], nlohmann::json({1, 6, 13}));
    const nlohmann::json& fourth = stories[2]["steps"][3];
    EXPECT_EQ(fourth["opponent"], 1);
    EXPECT_EQ(std::pair(fourth["wins"].get<int>(), fourth["fights"].get<int>()), seatOneWinsAgainstLizard({6, 13}));
    for (const nlohmann::json& pair : json["one_sided_pairs"]) EXPECT_GT(pair["share"].get<double>(), 0.85);
}

// Only the machines with patterns fight: Silver_Head has none.
TEST(Tournament, LeavesOutTheMachineWithoutPatterns) {
    const std::vector<std::int32_t> machines = TournamentMachines();
    EXPECT_EQ(machines.size(), 12u);
    EXPECT_EQ(std::count(machines.begin(), machines.end(), 10), 0);
}

// Two runs of one fight seed start alike; another fight of the pair starts otherwise.
TEST(Tournament, AFightSeedFixesItsStart) {
    const std::uint64_t seed = FightSeedOf(1, 1, 2, 0);
    EXPECT_EQ(FightSeedOf(1, 1, 2, 0), seed);
    EXPECT_NE(FightSeedOf(1, 1, 2, 1), seed);
    EXPECT_NE(FightSeedOf(1, 2, 1, 0), seed);
    EXPECT_NE(FightSeedOf(2, 1, 2, 0), seed);
    const FightStart a = FightStartOf(seed), b = FightStartOf(seed);
    EXPECT_EQ(a.RandomState, b.RandomState);
    EXPECT_EQ(a.Waits[0], b.Waits[0]);
    EXPECT_EQ(a.Waits[1], b.Waits[1]);
}

}  // namespace

namespace {

// The standing target never presses anything while the computer plays the
// other seat, and the trial reports the frame of the knock-out it reaches.
TEST(Tournament, TheStandingTargetNeverActs) {
    for (std::int32_t id : {6, 12}) {
        auto fight = std::make_unique<ComputerFight>();
        auto view = std::make_unique<View>();
        StartComputerFight(*fight, Devices(*view), 1, id, FightStart{1, {0, 0}});
        fight->Waits[0] = kDefaultFramesCap;
        bool pressed = false, attacked = false;
        while (fight->Frames < kDefaultFramesCap && fight->Play.Screen.Stage != kStageResultBanner) {
            StepComputerFight(*fight, Devices(*view));
            const InputState& in = fight->Play.Seats[0].Input;
            pressed |= in.Button != 0 || in.DirX != 0 || in.DirY != 3;
            attacked |= fight->Play.Seats[1].Input.Button != 0;
        }
        EXPECT_FALSE(pressed) << "machine " << id;
        EXPECT_TRUE(attacked) << "machine " << id << ": the computer presses its buttons";
        const FightOutcome trial = AgainstStandingTarget(id, kDefaultFramesCap);
        const bool decided = fight->Play.Screen.Stage == kStageResultBanner;
        EXPECT_EQ(trial.Winner, decided ? fight->Play.Screen.Winner : kDrawByCap) << "machine " << id;
        EXPECT_EQ(trial.Frames, fight->Frames) << "machine " << id;
    }
}

}  // namespace
