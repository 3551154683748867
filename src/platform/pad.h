#pragma once
#include <algorithm>
#include <cstdint>

// How a gamepad's stick and d-pad become the joystick positions the game reads
// (0..65535, centre exactly 32768). The game's decoder turns any position off
// centre into a direction, so a stick at rest must read exactly the centre.
namespace platform {

// A quarter of the stick's travel around the centre reads as the centre, as a
// calibrated joystick driver reports it.
constexpr int kStickDeadZone = 8192;

// How far a raw axis (-32768..32767) is pushed towards one end, 0 within the dead zone.
constexpr int AxisPush(int raw, bool positive, int deadZone = kStickDeadZone) {
    const int amount = positive ? raw : -raw;
    return amount > 0 && amount >= deadZone ? amount : 0;
}

// One direction of an axis: a button held for it (d-pad), and how far a stick pushes it.
struct Towards {
    bool held = false;
    int push = 0;
};

// A held button on one side only wins over the sticks.
constexpr std::uint32_t AxisPosition(Towards zero, Towards full) {
    if (zero.held != full.held) return zero.held ? 0 : 65535;
    return std::uint32_t(std::clamp(32768 + full.push - zero.push, 0, 65535));
}

// A raw stick axis, -32768..32767.
constexpr std::uint32_t StickPosition(int raw, int deadZone = kStickDeadZone) {
    return AxisPosition({false, AxisPush(raw, false, deadZone)}, {false, AxisPush(raw, true, deadZone)});
}

// The d-pad, when one of its two directions on this axis is held, wins over the stick.
constexpr std::uint32_t PadPosition(int raw, bool towardsZero, bool towardsFull) {
    return AxisPosition({towardsZero, AxisPush(raw, false)}, {towardsFull, AxisPush(raw, true)});
}

}  // namespace platform
