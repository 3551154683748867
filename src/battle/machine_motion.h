#pragma once
#include <cstdint>

#include "data/machine_data.h"
#include "data/player_state.h"
#include "platform/canvas.h"

// How a machine answers its input and moves over the field: the whole screen.

constexpr std::int32_t kFieldWidth = kScreenWidth;
constexpr std::int32_t kFieldHeight = kScreenHeight;
// Within this of a side edge the field pushes both machines back towards the middle.
constexpr std::int32_t kEdgeZone = 80;

// Applies one decoded input: guard, turn and boost flags, the weapon triggers
// (only while the machine can act) and the velocity (always, so a stunned
// machine still steers).
void ApplyControls(PlayerState& player, std::int32_t button, std::int32_t dirX, std::int32_t dirY,
                   const MachineData& machine);

// Boosting drains energy, anything else refills it up to the machine's maximum.
void PlayerEnergy(PlayerState& player, const MachineData& machine);

// Moves by the frame's velocity, knock-back and field shift; tests nothing.
void PlayerMove(PlayerState& player, std::int32_t fieldShift);

// Ends a stun once enough balance has built up against its recover time.
void PlayerRecover(PlayerState& player, const MachineData& machine);

// Each machine turns toward its opponent, or away from it while turned.
void FaceEachOther(PlayerState& p1, PlayerState& p2);

// The frame's push away from the side edges: -16, -8, 0, 8 or 16.
std::int32_t FieldShift(const PlayerState& p1, const PlayerState& p2);

// Moves a machine only when its whole move stays inside the field, then gives
// it the field shift once more when that keeps it inside.
void MoveWithinField(PlayerState& player, std::int32_t fieldShift);
