#pragma once
#include <cstdint>

#include "data/arms_data.h"
#include "data/arms_state.h"
#include "data/machine_data.h"
#include "data/player_state.h"

// Hand-built records for the battle operations, with distinct values in every
// field a test reads, so a mixed-up field shows.

// A machine at rest that can act and collide, facing right.
inline PlayerState Standing(std::int32_t x, std::int32_t y) {
    PlayerState p{};
    p.PosX = x;
    p.PosY = y;
    p.Facing = 1;
    p.Condition = kNormal;
    p.CanAct = 1;
    p.CanCollide = 1;
    p.Energy = 100;
    p.Armor = 500;
    return p;
}

inline MachineData TestMachine() {
    MachineData m{};
    m.Speed = 6;
    m.BackSpeed = 4;
    m.LiftSpeed = 5;
    m.BoostSpeed = 12;
    m.BoostBackSpeed = 9;
    m.BoostLiftSpeed = 10;
    m.Armor = 500;
    m.Weight = 24;
    m.Balance = 16;
    m.Energy = 100;
    m.HalfWidth = 20;
    m.HalfHeight = 25;
    m.HitSize = 18;
    return m;
}

// A straight, harmful step of `frames` frames that ends the shot.
inline ArmsStep StraightStep(std::int32_t frames) {
    return ArmsStep{.HalfW = 6,
                    .HalfH = 5,
                    .Attach = kBall,
                    .Colour = 16,
                    .MoveType = kStraight,
                    .SpeedX = 24,
                    .SpeedY = 0,
                    .StepFrames = frames,
                    .Damage = 20,
                    .Knock = 4,
                    .Stun = 30,
                    .StepNext = 0,
                    .CanHit = 1};
}

// A weapon whose used rows all start with StraightStep(10); column c has its
// muzzle at (30 + c, -10 + c).
inline ArmsData TestWeapon(std::int32_t fireMode, std::int32_t rows, std::int32_t cols) {
    ArmsData a{};
    a.Rows = rows;
    a.Cols = cols;
    a.FireLag = 12;
    for (int c = 0; c < kArmsCols; ++c) {
        a.MuzzleX[c] = 30 + c;
        a.MuzzleY[c] = -10 + c;
    }
    a.Ammo = 10;
    a.EnergyCost = 5;
    a.FireMode = fireMode;
    a.DashSpeed = 15;
    a.SoundCode = 1;  // Shoot1.wav
    a.HitSound = 1;   // Hit1.wav
    for (auto& row : a.Steps) row[0] = StraightStep(10);
    return a;
}
