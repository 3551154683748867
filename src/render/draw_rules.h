#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/colors.h"

// The rules the drawing routines follow, as free functions a test can call alone.

// The colour a machine is drawn in; false when the canvas keeps the colours it has.
bool MachineColour(std::uint8_t erase, std::uint8_t condition, std::int32_t playerNo, TColor& colour);

// The colour of a shot's colour code; false for codes that keep the canvas's colours.
bool ShotColour(std::int32_t code, std::int32_t ownerPlayerNo, TColor& colour);

// Length in pixels of a 300-pixel status bar showing `value` of `maximum`.
std::int32_t BarLength(std::int32_t value, std::int32_t maximum);

// Status panel texts, written into a caller's buffer so that drawing them needs no heap.
constexpr std::size_t kStatusTextSize = 24;
using StatusText = char[kStatusTextSize];
// The line of weapon k (1..4) with `ammo` shots left; false when no line is shown.
bool WeaponLineText(StatusText& out, std::int32_t k, std::int32_t ammo);
void ArmorNumberText(StatusText& out, std::int32_t armor);
void EnergyNumberText(StatusText& out, std::int32_t energy);
