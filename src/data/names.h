#pragma once
#include <cstdint>

// A machine's name by catalogue id; null for an id that names no machine.
const char* MachineName(std::int32_t id);
// A weapon's name by its NameCode; null for a code that names no weapon.
const char* WeaponName(std::int32_t code);
