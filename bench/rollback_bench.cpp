#include <benchmark/benchmark.h>

#include "back_buffer_copy.h"

#include <cstring>
#include <memory>
#include <vector>

#include "app/frame.h"
#include "net/game_state.h"
#include "net/seat_input.h"

// The work of a rollback against the cost of copying the back buffer once.

namespace {


// A versus fight in full swing, both seats firing as they move.
struct MidFight {
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    SharedKeyboard keys;
    long frame = 0;

    MidFight() {
        platform::install(&keys, nullptr, nullptr);
        form->Mode = 1;
        form->EquipSeat(0, 4);
        form->EquipSeat(1, 11);
        form->STARTINGDATA();
        form->Stage = kStageFight;
        form->Player[0].PosX = 250;
        form->Player[1].PosX = 550;
        for (int n = 0; n < 120; ++n) Step();
    }
    ~MidFight() { platform::install(nullptr, nullptr, nullptr); }

    void Step() {
        // Seat keys: a weapon key (bits 7..10) and a direction (bits 0..3) that change every few frames.
        for (int seat = 0; seat < 2; ++seat) {
            const long phase = frame / 4 + seat;
            keys.Seats[seat].Keys = std::uint16_t((1u << (7 + phase % 4)) | (1u << (phase % 4)));
        }
        for (PlayerState& p : form->Player) p.Armor = 1000;
        RunFrame(*form, int(++frame));
    }
};

void BM_SaveState(benchmark::State& state) {
    MidFight fight;
    GameState saved;
    SaveState(*fight.form, saved);
    for (auto _ : state) {
        SaveState(*fight.form, saved);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SaveState);

void BM_LoadState(benchmark::State& state) {
    MidFight fight;
    GameState saved;
    SaveState(*fight.form, saved);
    for (auto _ : state) {
        LoadState(*fight.form, saved);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadState);

// An 8-frame rollback: load the state of 8 frames ago, then run the 8 frames
// again, keeping each one's state as the session does.
void BM_Rollback8(benchmark::State& state) {
    MidFight fight;
    GameState ring[9];
    SaveState(*fight.form, ring[0]);
    for (int i = 1; i < 9; ++i) SaveState(*fight.form, ring[i]);
    for (auto _ : state) {
        LoadState(*fight.form, ring[0]);
        for (int i = 1; i <= 8; ++i) {
            SaveState(*fight.form, ring[i]);
            fight.Step();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Rollback8);

}  // namespace
