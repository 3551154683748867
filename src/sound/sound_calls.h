#pragma once
#include <cstdint>

#include "platform/system.h"

// The game's four audio operations, each on the audio device it is given.
// Music starts are made by the callers only while MusicOn is 1; these calls do
// not look at it.

// Plays an effect once on the effect channel, cutting off the one that plays.
// A null name (a silent code) leaves the channel alone.
void PlayEffect(platform::AudioDevice& audio, const char* name);
// Repeats an effect until another effect or StopEffects replaces it.
void LoopEffect(platform::AudioDevice& audio, const char* name);
void StopEffects(platform::AudioDevice& audio);

// The firing and hit sounds of a weapon by its codes; silent codes play nothing.
void PlayFiringSound(platform::AudioDevice& audio, std::int32_t soundCode);
void PlayHitSound(platform::AudioDevice& audio, std::int32_t hitSound);

// Opens a piece on the sequencer and plays it; an open piece is closed by the Open.
void StartPiece(platform::AudioDevice& audio, TMediaPlayer& player, const char* file);
void StopAndClose(platform::AudioDevice& audio, TMediaPlayer& player);
// Stops a piece that is playing, then closes the player if it still reads Open.
void StopIfPlayingCloseIfOpen(platform::AudioDevice& audio, TMediaPlayer& player);
