#include <benchmark/benchmark.h>

#include "back_buffer_copy.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "shell/form.h"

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
std::unique_ptr<TForm1> MidFight() {
    auto form = std::make_unique<TForm1>();
    form->EquipSeat(0, 4);
    form->EquipSeat(1, 11);
    form->STARTINGDATA();
    form->Mode = 1;
    form->Stage = kStageFight;
    form->Player[0].PosX = 250;
    form->Player[1].PosX = 550;
    return form;
}

// Nobody falls, runs dry or stays stunned, so the fight keeps its full load.
void KeepFighting(TForm1& form) {
    for (int seat = 0; seat < 2; ++seat) {
        PlayerState& p = form.Player[seat];
        p.Armor = form.Machine[seat].Armor;
        p.Energy = form.Machine[seat].Energy;
        p.CanAct = 1;
        for (int k = 0; k < 4; ++k) p.Ammo[k] = form.Arms[4 * seat + k].Ammo;
    }
}

int BusySlots(const TForm1& form) {
    int busy = 0;
    for (int s = 0; s < 8; ++s) {
        bool any = false;
        for (const auto& rank : form.Shots[s].Grid)
            for (const Shot& shot : rank) any = any || shot.Active == 1;
        busy += any;
    }
    return busy;
}

void BM_FightFrame(benchmark::State& state) {
    auto form = MidFight();
    long frame = 0, busy = 0;
    // Warm up: the panel's texts and glyphs are cached and the field fills with shots.
    for (; frame < 120; ++frame) {
        KeepFighting(*form);
        form->Input[0] = kPlan[(frame / kPlanFrames) % std::size(kPlan)];
        form->Input[1] = kPlan[(frame / kPlanFrames + 3) % std::size(kPlan)];
        form->BlackOut();
        form->FIGHTSTAGE();
    }
    long samples = 0;
    for (auto _ : state) {
        KeepFighting(*form);
        form->Input[0] = kPlan[(frame / kPlanFrames) % std::size(kPlan)];
        form->Input[1] = kPlan[(frame / kPlanFrames + 3) % std::size(kPlan)];
        form->BlackOut();
        form->FIGHTSTAGE();
        benchmark::ClobberMemory();
        if (++frame % 64 == 0) {
            state.PauseTiming();
            busy += BusySlots(*form);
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
    platform::install(&keys, nullptr, nullptr);
    auto form = MidFight();
    form->Mode = 0;
    bool done = false;
    for (auto _ : state) {
        KeepFighting(*form);
        form->AppIdle(done);
    }
    state.SetItemsProcessed(state.iterations());
    platform::install(nullptr, nullptr, nullptr);
}
BENCHMARK(BM_HeadlessFightLoop);

}  // namespace
