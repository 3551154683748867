/*
 * Runs a fight in which both seats are played by the computer. A per-fight seed is mixed from the
 * run seed, the two machine ids and the fight number with splitmix64, then expanded into the
 * game's random state and a starting wait for each seat. StartComputerFight builds a fresh versus
 * game from that start, and StepComputerFight advances it one frame at a time.
 */
#include "game/computer_fight.h"

#include "catalogue/catalogue.h"
#include "control/computer_player.h"
#include "render/draw.h"

namespace {

// Button 0, no horizontal direction, and DirY 3 for none, so a seat starts with nothing held.
constexpr InputState kNoInput = {0, 0, 3};

}  // namespace

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t FightSeedOf(std::uint64_t runSeed, std::int32_t first, std::int32_t second, std::int32_t fight) {
    std::uint64_t state = runSeed;
    // Each part is mixed in after a splitmix step, so the order matters: first=2, second=5 seeds
    // differently from first=5, second=2. The cast through uint32 keeps a negative part from
    // sign-extending into the high 32 bits.
    for (std::int32_t part : {first, second, fight}) state = SplitMix64(state) ^ std::uint64_t(std::uint32_t(part));
    return SplitMix64(state);
}

FightStart FightStartOf(std::uint64_t fightSeed) {
    std::uint64_t state = fightSeed;
    FightStart start{};
    start.RandomState = std::uint32_t(SplitMix64(state));
    // The remainder by kLongestWait + 1 gives a wait of 0..30 frames inclusive.
    for (std::int32_t& wait : start.Waits) wait = std::int32_t(SplitMix64(state) % (kLongestWait + 1));
    return start;
}

void StartComputerFight(ComputerFight& fight, const Devices& devices, std::int32_t first, std::int32_t second,
                        const FightStart& start) {
    Game& game = fight.Play;
    // NewGame comes first and everything after overrides it, including the random state set after
    // the reset.
    game = NewGame();
    game.Settings.Mode = kVersus;
    game.Settings.MusicOn = 0;  // the knock-out leaves whatever music plays alone
    game.Cursor = crNone;
    const std::int32_t machines[2] = {first, second};
    for (int s = 0; s < 2; ++s) {
        game.Seats[s].Player.MachineId = machines[s];
        EquipSeat(game.Seats[s], machines[s]);
        game.Seats[s].Input = kNoInput;
        fight.Players[s] = ComputerState{};
        fight.Waits[s] = start.Waits[s];
    }
    // Called after EquipSeat because ResetFight reads armour, energy and ammunition from the
    // equipped machine and arms.
    ResetFight(game);
    game.RandomState = start.RandomState;
    game.Screen.Stage = kStageEntrance;
    fight.Frames = 0;

    devices.BackBuffer.Brush.Color = clBlack;
    devices.BackBuffer.Font.Color = clBlack;
    devices.BackBuffer.FillRect(kScreenRect);
}

// Each computer player reads the field the way the story opponent does, from
// its own side: seat 1's choices are seat 2's mirrored.
bool StepComputerFight(ComputerFight& fight, const Devices& devices, WeaponTally* tally) {
    Game& game = fight.Play;
    if (game.Screen.Stage == kStageFight)
        for (int s = 0; s < 2; ++s) {
            Seat& self = game.Seats[s];
            // Waits count down only during the fight stage. While waiting, the seat's Input is not
            // rewritten here, so it keeps kNoInput from the start.
            if (fight.Waits[s] > 0) {
                --fight.Waits[s];
                continue;
            }
            // The seat's own state and its opponent's (index 1 - s) are passed in the same order
            // for both seats.
            StepComputerPlayer(fight.Players[s], self.Input, self.Player, game.Seats[1 - s].Player, self.Machine);
        }
    EraseLastFrame(devices.BackBuffer, game);
    ++fight.Frames;
    return StepFight(game, devices, tally);
}
