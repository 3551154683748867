// The audio operations and the music loop rule, on the headless recorder.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "game/frame_step.h"
#include "platform/audio_recorder.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

namespace {

class RecordedAudio : public ::testing::Test {
protected:
    // The log written since the last call.
    std::string Take() {
        std::string text = log.str();
        log.str("");
        return text;
    }

    int frame = 0;
    std::ostringstream log;
    platform::AudioRecorder recorder{frame, 3, &log};
};

TEST_F(RecordedAudio, WeaponCodesPickTheirFileAndSilentCodesPlayNothing) {
    struct Case {
        int code;
        const char* firing;
        const char* hit;
    };
    const Case cases[] = {
        {-1, nullptr, nullptr},        {0, nullptr, nullptr},           {1, "Shoot1.wav", "Hit1.wav"},
        {2, "Drum1.wav", "Bomb1.wav"}, {3, "Battle15.wav", "Ban1.wav"}, {5, "Cut1.wav", "Drill1.wav"},
        {6, "Rocket1.wav", nullptr},   {11, "Damage1.wav", nullptr},    {12, nullptr, nullptr},
        {256, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        PlayFiringSound(recorder, c.code);
        EXPECT_EQ(Take(), c.firing ? "0 effect " + std::string(c.firing) + "\n" : "") << "SoundCode " << c.code;
        PlayHitSound(recorder, c.code);
        EXPECT_EQ(Take(), c.hit ? "0 effect " + std::string(c.hit) + "\n" : "") << "HitSound " << c.code;
    }
}

TEST_F(RecordedAudio, EffectCallsUseTheSoundCallFlags) {
    LoopEffect(recorder, kBeatSound);
    PlayEffect(recorder, kChaseSound);
    StopEffects(recorder);
    EXPECT_EQ(Take(), "0 effect-loop Beat.wav\n0 effect Chase1\n0 effect-stop\n");
}

TEST_F(RecordedAudio, PieceStartsStopsAndCloses) {
    TMediaPlayer player;
    StartPiece(recorder, player, kSelectMusic);
    EXPECT_EQ(player.DeviceType, dtSequencer);
    EXPECT_EQ(player.Mode(recorder), mpPlaying);
    StopAndClose(recorder, player);
    EXPECT_EQ(player.Mode(recorder), mpNotReady);
    EXPECT_EQ(Take(), "0 music-open Select1.mid\n0 music-play\n0 music-stop\n0 music-close\n");
}

TEST_F(RecordedAudio, StopIfPlayingCloseIfOpenReadsTheModeBetweenSteps) {
    TMediaPlayer player;
    player.FileName = kOpeningMusic;

    // A playing piece is stopped; it then reads Stopped, not Open, so it stays open.
    player.Open(recorder);
    player.Play(recorder);
    Take();
    StopIfPlayingCloseIfOpen(recorder, player);
    EXPECT_EQ(Take(), "0 music-stop\n");
    EXPECT_EQ(player.Mode(recorder), mpStopped);

    // An opened piece that never played is closed.
    player.Open(recorder);
    Take();
    StopIfPlayingCloseIfOpen(recorder, player);
    EXPECT_EQ(Take(), "0 music-close\n");

    // A closed player is left alone.
    StopIfPlayingCloseIfOpen(recorder, player);
    EXPECT_EQ(Take(), "");
}

TEST_F(RecordedAudio, FrameLoopReplaysAPieceThatEndedOnlyWhileMusicIsOn) {
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    const Devices devices(*view, platform::NoInput(), recorder, platform::NoClock());
    StartGame(*game, devices);
    EXPECT_EQ(Take(), "0 music-open Opening1.mid\n0 music-play\n");

    auto runTo = [&](int last) {
        while (frame < last) {
            ++frame;
            StepFrame(*game, devices);
        }
    };
    // Played at start-up, the piece lasts three frames: it ends at frame 3 and
    // is played again in that frame, then at frame 6.
    runTo(7);
    EXPECT_EQ(Take(), "3 music-play\n6 music-play\n");

    // Music switched off: the piece plays to its end and is not restarted.
    game->Settings.MusicOn = 0;
    runTo(12);
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(view->Music.Mode(recorder), mpStopped);

    // Switched on again: the next frame restarts it.
    game->Settings.MusicOn = 1;
    runTo(13);
    EXPECT_EQ(Take(), "13 music-play\n");

    // A closed piece is never restarted.
    StopAndClose(recorder, view->Music);
    Take();
    runTo(20);
    EXPECT_EQ(Take(), "");
}

TEST_F(RecordedAudio, ClosingTheWindowStopsMusicAndALoopingEffect) {
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    const Devices devices(*view, platform::NoInput(), recorder, platform::NoClock());
    StartGame(*game, devices);
    LoopEffect(recorder, kBeatSound);
    Take();
    StopGame(devices);
    EXPECT_EQ(Take(), "0 music-stop\n0 effect-stop\n");
}

}  // namespace
