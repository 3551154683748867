#pragma once
#include <cstddef>
#include <cstdint>

// Every sound and music file the game plays, by the name it asks the platform for.
// Names are bare: they are looked up in the working (data) directory.

constexpr const char* kCloseSound = "Close1.wav";    // title screen confirmed
constexpr const char* kSwordSound = "Sword1.wav";    // a machine confirmed on the select screen
constexpr const char* kBeatSound = "Beat.wav";       // loops from the select screen into the introduction
constexpr const char* kChaseSound = "Chase1";        // the fight begins (the one name without extension)
constexpr const char* kGuitarSound = "Guitar1.wav";  // the fight is decided
constexpr const char* kBombSound = "Bomb1.wav";      // the machines collide

constexpr const char* kOpeningMusic = "Opening1.mid";
constexpr const char* kSelectMusic = "Select1.mid";
constexpr const char* kBattleMusic = "Battle1.mid";

// Firing sounds by a weapon's SoundCode; entry 0 fires silently.
constexpr const char* kFiringSounds[] = {
    nullptr,       "Shoot1.wav", "Drum1.wav", "Battle15.wav", "Ignite1.wav", "Cut1.wav",
    "Rocket1.wav", "Block1.wav", "Beam1.wav", "Air1.wav",     "Shut1.wav",   "Damage1.wav",
};

// Hit sounds by a weapon's HitSound; entry 0 hits silently.
constexpr const char* kHitSounds[] = {
    nullptr, "Hit1.wav", "Bomb1.wav", "Ban1.wav", "Burn1.wav", "Drill1.wav",
};

// The file for a code, or null when the code is silent or outside the table.
template <std::size_t N>
constexpr const char* SoundForCode(const char* const (&table)[N], std::int32_t code) {
    return code >= 0 && std::size_t(code) < N ? table[code] : nullptr;
}
