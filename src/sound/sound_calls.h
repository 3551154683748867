#pragma once
#include <cstdint>

#include "platform/system.h"

// The game's four audio operations. Music starts are made by the callers only
// while MusicOn is 1; these calls do not look at it.

// Plays an effect once on the effect channel, cutting off the one that plays.
// A null name (a silent code) leaves the channel alone.
void PlayEffect(const char* name);
// Repeats an effect until another effect or StopEffects replaces it.
void LoopEffect(const char* name);
void StopEffects();

// The firing and hit sounds of a weapon by its codes; silent codes play nothing.
void PlayFiringSound(std::int32_t soundCode);
void PlayHitSound(std::int32_t hitSound);

// Opens a piece on the sequencer and plays it; an open piece is closed by the Open.
void StartPiece(TMediaPlayer& player, const char* file);
void StopAndClose(TMediaPlayer& player);
// Stops a piece that is playing, then closes the player if it still reads Open.
void StopIfPlayingCloseIfOpen(TMediaPlayer& player);
