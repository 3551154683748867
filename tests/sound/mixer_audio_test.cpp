// The SDL_mixer device and the generated sound files, played through SDL's
// "disk" audio driver: it writes what would reach the speakers to a file,
// which the tests measure.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/frame_step.h"
#include "sdl/audio_mixer.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDataDir = fs::path(KRAVOLT_BIN).parent_path() / "data";

// A one-note piece of half a second (format 0): short enough to reach its end.
const unsigned char kShortPiece[] = {
    'M',  'T',  'h',  'd',  0,    0, 0, 6, 0,  0,    0,    1,    0x01,
    0xE0, 'M',  'T',  'r',  'k',  0, 0, 0, 16, 0x00, 0xC0, 0x00,  // piano
    0x00, 0x90, 0x3C, 0x64,                                       // middle C on
    0x83, 0x60, 0x80, 0x3C, 0x00,                                 // off after 480 ticks
    0x00, 0xFF, 0x2F, 0x00,                                       // end of track
};

// Waits until `done` holds, for at most `seconds` of wall time.
template <class Predicate>
bool WaitFor(Predicate done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Level {
    double seconds;  // from the first to the last sample that is not silent
    double peak;     // 0..1 of full scale
    double rms;      // 0..1 of full scale, over the same span
    std::size_t clipped;
};

double Decibels(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

// What reaches the speakers, heard as the mixer hands each buffer to the device.
struct Ear {
    std::atomic<std::uint64_t> frames{0};    // stereo frames mixed so far
    std::atomic<std::uint64_t> soundEnd{0};  // the frame after the last one that was not silent

    static void Listen(void* data, Uint8* stream, int bytes) {
        auto* ear = static_cast<Ear*>(data);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        const std::uint64_t first = ear->frames;
        const int n = bytes / 4;
        for (int i = n; i > 0; --i)
            if (samples[2 * i - 2] || samples[2 * i - 1]) {
                ear->soundEnd = first + std::uint64_t(i);
                break;
            }
        ear->frames = first + std::uint64_t(n);
    }

    // Listens to `seconds` of sound as the device plays it; true if any of it
    // was not silent. The two buffers on their way are let go by first: they
    // may hold sound mixed before the call.
    bool Hears(double seconds) {
        const std::uint64_t from = frames + 2048;
        if (!WaitFor([&] { return frames >= from + std::uint64_t(seconds * 44100); }, 10)) return false;
        return soundEnd > from;
    }

    // Waits up to ten seconds for sound: the soundfont is read beside the
    // first frames, and a piece starts only once it is in.
    bool WaitForSound() {
        const std::uint64_t from = frames;
        return WaitFor([&] { return soundEnd > from; }, 10);
    }
};

class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kravolt_sound_" + std::to_string(getpid()));
        fs::create_directories(dir);
        output = dir / "speakers.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        // About twenty times faster than real time.
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    void TearDown() override {
        audio.reset();
        fs::remove_all(dir);
    }

    void Open(const fs::path& data) {
        audio = platform::OpenMixerAudio(data.string());
        ASSERT_NE(audio, nullptr) << "the disk audio driver did not open";
        Mix_SetPostMix(Ear::Listen, &ear);
    }

    void WriteShortPiece() {
        std::ofstream piece(dir / "Short.mid", std::ios::binary);
        piece.write(reinterpret_cast<const char*>(kShortPiece), sizeof kShortPiece);
    }

    // Closes the device so that the disk driver has written everything, and
    // measures what it wrote (16-bit stereo).
    Level Measure() {
        audio.reset();
        std::ifstream in(output, std::ios::binary);
        std::vector<std::int16_t> samples;
        std::int16_t v;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
        std::size_t first = 0, last = samples.size();
        while (first < last && samples[first] == 0) ++first;
        while (last > first && samples[last - 1] == 0) --last;
        Level level{double(last - first) / 2 / 44100, 0, 0, 0};
        double sum = 0;
        for (std::size_t i = first; i < last; ++i) {
            double x = samples[i] / 32768.0;
            level.peak = std::max(level.peak, std::fabs(x));
            sum += x * x;
            if (samples[i] >= 32767 || samples[i] <= -32767) ++level.clipped;
        }
        level.rms = last > first ? std::sqrt(sum / double(last - first)) : 0;
        return level;
    }

    fs::path dir, output;
    Ear ear;
    std::unique_ptr<platform::MixerDevice> audio;
};

TEST_F(MixerAudio, EffectChannelPlaysOneEffectAtATime) {
    Open(kDataDir);
    LoopEffect(*audio, kBeatSound);
    Mix_Chunk* beat = Mix_GetChunk(0);
    ASSERT_TRUE(Mix_Playing(0));

    // The loop outlasts its own length (7.8 s of sound in well under a second).
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(Mix_Playing(0));
    EXPECT_EQ(Mix_GetChunk(0), beat);

    // A new effect cuts the loop off and plays once.
    PlayEffect(*audio, "Hit1.wav");
    EXPECT_NE(Mix_GetChunk(0), beat);
    EXPECT_TRUE(WaitFor([] { return !Mix_Playing(0); }, 5));

    // "Chase1" is found as Chase1.wav.
    PlayEffect(*audio, kChaseSound);
    EXPECT_TRUE(Mix_Playing(0));
    StopEffects(*audio);
    EXPECT_FALSE(Mix_Playing(0));

    // A name that cannot be found plays nothing and ends the effect that played.
    LoopEffect(*audio, kBeatSound);
    PlayEffect(*audio, "NoSuchSound.wav");
    EXPECT_FALSE(Mix_Playing(0));
    // The same chunk is reused: each file is read once.
    LoopEffect(*audio, kBeatSound);
    EXPECT_EQ(Mix_GetChunk(0), beat);
}

TEST_F(MixerAudio, PlayerModesFollowTheSequencer) {
    WriteShortPiece();
    Open(dir);
    TMediaPlayer player;
    player.FileName = "Missing.mid";
    player.Open(*audio);
    EXPECT_EQ(player.Mode(*audio), mpNotReady) << "a file that cannot be opened leaves the player closed";
    player.Play(*audio);
    EXPECT_EQ(player.Mode(*audio), mpNotReady);

    player.FileName = "Short.mid";
    player.Open(*audio);
    ASSERT_EQ(player.Mode(*audio), mpOpen) << Mix_GetError();
    player.Play(*audio);
    EXPECT_EQ(player.Mode(*audio), mpPlaying);
    player.Stop(*audio);
    EXPECT_EQ(player.Mode(*audio), mpStopped);
    player.Play(*audio);
    EXPECT_EQ(player.Mode(*audio), mpPlaying);

    // At its end the piece reads Stopped; Play starts it again from the top
    // and it plays its whole half second again.
    ASSERT_TRUE(WaitFor([&] { return player.Mode(*audio) == mpStopped; }, 5));
    player.Play(*audio);
    const std::uint64_t again = ear.frames;
    EXPECT_EQ(player.Mode(*audio), mpPlaying);
    ASSERT_TRUE(WaitFor([&] { return player.Mode(*audio) == mpStopped; }, 5));
    const double seconds = double(ear.frames - again) / 44100;
    EXPECT_GT(seconds, 0.45);
    EXPECT_LT(seconds, 1.0);

    // Opening again closes the open piece first, and it falls silent at once;
    // Close makes it read NotReady.
    player.Play(*audio);
    EXPECT_TRUE(ear.Hears(0.1));
    player.Open(*audio);
    EXPECT_EQ(player.Mode(*audio), mpOpen);
    EXPECT_FALSE(ear.Hears(0.3));
    player.Close(*audio);
    EXPECT_EQ(player.Mode(*audio), mpNotReady);
    player.Play(*audio);
    EXPECT_EQ(player.Mode(*audio), mpNotReady) << "a closed player never plays or reads Stopped";
}

TEST_F(MixerAudio, HeldSoundWaitsWhereItIs) {
    WriteShortPiece();
    fs::copy_file(kDataDir / kBeatSound, dir / kBeatSound);
    Open(dir);
    TMediaPlayer player;
    player.FileName = "Short.mid";
    player.Open(*audio);
    player.Play(*audio);
    ASSERT_TRUE(ear.WaitForSound());
    LoopEffect(*audio, kBeatSound);

    audio->Hold(true);
    EXPECT_TRUE(Mix_Paused(0));
    // Several times the piece's length goes by in silence: held, it has not ended.
    EXPECT_FALSE(ear.Hears(1.5));
    EXPECT_EQ(player.Mode(*audio), mpPlaying);

    audio->Hold(false);
    EXPECT_FALSE(Mix_Paused(0));
    EXPECT_EQ(player.Mode(*audio), mpPlaying);
    EXPECT_TRUE(WaitFor([&] { return player.Mode(*audio) == mpStopped; }, 5)) << "it plays on to its end";

    // A piece the game stopped stays stopped when the hold ends.
    StopEffects(*audio);
    player.Play(*audio);
    player.Stop(*audio);
    EXPECT_FALSE(ear.Hears(0.3));
    audio->Hold(true);
    audio->Hold(false);
    EXPECT_FALSE(ear.Hears(0.3));
    EXPECT_EQ(player.Mode(*audio), mpStopped);
    player.Play(*audio);
    EXPECT_TRUE(ear.Hears(0.2)) << "and goes on when the game plays it";
}

TEST_F(MixerAudio, EveryEffectSoundsWithoutClipping) {
    const char* files[] = {kCloseSound, kSwordSound, kBeatSound, "Chase1.wav", kGuitarSound, kBombSound};
    std::vector<const char*> all(std::begin(files), std::end(files));
    for (const char* f : kFiringSounds)
        if (f) all.push_back(f);
    for (const char* f : kHitSounds)
        if (f && std::string(f) != kBombSound) all.push_back(f);
    ASSERT_EQ(all.size(), 21u);

    for (const char* file : all) {
        SCOPED_TRACE(file);
        // A folder of its own: opening the whole data folder would read the music too.
        const fs::path one = dir / "one";
        fs::remove_all(one);
        fs::create_directories(one);
        fs::copy_file(kDataDir / file, one / file);
        Open(one);
        PlayEffect(*audio, file);
        ASSERT_TRUE(Mix_Playing(0)) << "did not load";
        ASSERT_TRUE(WaitFor([] { return !Mix_Playing(0); }, 10));
        Level level = Measure();
        std::printf("%-14s %5.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", file, level.seconds, Decibels(level.peak),
                    Decibels(level.rms));
        EXPECT_LT(level.seconds, std::string(file) == kBeatSound ? 10.0 : 2.0);
        EXPECT_EQ(level.clipped, 0u);
        EXPECT_GT(Decibels(level.peak), -3.0);
        EXPECT_GT(Decibels(level.rms), -30.0);
    }
}

TEST_F(MixerAudio, EveryPieceSoundsWithoutClippingAndEndsAtItsLastBar) {
    struct Case {
        const char* file;
        double seconds;  // bars x 4 beats at the piece's tempo
    };
    const Case cases[] = {
        {kOpeningMusic, 16 * 4 * 60 / 96.0}, {kSelectMusic, 16 * 4 * 60 / 120.0}, {kBattleMusic, 24 * 4 * 60 / 152.0}};
    for (const auto& [file, seconds] : cases) {
        SCOPED_TRACE(file);
        Open(kDataDir);
        TMediaPlayer player;
        StartPiece(*audio, player, file);
        ASSERT_EQ(player.Mode(*audio), mpPlaying) << Mix_GetError();
        ASSERT_TRUE(WaitFor([&] { return player.Mode(*audio) == mpStopped; }, 30));
        Level level = Measure();
        std::printf("%-14s %5.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", file, level.seconds, Decibels(level.peak),
                    Decibels(level.rms));
        EXPECT_GE(level.seconds, 30.0);
        // The piece reads Stopped at its end, not when the synthesiser falls silent later.
        EXPECT_NEAR(level.seconds, seconds, 0.3);
        EXPECT_EQ(level.clipped, 0u);
        EXPECT_GT(Decibels(level.peak), -20.0);
        EXPECT_GT(Decibels(level.rms), -40.0);
    }
}

TEST(GeneratedSounds, BeatLoopJoinsItsEndToItsStart) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    ASSERT_NE(SDL_LoadWAV((kDataDir / kBeatSound).c_str(), &wav, &data, &bytes), nullptr) << SDL_GetError();
    ASSERT_EQ(wav.format, AUDIO_S16LSB);
    const auto* samples = reinterpret_cast<const std::int16_t*>(data);
    const std::size_t n = bytes / 2;
    int largestStep = 0;
    for (std::size_t i = 1; i < n; ++i) largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    const int seam = std::abs(samples[0] - samples[n - 1]);
    SDL_FreeWAV(data);
    EXPECT_LT(seam, 32768 / 20) << "a step at the loop point clicks";
    EXPECT_LT(seam, largestStep / 4);
}

