#include <cstdint>

#include "shell/form.h"

namespace {

// Machine names by catalogue id; id 0 names no machine.
constexpr const char* kMachineNames[] = {
    nullptr,      // 0
    "Lizard",     "BigMaple",    "PyroPhylia", "EUTHANASIA", "TanlanBahao",  // 1..5
    "Do-Fu",      "HunchBack",   "CafeJankey", "BY2_LIZARD", "Silver_Head",  // 6..10
    "BuzzBee",    "FlowerBomb",  "FireDog",                                  // 11..13
};

// Weapon names by name code; code 0 names no weapon.
constexpr const char* kArmsNames[] = {
    nullptr,                                                                         // 0
    "Rifle",      "MachineGun", "Stick",     "Misile",        "GatringGun",          // 1..5
    "Jibasiri",   "Rocket",     "HeavyRipper", "SpreadBazooka", "FireGun",           // 6..10
    "AsultRifle", "Spike",      "FireMosquito", "Cannon",       "Bazooka",           // 11..15
    "ChainBall",  "AcidGas",    "Tonfer",    "ShotGun",       "Lazer",               // 16..20
    "Claw",       "Granade",    "Barcan",    "IronRipper",    "ChainSaw",            // 21..25
    "SnakeMine",  "ChainClaw",  "PineappleBomb", "MiddleRipper",                     // 26..29
};

template <std::size_t N>
const char* NameOf(const char* const (&names)[N], std::int32_t index) {
    return index >= 0 && std::size_t(index) < N ? names[index] : nullptr;
}

}  // namespace

// Names are written in whatever font, pen and brush the caller has set: the
// same id is a large title on one screen and a small label on another.
void TForm1::ShowChara(std::int32_t x, std::int32_t y, std::int32_t id) {
    if (const char* name = NameOf(kMachineNames, id)) Ying.Canvas.TextOut(x, y, name);
}

void TForm1::ShowArms(std::int32_t x, std::int32_t y, std::int32_t code) {
    if (const char* name = NameOf(kArmsNames, code)) Ying.Canvas.TextOut(x, y, name);
}
