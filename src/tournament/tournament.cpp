/*
 * Plays the computer-against-computer tournament over the catalogue machines that have patterns to
 * play. Each machine first fights once on seat 2 against a fixed target that never starts its
 * patterns. Then every ordered pair fights fightsPerPair times, including a machine against
 * itself, each from a start derived from the tournament seed, the pair and the fight number.
 * PlayToDecision steps every fight frame by frame until the result banner or the cap. One
 * ComputerFight and View are reused for all pair fights, restarted each time. Each fight's
 * per-seat weapon tally is added into totals kept by catalogue weapon number.
 */
#include "tournament/tournament.h"

#include <memory>

#include "catalogue/catalogue.h"

namespace {

// A machine is playable when any step of any of its patterns has a nonzero frame count; patterns
// of only zero-frame steps count as none.
bool HasPatterns(const MachineData& machine) {
    for (const auto& pattern : machine.CpuPatterns)
        for (const PatternStep& step : pattern)
            if (step.Frames != 0) return true;
    return false;
}

}  // namespace

// Ids run from 1 to kCatalogueMachines inclusive, so the list keeps catalogue order, which the
// reports use for their rows and columns.
std::vector<std::int32_t> TournamentMachines() {
    std::vector<std::int32_t> machines;
    for (std::int32_t id = 1; id <= kCatalogueMachines; ++id)
        if (HasPatterns(*CatalogueMachine(id))) machines.push_back(id);
    return machines;
}

FightOutcome PlayToDecision(ComputerFight& fight, const Devices& devices, std::int32_t framesCap, WeaponTally* tally) {
    // The winner is read in the first frame whose stage is the result banner; if the cap comes
    // first the outcome is kDrawByCap with the frames run.
    while (fight.Frames < framesCap) {
        StepComputerFight(fight, devices, tally);
        if (fight.Play.Screen.Stage == kStageResultBanner) return {fight.Play.Screen.Winner, fight.Frames};
    }
    return {kDrawByCap, fight.Frames};
}

FightOutcome AgainstStandingTarget(std::int32_t id, std::int32_t framesCap) {
    constexpr std::int32_t kStandingTarget = 1;  // Lizard, whose records are fixed
    auto fight = std::make_unique<ComputerFight>();
    auto view = std::make_unique<View>();
    const Devices silent(*view);
    // This start takes no seed, so every tournament plays this check from the same start.
    StartComputerFight(*fight, silent, kStandingTarget, id, FightStart{1, {0, 0}});
    // Set after StartComputerFight so the start cannot overwrite it; a wait as long as the cap
    // keeps seat 1 idle for the whole fight.
    fight->Waits[0] = framesCap;  // seat 1 never begins its patterns
    return PlayToDecision(*fight, silent, framesCap);
}

Tournament RunTournament(std::uint64_t seed, std::int32_t fightsPerPair, std::int32_t framesCap,
                         const std::vector<std::int32_t>& machines) {
    // The brace list follows the struct's field order: Fights, AgainstStanding, Fired, Hits and
    // Damage start empty.
    Tournament t{seed, fightsPerPair, framesCap, machines, {}, {}, {}, {}, {}};
    for (std::int32_t id : machines) t.AgainstStanding.push_back(AgainstStandingTarget(id, framesCap));
    // Sized by catalogue weapon count so a weapon number from any loadout indexes the totals
    // directly.
    t.Fired.assign(kCatalogueWeapons, 0);
    t.Hits.assign(kCatalogueWeapons, 0);
    t.Damage.assign(kCatalogueWeapons, 0);
    auto fight = std::make_unique<ComputerFight>();
    auto view = std::make_unique<View>();
    // Nobody looks at a tournament's pictures, and no rule reads a pixel: a
    // one-pixel canvas clips every drawing at once, which takes most of the cost.
    view->BackBuffer.Resize(1, 1);
    const Devices silent(*view);  // the fights are silent and read no device
    for (std::int32_t first : machines)
        for (std::int32_t second : machines)
            for (std::int32_t n = 0; n < fightsPerPair; ++n) {
                // Kept with the fight so that one fight can be replayed alone from its seed.
                const std::uint64_t fightSeed = FightSeedOf(seed, first, second, n);
                const FightStart start = FightStartOf(fightSeed);
                StartComputerFight(*fight, silent, first, second, start);
                // A fresh zeroed tally per fight, so it holds only this fight's weapons.
                WeaponTally tally{};
                const FightOutcome outcome = PlayToDecision(*fight, silent, framesCap, &tally);
                t.Fights.push_back({first, second, n, fightSeed, start, outcome});
                // Seat s held machine ids[s]; tally slot k is that machine's k-th loadout weapon,
                // mapped here to its catalogue number. A weapon in two machines' loadouts collects
                // from both.
                const std::int32_t ids[2] = {first, second};
                for (int s = 0; s < 2; ++s)
                    for (int k = 0; k < 4; ++k) {
                        const std::int32_t number = CatalogueLoadout(ids[s])[k];
                        t.Fired[number] += tally.Fired[s][k];
                        t.Hits[number] += tally.Hits[s][k];
                        t.Damage[number] += tally.Damage[s][k];
                    }
            }
    return t;
}
