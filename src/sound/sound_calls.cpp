/*
 * Thin wrappers that send the game's sound requests to the given audio device. Effects play by
 * file name or by a weapon's sound code through sndPlaySoundA; music pieces go through a
 * TMediaPlayer on the sequencer.
 */
#include "sound/sound_calls.h"

#include "sound/sound_names.h"

namespace {

// Async plays return at once; NODEFAULT plays nothing in place of a missing sound; LOOP repeats
// the effect.
constexpr unsigned kOnce = SND_ASYNC | SND_NODEFAULT;
constexpr unsigned kLoop = SND_ASYNC | SND_NODEFAULT | SND_LOOP;

}  // namespace

void PlayEffect(platform::AudioDevice& audio, const char* name) {
    if (name) sndPlaySoundA(audio, name, kOnce);
}

void LoopEffect(platform::AudioDevice& audio, const char* name) {
    if (name) sndPlaySoundA(audio, name, kLoop);
}

// A null name stops the effect that is playing.
void StopEffects(platform::AudioDevice& audio) { sndPlaySoundA(audio, nullptr, kOnce); }

void PlayFiringSound(platform::AudioDevice& audio, std::int32_t soundCode) {
    // A silent code gives a null name, which PlayEffect skips.
    PlayEffect(audio, SoundForCode(kFiringSounds, soundCode));
}

void PlayHitSound(platform::AudioDevice& audio, std::int32_t hitSound) {
    PlayEffect(audio, SoundForCode(kHitSounds, hitSound));
}

void StartPiece(platform::AudioDevice& audio, TMediaPlayer& player, const char* file) {
    player.DeviceType = dtSequencer;
    player.FileName = file;
    player.Open(audio);
    player.Play(audio);
}

void StopAndClose(platform::AudioDevice& audio, TMediaPlayer& player) {
    player.Stop(audio);
    player.Close(audio);
}

void StopIfPlayingCloseIfOpen(platform::AudioDevice& audio, TMediaPlayer& player) {
    // The mode is read again after Stop, so a piece that was playing is also closed in this same
    // call.
    if (player.Mode(audio) == mpPlaying) player.Stop(audio);
    if (player.Mode(audio) == mpOpen) player.Close(audio);
}
