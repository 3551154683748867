#pragma once
#include <cstdint>

// How a gamepad's stick and d-pad become the joystick positions the game reads
// (0..65535, centre exactly 32768). The game's decoder turns any position off
// centre into a direction, so a stick at rest must read exactly the centre.
namespace platform {

// A quarter of the stick's travel around the centre reads as the centre, as a
// calibrated joystick driver reports it.
constexpr int kStickDeadZone = 8192;

// A raw stick axis, -32768..32767.
constexpr std::uint32_t StickPosition(int raw) {
    if (raw > -kStickDeadZone && raw < kStickDeadZone) return 32768;
    return std::uint32_t(raw + 32768);
}

// The d-pad, when one of its two directions on this axis is held, wins over the stick.
constexpr std::uint32_t PadPosition(int raw, bool towardsZero, bool towardsFull) {
    if (towardsZero != towardsFull) return towardsZero ? 0 : 65535;
    return StickPosition(raw);
}

}  // namespace platform
