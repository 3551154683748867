#pragma once
#include "machines/catalogue_defs.h"

// The descriptions are laid out by hand, a step to a cell.
// clang-format off
// FireMosquito, carried by EUTHANASIA and by BuzzBee with one design.
// A swarm of eight: they scatter, blink around the target (each picks one of
// eight points at random), then dive at it from where they ended up.
inline constexpr WeaponDef kFireMosquito = {
    .NameCode = 13, .FireMode = kFireVolley, .Rows = 1, .Cols = 8, .FireLag = 40, .Ammo = 48, .EnergyCost = 0,
    .DashSpeed = 0, .SoundCode = 9, .HitSound = 2, .HideOnHit = 1, .DisarmOnHit = 1, .KnockMode = 0,
    .RandomRows = 8,
    .Muzzles = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    .Programme = {
        {{4, 4, kBall, kRed, kStraight, 6, -4, 20, 0, 0, 0, 0},
         {5, 5, kBall, kRed, kStrike, -60, -40, 20, 0, 0, 0, 0},
         {3, 7, kBall, kRed, kRowStraight, 2, 2, 76, 20, 2, 14, 1}},
        {{4, 4, kBall, kRed, kStraight, 6, -3, 28, 0, 0, 0, 0},
         {5, 5, kBall, kRed, kStrike, -40, 40, 20, 0, 0, 0, 0},
         {3, 7, kBall, kRed, kRowStraight, 2, -2, 68, 20, 2, 14, 1}},
        {{4, 4, kBall, kRed, kStraight, 6, -2, 36, 0, 0, 0, 0},
         {5, 5, kBall, kRed, kStrike, -20, -60, 20, 0, 0, 0, 0},
         {3, 7, kBall, kRed, kRowStraight, 1, 2, 60, 20, 2, 14, 1}},
        {{4, 4, kBall, kRed, kStraight, 6, -1, 44, 0, 0, 0, 0},
         {5, 5, kBall, kRed, kStrike, 0, 50, 20, 0, 0, 0, 0},
         {3, 7, kBall, kRed, kRowStraight, 0, -2, 52, 20, 2, 14, 1}},
        {{4, 4, kBall, kRed, kStraight, 6, 1, 52, 0, 0, 0, 0},
         {5, 5, kBall, kRed, kStrike, 20, -50, 20, 0, 0, 0, 0},
         {3, 7, kBall, kRed, kRowStraight, -1, 2, 44, 20, 2, 14, 1}},
        {{4, 4, kBall, kRed, kStraight, 6, 2, 60, 0, 0, 0, 0},
         {5, 5, kBall, kRed, kStrike, 40, 30, 20, 0, 0, 0, 0},
         {3, 7, kBall, kRed, kRowStraight, -2, -1, 36, 20, 2, 14, 1}},
        {{4, 4, kBall, kRed, kStraight, 6, 3, 68, 0, 0, 0, 0},
         {5, 5, kBall, kRed, kStrike, 60, -20, 20, 0, 0, 0, 0},
         {3, 7, kBall, kRed, kRowStraight, -2, 1, 28, 20, 2, 14, 1}},
        {{4, 4, kBall, kRed, kStraight, 6, 4, 76, 0, 0, 0, 0},
         {5, 5, kBall, kRed, kStrike, 50, 60, 20, 0, 0, 0, 0},
         {3, 7, kBall, kRed, kRowStraight, -2, -2, 20, 20, 2, 14, 1}},
    },
};
// clang-format on
