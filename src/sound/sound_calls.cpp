#include "sound/sound_calls.h"

#include "sound/sound_names.h"

namespace {

constexpr unsigned kOnce = SND_ASYNC | SND_NODEFAULT;
constexpr unsigned kLoop = SND_ASYNC | SND_NODEFAULT | SND_LOOP;

}  // namespace

void PlayEffect(const char* name) {
    if (name) sndPlaySoundA(name, kOnce);
}

void LoopEffect(const char* name) {
    if (name) sndPlaySoundA(name, kLoop);
}

void StopEffects() { sndPlaySoundA(nullptr, kOnce); }

void PlayFiringSound(std::int32_t soundCode) { PlayEffect(SoundForCode(kFiringSounds, soundCode)); }

void PlayHitSound(std::int32_t hitSound) { PlayEffect(SoundForCode(kHitSounds, hitSound)); }

void StartPiece(TMediaPlayer& player, const char* file) {
    player.DeviceType = dtSequencer;
    player.FileName = file;
    player.Open();
    player.Play();
}

void StopAndClose(TMediaPlayer& player) {
    player.Stop();
    player.Close();
}

void StopIfPlayingCloseIfOpen(TMediaPlayer& player) {
    if (player.Mode() == mpPlaying) player.Stop();
    if (player.Mode() == mpOpen) player.Close();
}