TEST_F(MixerAudio, GameRunsSilentlyWithoutItsFiles) {
    Open(dir);
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    const Devices devices(*view, platform::NoInput(), *audio, platform::NoClock());
    StartGame(*game, devices);
    EXPECT_EQ(view->Music.Mode(*audio), mpNotReady);
    for (int frame = 0; frame < 30; ++frame) {
        if (frame == 5) LoopEffect(*audio, kBeatSound);
        if (frame == 10) PlayEffect(*audio, kChaseSound);
        if (frame == 15) StartPiece(*audio, view->Music, kBattleMusic);
        if (frame == 20)
            for (int code = 0; code < 13; ++code) PlayFiringSound(*audio, code);
        StepFrame(*game, devices);
    }
    EXPECT_FALSE(Mix_Playing(0));
    EXPECT_FALSE(Mix_PlayingMusic());
    StopGame(devices);
    EXPECT_EQ(view->Music.Mode(*audio), mpNotReady);
}

// The game run as on a computer without a sound card: ALSA, given a
// configuration with no device in it, finds none.
TEST(MixerAudioDevice, WithoutASoundCardOnlyTheGameSpeaks) {
    const fs::path dir = TestDir();
    std::ofstream(dir / "asound.conf").flush();
    const std::string run =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=asound.conf "
        "ASAN_OPTIONS=detect_leaks=0 " +
        std::string(KRAVOLT_BIN) + " --exit-after 5";
    const std::string notice = "kravolt: no audio device";

    Result quiet = RunCommand(dir, run);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err.rfind(notice, 0), 0u) << quiet.err;
    EXPECT_EQ(quiet.err.find('\n'), quiet.err.size() - 1) << "one line: " << quiet.err;

    // Looking into a sound problem, the library's own lines are there too,
    // each marked as the game's, before the notice.
    Result debug = RunCommand(dir, "KRAVOLT_DEBUG=1 " + run);
    EXPECT_EQ(debug.exitCode, 0);
    EXPECT_NE(debug.err.find("kravolt: ALSA "), std::string::npos) << debug.err;
    std::istringstream lines(debug.err);
    std::string line, last;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind("kravolt: ", 0), 0u) << line;
        last = line;
    }
    EXPECT_EQ(last.rfind(notice, 0), 0u) << debug.err;
    fs::remove_all(dir);
}

TEST(MixerAudioDevice, NoDeviceMeansOneNoticeAndSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    std::unique_ptr<platform::MixerDevice> audio = platform::OpenMixerAudio(kDataDir.string());
    std::string notice = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(audio, nullptr);
    EXPECT_NE(notice.find("no audio device"), std::string::npos) << notice;
    EXPECT_EQ(notice.find('\n'), notice.size() - 1) << "one line: " << notice;
}

}  // namespace
