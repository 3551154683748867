#include <benchmark/benchmark.h>

#include "back_buffer_copy.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "game/frame_step.h"
#include "records/script.h"
#include "replays/fight_start.h"
#include "replays/replay_recorder.h"
#include "replays/replay_seeker.h"

// Moving about a five-minute replay, each figure read against one frame of
// the same replay played forward (what a seek re-runs) and against the
// yardstick copy of the back buffer.

namespace {

constexpr std::uint32_t kFiveMinutes = 5 * 60 * 60;

// A versus fight's start from the corpus, then five minutes of both seats
// moving and firing, keys changing every few frames, and choosing now and then
// to carry the screens between rounds into the next: 18 rounds, three
// quarters of the frames in the fight itself.
Replay FiveMinutes() {
    std::ifstream in(std::filesystem::path(KRAVOLT_SOURCE_DIR) / "tests/corpus/scripts/vs-rounds-1.txt");
    const Script script = ParseScript(in, "vs-rounds-1");
    ScriptInput scriptInput(script);
    FrameInputDevice input;
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    StartGame(*game, Devices(*view, input, platform::NoAudio(), platform::NoClock()));
    for (long long n = 1; n <= script.frames && !IsStartOfFight(*game); ++n) {
        scriptInput.NextFrame(input.frame);
        StepFrame(*game, Devices(*view, input, platform::NoAudio(), platform::NoClock()));
    }
    ReplayRecorder recorder;
    ReplayHeader header;
    header.start = DescribeStart(*game);
    recorder.Start(header);
    HeldKeyboard keys;
    for (std::uint32_t frame = 0; frame < kFiveMinutes; ++frame) {
        for (int seat = 0; seat < 2; ++seat) {
            const std::uint32_t phase = frame / 5 + std::uint32_t(seat) * 3;
            // A weapon key (bits 7..10) and a direction (bits 0..3); every 20 frames
            // a press of the first button, which chooses on the screens between rounds.
            const std::uint32_t choose = frame % 20 == 0 ? 1u << 4 : 0;
            keys.held.Seats[seat].Keys = std::uint16_t((1u << (7 + phase % 4)) | (1u << (phase / 3 % 4)) | choose);
        }
        StepFrame(*game, Devices(*view, keys, platform::NoAudio(), platform::NoClock()));
        recorder.Frame(ReadHeldInputs(keys), *game);
    }
    return recorder.Finish(*game, 0, FightEnding::Closed);
}

const Replay& Fight() {
    static const Replay* replay = new Replay(FiveMinutes());
    return *replay;
}

// One load shared by the benchmarks that move about: each starts where it needs to.
ReplaySeeker& Loaded() {
    static ReplaySeeker* seeker = new ReplaySeeker(Fight());
    return *seeker;
}

void SetMemory(benchmark::State& state, const ReplaySeeker& seeker) {
    state.counters["keyframe_MB"] = double(seeker.KeyframeBytes()) / 1e6;
    state.counters["ring_MB"] = double(seeker.RingBytes()) / 1e6;
}

// Loading plays every frame once, keeping a keyframe every 60.
void BM_LoadFiveMinutes(benchmark::State& state) {
    const Replay& replay = Fight();
    std::unique_ptr<ReplaySeeker> seeker;
    for (auto _ : state) {
        seeker = std::make_unique<ReplaySeeker>(replay);
        benchmark::DoNotOptimize(seeker->Frames());
    }
    SetMemory(state, *seeker);
    state.counters["frames"] = seeker->Frames();
    state.counters["moments"] = double(seeker->Moments().size());
}
BENCHMARK(BM_LoadFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The yardstick of the figures below: one frame forward, silent.
void BM_Forward(benchmark::State& state) {
    ReplaySeeker* const seeker = &Loaded();
    seeker->Seek(0);
    for (auto _ : state) {
        if (!seeker->Forward(platform::NoAudio())) {
            state.PauseTiming();
            seeker->Seek(0);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Forward);

// Seeks to frames spread over the whole fight, in no order.
void BM_SeekAnywhere(benchmark::State& state) {
    ReplaySeeker* const seeker = &Loaded();
    std::uint32_t random = 1;
    for (auto _ : state) {
        random = random * 1664525u + 1013904223u;
        seeker->Seek((random >> 8) % (seeker->Frames() + 1));
    }
    SetMemory(state, *seeker);
}
BENCHMARK(BM_SeekAnywhere);

// One load: a seek to a keyframe, from another, re-runs no frame.
void BM_SeekToKeyframe(benchmark::State& state) {
    ReplaySeeker* const seeker = &Loaded();
    std::uint32_t keyframe = 0;
    const std::uint32_t keyframes = seeker->Frames() / kReplayChecksumFrames;
    for (auto _ : state) {
        keyframe = (keyframe + 97) % keyframes;
        seeker->Seek(keyframe * kReplayChecksumFrames);
    }
}
BENCHMARK(BM_SeekToKeyframe);

// The worst seek: to the last frame of an interval, from past it, so the whole
// interval is re-run after the load.
void BM_SeekWorst(benchmark::State& state) {
    ReplaySeeker* const seeker = &Loaded();
    std::uint32_t interval = 0;
    const std::uint32_t intervals = seeker->Frames() / kReplayChecksumFrames - 1;
    for (auto _ : state) {
        seeker->Seek(kReplayChecksumFrames * (intervals - interval) - 1);
        interval = (interval + 1) % intervals;
    }
}
BENCHMARK(BM_SeekWorst);

// Steps back from the end to the start: each interval re-run once, then read from the ring.
void BM_StepBack(benchmark::State& state) {
    ReplaySeeker* const seeker = &Loaded();
    seeker->Seek(seeker->Frames());
    for (auto _ : state) {
        if (seeker->Frame() == 0) {
            state.PauseTiming();
            seeker->Seek(seeker->Frames());
            state.ResumeTiming();
        }
        seeker->Back();
    }
    SetMemory(state, *seeker);
}
BENCHMARK(BM_StepBack);

// A step back the ring holds, after a step forward: the pair less one frame forward.
void BM_ForwardThenBackFromRing(benchmark::State& state) {
    ReplaySeeker* const seeker = &Loaded();
    seeker->Seek(5000);
    seeker->Back();  // fills the ring from the keyframe at 4980
    for (auto _ : state) {
        seeker->Forward(platform::NoAudio());
        seeker->Back();
    }
}
BENCHMARK(BM_ForwardThenBackFromRing);

}  // namespace
