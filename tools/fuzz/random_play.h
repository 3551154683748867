#pragma once
#include <cstdint>
#include <ostream>

#include "records/script.h"

// Random play for the fuzzer, from a seeded generator of its own (never the
// game's pseudo-random source, which the run must leave to the game).
class FuzzRandom {
public:
    explicit FuzzRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // 0 .. n-1
    std::uint32_t Below(std::uint32_t n) { return std::uint32_t(Next() % n); }
    // True once in `n` draws on average.
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }

private:
    std::uint64_t state_;
};

// What the seats are doing, seen from outside the game: enough for the player to
// aim now and then, so that fights end and stories go on.
struct PlayView {
    std::int32_t stage = 0;
    std::uint8_t mode = 0;
    std::int32_t p1X = 0, p1Y = 0, p2X = 0, p2Y = 0;
};

// Plays bursts of random input: keys of both seats held and released, stray
// keys, joysticks plugged and unplugged with extreme, centred and random axes
// and button masks. Every burst is written to `script` as it starts, so the
// script on disk covers the frame that is running even if the process dies.
class RandomPlay {
public:
    RandomPlay(std::uint64_t seed, std::ostream& script) : random_(seed), script_(script) {}

    // The devices for the next frame.
    void NextFrame(const PlayView& view, InputFrame& frame);

    long long joystickChanges = 0;  // plugged or unplugged

private:
    void StartBurst(const PlayView& view);
    void HoldSeatKeys(int seat, const PlayView& view);
    JOYINFO JoySample();
    std::uint32_t Axis();
    std::uint32_t Buttons();

    FuzzRandom random_;
    std::ostream& script_;
    InputFrame current_;
    int left_ = 0;  // frames left of the current burst
};
