#pragma once
#include <cstdint>
#include <vector>

#include "battle/fight.h"
#include "game/computer_fight.h"
#include "platform/view.h"

// How a computer fight ended: the surviving seat (1 or 2), 0 when both fell, or
// kDrawByCap when the frame cap came first.
constexpr std::int32_t kDrawByCap = -1;

struct FightOutcome {
    std::int32_t Winner;
    std::int32_t Frames;  // from the entrance to the knock-out's decision, or the cap
};

constexpr std::int32_t kDefaultFramesCap = 3600;

// The catalogue ids of the machines that have patterns to play.
std::vector<std::int32_t> TournamentMachines();

// Plays a started fight until its winner is fixed or `framesCap` frames have run.
FightOutcome PlayToDecision(ComputerFight& fight, const Devices& devices, std::int32_t framesCap,
                            WeaponTally* tally = nullptr);

// Every ordered pair of the tournament's machines, `fightsPerPair` fights each.
struct Tournament {
    std::uint64_t Seed;
    std::int32_t FightsPerPair;
    std::int32_t FramesCap;
    std::vector<std::int32_t> Machines;

    struct Fight {
        std::int32_t First, Second, Number;
        std::uint64_t Seed;  // runs it again alone: --cpu-vs-cpu First Second --seed Seed
        FightStart Start;
        FightOutcome Outcome;
    };
    std::vector<Fight> Fights;
    // Each machine's computer player on seat 2 against Lizard standing still at
    // seat 1's start: every opponent must attack, and win within the cap.
    std::vector<FightOutcome> AgainstStanding;
    // Weapon figures by catalogue number.
    std::vector<std::int64_t> Fired, Hits, Damage;
};

// Machine `id` on seat 2 against Lizard on seat 1 that never moves.
FightOutcome AgainstStandingTarget(std::int32_t id, std::int32_t framesCap);

Tournament RunTournament(std::uint64_t seed, std::int32_t fightsPerPair, std::int32_t framesCap,
                         const std::vector<std::int32_t>& machines);
