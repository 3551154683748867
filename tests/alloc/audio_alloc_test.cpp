// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "sdl/audio_mixer.h"
#include "sound/sound_calls.h"
#include "sound/sound_names.h"

extern std::atomic<long> g_allocations;

namespace fs = std::filesystem;

namespace {

// A one-note piece of half a second, so that it ends and is played again within the test.
const unsigned char kShortPiece[] = {
    'M', 'T', 'h', 'd',  0,    0,    0,    6,    0,    0,    0,    1,    0x01, 0xE0, 'M',  'T',  'r',  'k',  0,
    0,   0,   16,  0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00,
};

// The audio calls the frames of a fight make, through the real device: effects
// by every name the game uses (one of them missing), the music read and played
// again at its end as the frame loop does, stopped and played on, and the
// window's hold. Opening the piece, at a change of screen, may allocate; none
// of the frames after it may.
TEST(Allocation, AFrameOfSoundAllocatesNothing) {
    const fs::path data = fs::path(KRAVOLT_BIN).parent_path() / "data";
    const fs::path dir = fs::temp_directory_path() / ("kravolt_audio_alloc_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "Short.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(kShortPiece), sizeof kShortPiece);
    for (const char* effect : {kBeatSound, "Chase1.wav", "Hit1.wav"}) fs::copy_file(data / effect, dir / effect);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    std::unique_ptr<platform::MixerDevice> audio = platform::OpenMixerAudio(dir.string());
    ASSERT_NE(audio, nullptr) << "the disk audio driver did not open";
    TMediaPlayer player;
    auto frame = [&](int n) {
        if (n % 7 == 0) LoopEffect(*audio, kBeatSound);
        if (n % 7 == 1) PlayEffect(*audio, kChaseSound);
        if (n % 7 == 2) PlayEffect(*audio, "Hit1.wav");
        if (n % 7 == 3) PlayEffect(*audio, "NoSuchSound.wav");
        if (n % 7 == 4) StopEffects(*audio);
        if (n % 50 == 10) player.Stop(*audio);
        if (n % 50 == 20) audio->Hold(true);
        if (n % 50 == 25) audio->Hold(false);
        if (player.Mode(*audio) == mpStopped) player.Play(*audio);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // about a buffer of sound a frame
    };

    // Each name is looked up once, and the piece plays to its end once: the
    // soundfont is read beside the first frames, and it has to be in.
    StartPiece(*audio, player, "Short.mid");
    int n = 0;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         (n < 7 || player.Mode(*audio) != mpStopped) && std::chrono::steady_clock::now() < end; ++n)
        frame(n);
    ASSERT_EQ(player.Mode(*audio), mpStopped) << "the piece did not play to its end";

    const long warm = g_allocations;
    int ends = 0;
    for (int last = n + 400; n < last; ++n) {
        if (player.Mode(*audio) == mpStopped) ++ends;  // the game's own Stop is played on in the same frame
        frame(n);
    }
    EXPECT_EQ(g_allocations - warm, 0);
    EXPECT_GT(ends, 0) << "the piece never reached its end: no replay was measured";

    audio.reset();
    fs::remove_all(dir);
}

}  // namespace
