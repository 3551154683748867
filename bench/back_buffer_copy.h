#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/canvas.h"

// The yardstick every benchmark here is read against: one copy of the whole
// back buffer, which every frame pays anyway to show itself. Each
// benchmark program measures it in its own run.
inline void BM_MemcpyBackBuffer(benchmark::State& state) {
    std::vector<std::uint32_t> from(std::size_t(kScreenWidth) * kScreenHeight, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size()) * 4);
}
BENCHMARK(BM_MemcpyBackBuffer);
