#include <benchmark/benchmark.h>

#include "back_buffer_copy.h"
#include "catalogue/catalogue.h"

#include <cstring>
#include <memory>
#include <vector>

#include "game/frame_step.h"
#include "net/rollback_state.h"
#include "net/seat_input.h"
#include "window/guarded_frame.h"

// The work of a rollback against the cost of copying the back buffer once.

namespace {

// A versus fight in full swing, both seats firing as they move.
struct MidFight {
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<View> view = std::make_unique<View>();
    SharedKeyboard keys;
    long frame = 0;

    MidFight() {
        StartGame(*game, Devices(*view));
        game->Settings.Mode = kVersus;
        EquipSeat(game->Seats[0], 4);
        EquipSeat(game->Seats[1], 11);
        ResetFight(*game);
        game->Screen.Stage = kStageFight;
        game->Seats[0].Player.PosX = 250;
        game->Seats[1].Player.PosX = 550;
        for (int n = 0; n < 120; ++n) Step();
    }

    void Step() {
        // Seat keys: a weapon key (bits 7..10) and a direction (bits 0..3) that change every few frames.
        for (int seat = 0; seat < 2; ++seat) {
            const long phase = frame / 4 + seat;
            keys.Seats[seat].Keys = std::uint16_t((1u << (7 + phase % 4)) | (1u << (phase % 4)));
        }
        for (Seat& seat : game->Seats) seat.Player.Armor = 1000;
        RunFrame(*game, Devices(*view, keys, platform::NoAudio(), platform::NoClock()), int(++frame));
    }
};

void BM_SaveState(benchmark::State& state) {
    MidFight fight;
    const auto saved = std::make_unique<RollbackState>();
    SaveState(*fight.game, *fight.view, *saved);
    for (auto _ : state) {
        SaveState(*fight.game, *fight.view, *saved);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SaveState);

void BM_LoadState(benchmark::State& state) {
    MidFight fight;
    const auto saved = std::make_unique<RollbackState>();
    SaveState(*fight.game, *fight.view, *saved);
    for (auto _ : state) {
        LoadState(*fight.game, *fight.view, *saved);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadState);

// An 8-frame rollback: load the state of 8 frames ago, then run the 8 frames
// again, keeping each one's state as the session does.
void BM_Rollback8(benchmark::State& state) {
    MidFight fight;
    const auto ring = std::make_unique<RollbackState[]>(9);
    SaveState(*fight.game, *fight.view, ring[0]);
    for (int i = 1; i < 9; ++i) SaveState(*fight.game, *fight.view, ring[i]);
    for (auto _ : state) {
        LoadState(*fight.game, *fight.view, ring[0]);
        for (int i = 1; i <= 8; ++i) {
            SaveState(*fight.game, *fight.view, ring[i]);
            fight.Step();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Rollback8);

}  // namespace
