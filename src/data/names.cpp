/*
 * Gives the display names of catalogue machines and weapons from two fixed tables indexed by the
 * number itself. Index 0 and any number outside a table answer null.
 */
#include <cstdint>

#include "data/names.h"

namespace {

// Machine names by catalogue id; id 0 names no machine.
constexpr const char* kMachineNames[] = {
    nullptr,                                                             // 0
    "Lizard",  "BigMaple",   "PyroPhylia", "EUTHANASIA", "TanlanBahao",  // 1..5
    "Do-Fu",   "HunchBack",  "CafeJankey", "BY2_LIZARD", "Silver_Head",  // 6..10
    "BuzzBee", "FlowerBomb", "FireDog",                                  // 11..13
};

// Weapon names by name code; code 0 names no weapon.
constexpr const char* kArmsNames[] = {
    nullptr,                                                                     // 0
    "Rifle",      "MachineGun", "Stick",         "Misile",        "GatringGun",  // 1..5
    "Jibasiri",   "Rocket",     "HeavyRipper",   "SpreadBazooka", "FireGun",     // 6..10
    "AsultRifle", "Spike",      "FireMosquito",  "Cannon",        "Bazooka",     // 11..15
    "ChainBall",  "AcidGas",    "Tonfer",        "ShotGun",       "Lazer",       // 16..20
    "Claw",       "Granade",    "Barcan",        "IronRipper",    "ChainSaw",    // 21..25
    "SnakeMine",  "ChainClaw",  "PineappleBomb", "MiddleRipper",                 // 26..29
};

// Checks the bounds before indexing, so a negative index or one at or past N returns null instead
// of reading outside the array. For example, MachineName(14) against the 14-entry machine table
// gives null, and so does WeaponName(-1).
template <std::size_t N>
const char* NameOf(const char* const (&names)[N], std::int32_t index) {
    return index >= 0 && std::size_t(index) < N ? names[index] : nullptr;
}

}  // namespace

// Ids 1..13 have names; everything else, including 0, is null.
const char* MachineName(std::int32_t id) { return NameOf(kMachineNames, id); }

// Codes 1..29 have names; everything else, including 0, is null.
const char* WeaponName(std::int32_t code) { return NameOf(kArmsNames, code); }
