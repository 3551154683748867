#include <benchmark/benchmark.h>

#include "back_buffer_copy.h"
#include "catalogue/catalogue.h"

#include <cstring>
#include <memory>
#include <vector>

#include "data/game.h"
#include "game/frame_step.h"
#include "platform/backend.h"
#include "platform/view.h"
#include "render/draw.h"
#include "screens/screens.h"

// One fight frame against the cost of copying the whole back buffer once (the
// yardstick every frame pays anyway to show itself).

namespace {

// Both seats cycle through their four weapons while moving about, so that
// every weapon slot has shots in flight.
constexpr InputState kPlan[] = {
    {2, 1, 1}, {3, -1, 2}, {5, 1, 2}, {6, -1, 1}, {17, 1, 3}, {22, -1, 3}, {27, 1, 1}, {28, -1, 2},
};
constexpr int kPlanFrames = 1;

// A mid-fight game: EUTHANASIA against BuzzBee, the pairing with the most shots on the field.
struct MidFight {
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<View> view = std::make_unique<View>();

    MidFight() {
        StartGame(*game, Devices(*view));
        EquipSeat(game->Seats[0], 4);
        EquipSeat(game->Seats[1], 11);
        ResetFight(*game);
        game->Settings.Mode = kVersus;
        game->Screen.Stage = kStageFight;
        game->Seats[0].Player.PosX = 250;
        game->Seats[1].Player.PosX = 550;
    }
};

// Nobody falls, runs dry or stays stunned, so the fight keeps its full load.
void KeepFighting(Game& game) {
    for (Seat& seat : game.Seats) {
        PlayerState& p = seat.Player;
        p.Armor = seat.Machine.Armor;
        p.Energy = seat.Machine.Energy;
        p.CanAct = 1;
        for (int k = 0; k < 4; ++k) p.Ammo[k] = seat.Arms[k].Ammo;
    }
}

int BusySlots(const Game& game) {
    int busy = 0;
    for (const Seat& seat : game.Seats)
        for (const ArmsState& grid : seat.Shots) {
            bool any = false;
            for (const auto& rank : grid.Grid)
                for (const Shot& shot : rank) any = any || shot.Active == 1;
            busy += any;
        }
    return busy;
}

void BM_FightFrame(benchmark::State& state) {
    MidFight fight;
    Game& game = *fight.game;
    const Devices view(*fight.view);
    long frame = 0, busy = 0;
    // Warm up: the panel's texts and glyphs are cached and the field fills with shots.
    for (; frame < 120; ++frame) {
        KeepFighting(game);
        game.Seats[0].Input = kPlan[(frame / kPlanFrames) % std::size(kPlan)];
        game.Seats[1].Input = kPlan[(frame / kPlanFrames + 3) % std::size(kPlan)];
        EraseLastFrame(view.BackBuffer, game);
        RunFight(game, view);
    }
    long samples = 0;
    for (auto _ : state) {
        KeepFighting(game);
        game.Seats[0].Input = kPlan[(frame / kPlanFrames) % std::size(kPlan)];
        game.Seats[1].Input = kPlan[(frame / kPlanFrames + 3) % std::size(kPlan)];
        EraseLastFrame(view.BackBuffer, game);
        RunFight(game, view);
        benchmark::ClobberMemory();
        if (++frame % 64 == 0) {
            state.PauseTiming();
            busy += BusySlots(game);
            ++samples;
            state.ResumeTiming();
        }
    }
    if (samples > 0) state.counters["busy_slots"] = double(busy) / double(samples);
}
BENCHMARK(BM_FightFrame);

// Player 1's keys from the plan; player 2 is the computer opponent of a story fight.
class PlannedKeys : public platform::InputDevice {
public:
    long frame = 0;
    void keyboard(std::uint8_t keys[256]) override {
        std::memset(keys, 0, 256);
        static constexpr std::uint8_t kWeaponKeys[] = {'G', 'H', 'J', 'K'};
        const long segment = frame++ / kPlanFrames;
        keys[kWeaponKeys[segment % 4]] = 0x80;
        keys[std::uint8_t(segment % 2 ? 'A' : 'D')] = 0x80;
        keys[std::uint8_t(segment % 3 ? 'W' : 'S')] = 0x80;
    }
    bool joystick(unsigned, JOYINFO&) override { return false; }
};

// The whole frame loop of a headless story fight: input, the computer
// opponent, the erase pass, the fight and the copy to the window surface.
void BM_HeadlessFightLoop(benchmark::State& state) {
    PlannedKeys keys;
    MidFight fight;
    fight.game->Settings.Mode = kWarField;
    const Devices devices(*fight.view, keys, platform::NoAudio(), platform::NoClock());
    for (auto _ : state) {
        KeepFighting(*fight.game);
        StepFrame(*fight.game, devices);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessFightLoop);

}  // namespace
