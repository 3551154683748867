#pragma once
#include <cstdint>

#include "battle/fight.h"
#include "data/game.h"
#include "platform/view.h"

// What a fight between two computer players starts from, beyond its machines:
// the pseudo-random source, and how many fight frames each computer player
// waits before its first pattern, as two people never start at the same moment.
struct FightStart {
    std::uint32_t RandomState;
    std::int32_t Waits[2];
};

constexpr std::int32_t kLongestWait = 30;

// The next number of a splitmix64 sequence: a cheap generator of our own that
// leaves the game's random source alone.
std::uint64_t SplitMix64(std::uint64_t& state);

// The seed of fight `fight` of machine `first` against `second` in the run of
// seed `runSeed`: every fight can be run again alone from its own seed.
std::uint64_t FightSeedOf(std::uint64_t runSeed, std::int32_t first, std::int32_t second, std::int32_t fight);
FightStart FightStartOf(std::uint64_t fightSeed);

// A fight in which both seats are played by the computer, each from its own
// state record and its own machine's patterns, by the rules of the story
// opponent. The tournament, the one-fight run and the attract mode play these.
struct ComputerFight {
    Game Play;
    ComputerState Players[2];
    std::int32_t Waits[2];
    std::int32_t Frames;  // frames run since the entrance began
};

// Equips the seats with catalogue machines `first` and `second` and begins the
// fight's entrance on a black field. No music is started or stopped.
void StartComputerFight(ComputerFight& fight, const Devices& devices, std::int32_t first, std::int32_t second,
                        const FightStart& start);

// One frame of the fight. True on the frame its result banner has run its time.
bool StepComputerFight(ComputerFight& fight, const Devices& devices, WeaponTally* tally = nullptr);
