#include "platform/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// The General MIDI soundfont of the timgm6mb-soundfont package; SDL_SOUNDFONTS overrides it.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kEffectChannel = 0;

// The length in seconds of a Standard MIDI File: its last end of track,
// through the tempo changes on the way. 0 when the file is not one.
double MidiSeconds(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::vector<unsigned char> data;
    unsigned char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        data.insert(data.end(), buffer, buffer + n);
    std::fclose(file);

    std::size_t at = 0;
    auto byte = [&]() -> unsigned { return at < data.size() ? data[at++] : 0; };
    auto big = [&](int bytes) {
        unsigned long v = 0;
        while (bytes--) v = (v << 8) | byte();
        return v;
    };
    auto varLen = [&]() {
        unsigned long v = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned b = byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        return v;
    };

    if (data.size() < 14 || std::memcmp(data.data(), "MThd", 4) != 0) return 0;
    at = 4;
    const std::size_t headerEnd = 8 + big(4);
    big(2);  // format
    const unsigned long tracks = big(2);
    const unsigned long division = big(2);
    at = headerEnd;

    std::map<unsigned long, unsigned long> tempo = {{0, 500000}};  // tick -> microseconds a beat
    unsigned long endTick = 0;
    for (unsigned long t = 0; t < tracks && at + 8 <= data.size(); ++t) {
        const bool isTrack = std::memcmp(&data[at], "MTrk", 4) == 0;
        at += 4;
        const std::size_t trackEnd = std::min(data.size(), at + 4 + std::size_t(big(4)));
        if (!isTrack) {
            at = trackEnd;
            continue;
        }
        unsigned long tick = 0;
        unsigned status = 0;
        while (at < trackEnd) {
            tick += varLen();
            unsigned first = byte();
            if (first & 0x80)
                status = first;
            else
                --at;  // running status: the byte is data
            if (status == 0xFF) {
                const unsigned type = byte();
                const std::size_t length = varLen();
                if (type == 0x51 && length == 3)
                    tempo[tick] = big(3);
                else
                    at += length;
                if (type == 0x2F) break;
            } else if (status == 0xF0 || status == 0xF7) {
                at += varLen();
            } else {
                const unsigned kind = status & 0xF0;
                at += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            }
        }
        endTick = std::max(endTick, tick);
        at = trackEnd;
    }

    if (division & 0x8000) {  // frames a second and ticks a frame
        const double ticksPerSecond = double(256 - (division >> 8)) * double(division & 0xFF);
        return ticksPerSecond > 0 ? double(endTick) / ticksPerSecond : 0;
    }
    if (division == 0) return 0;
    double seconds = 0;
    for (auto change = tempo.begin(); change != tempo.end() && change->first < endTick; ++change) {
        auto next = std::next(change);
        const unsigned long until = next == tempo.end() ? endTick : std::min(endTick, next->first);
        seconds += double(until - change->first) * double(change->second) / 1e6 / double(division);
    }
    return seconds;
}

// Effects on one SDL_mixer channel, music on SDL_mixer's music stream.
//
// The player keeps the media player's modes itself. A piece has ended when the
// sound written since it started covers its length (the synthesiser lingers on
// in silence for a while after the last event, which would leave a gap in the
// loop), or when SDL_mixer says it no longer plays. The audio thread only
// counts the frames it mixes; nothing of the game runs there.
// Stop pauses at the current position, so Play goes on from there, as the
// sequencer device does; Play after the end starts the piece again.
class MixerAudio : public MixerDevice {
public:
    // Reads every WAV and MIDI file of the data folder now: loading a piece
    // means loading the soundfont, far too slow for the middle of a frame.
    explicit MixerAudio(std::string dataDir) : dataDir_(std::move(dataDir)) {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        frameBytes_ = unsigned(channels * SDL_AUDIO_BITSIZE(format) / 8);
        frequency_ = frequency;
        Mix_SetPostMix(CountFrames, this);

        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir_, error)) {
            const std::string name = entry.path().filename().string();
            const std::string ext = entry.path().extension().string();
            if (ext == ".wav")
                loadEffect(name);
            else if (ext == ".mid")
                loadPiece(name);
        }
    }

    ~MixerAudio() override {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(kEffectChannel);
        closeMusic();
        for (auto& [name, chunk] : effects_)
            if (chunk) Mix_FreeChunk(chunk);
        for (auto& [name, piece] : pieces_)
            if (piece.music) Mix_FreeMusic(piece.music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void effect(const char* name, unsigned flags) override {
        Mix_HaltChannel(kEffectChannel);
        if (!name) return;
        Mix_Chunk* chunk = findEffect(name);
        if (chunk) Mix_PlayChannel(kEffectChannel, chunk, (flags & SND_LOOP) ? -1 : 0);
    }

    void musicOpen(const std::string& file) override {
        closeMusic();
        const Piece& piece = loadPiece(file);
        music_ = piece.music;
        musicSeconds_ = piece.seconds;
        mode_ = music_ ? mpOpen : mpNotReady;
    }

    void musicPlay() override {
        if (!music_) return;
        if (paused_) {
            Mix_ResumeMusic();
            startFrame_ += frames_ - pausedAt_;
            paused_ = false;
        } else if (mode_ != mpPlaying || ended()) {
            Mix_PlayMusic(music_, 1);
            startFrame_ = frames_;
        }
        mode_ = mpPlaying;
    }

    void musicStop() override {
        if (!music_) return;
        if (mode_ == mpPlaying && !ended()) {
            Mix_PauseMusic();
            pausedAt_ = frames_;
            paused_ = true;
        }
        mode_ = mpStopped;
    }

    void musicClose() override { closeMusic(); }

    // The audio thread keeps counting while the piece is held: the time held is
    // taken off the piece's place, or it would seem to end while it waits.
    void Hold(bool held) override {
        if (held == held_) return;
        held_ = held;
        if (held) {
            Mix_Pause(kEffectChannel);
            if (music_ && mode_ == mpPlaying && !ended()) {
                Mix_PauseMusic();
                heldAt_ = frames_;
                musicHeld_ = true;
            }
        } else {
            Mix_Resume(kEffectChannel);
            if (musicHeld_) {
                Mix_ResumeMusic();
                startFrame_ += frames_ - heldAt_;
                musicHeld_ = false;
            }
        }
    }

    TMPModes musicMode() const override { return ended() ? mpStopped : mode_; }

private:
    bool ended() const {
        if (mode_ != mpPlaying) return false;
        if (!Mix_PlayingMusic()) return true;
        const std::uint64_t now = musicHeld_ ? heldAt_ : frames_.load();
        return musicSeconds_ > 0 && double(now - startFrame_) >= musicSeconds_ * frequency_;
    }

    static void CountFrames(void* self, Uint8*, int bytes) {
        auto* audio = static_cast<MixerAudio*>(self);
        if (audio->frameBytes_) audio->frames_ += std::uint64_t(bytes) / audio->frameBytes_;
    }

    // SDL_mixer opens a folder as if it were a file and then crashes reading it.
    static bool IsFile(const std::string& full) {
        std::error_code error;
        return std::filesystem::is_regular_file(full, error);
    }

    std::string path(std::string_view name) const {
        std::string full = dataDir_;
        if (!full.empty() && full.back() != '/') full += '/';
        full += name;
        return full;
    }

    // A name is looked up as given, then with ".wav" added.
    Mix_Chunk* findEffect(const char* name) {
        if (Mix_Chunk* chunk = loadEffect(name)) return chunk;
        return loadEffect(std::string(name) + ".wav");
    }

    // Each file is read from disk once; a file that cannot be read is
    // remembered as missing so that it is not looked for again.
    Mix_Chunk* loadEffect(std::string_view file) {
        auto found = effects_.find(file);
        if (found != effects_.end()) return found->second;
        const std::string full = path(file);
        Mix_Chunk* chunk = IsFile(full) ? Mix_LoadWAV(full.c_str()) : nullptr;
        effects_.emplace(file, chunk);
        return chunk;
    }

    struct Piece {
        Mix_Music* music;
        double seconds;
    };

    const Piece& loadPiece(const std::string& file) {
        auto found = pieces_.find(file);
        if (found != pieces_.end()) return found->second;
        const std::string full = path(file);
        Mix_Music* music = IsFile(full) ? Mix_LoadMUS(full.c_str()) : nullptr;
        return pieces_.emplace(file, Piece{music, music ? MidiSeconds(full) : 0}).first->second;
    }

    void closeMusic() {
        if (music_) {
            if (paused_ || musicHeld_) Mix_ResumeMusic();  // the pause is global: leave none behind
            Mix_HaltMusic();
            music_ = nullptr;
        }
        paused_ = false;
        musicHeld_ = false;
        mode_ = mpNotReady;
    }

    std::string dataDir_;
    std::map<std::string, Mix_Chunk*, std::less<>> effects_;
    std::map<std::string, Piece, std::less<>> pieces_;
    Mix_Music* music_ = nullptr;
    double musicSeconds_ = 0;
    unsigned frameBytes_ = 0;
    int frequency_ = 0;
    std::atomic<std::uint64_t> frames_{0};  // mixed so far, counted on the audio thread
    std::uint64_t startFrame_ = 0;          // where the piece's first frame was, less its pauses
    std::uint64_t pausedAt_ = 0;
    std::uint64_t heldAt_ = 0;
    TMPModes mode_ = mpNotReady;
    bool paused_ = false;     // by the game's Stop
    bool held_ = false;       // by the window's pause
    bool musicHeld_ = false;  // the piece was playing when the hold began
};

}  // namespace

std::unique_ptr<MixerDevice> OpenMixerAudio(const std::string& dataDir) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "kravolt: no audio device (%s); playing without sound\n", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "kravolt: no audio device (%s); playing without sound\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_MID);
    if (!std::getenv("SDL_SOUNDFONTS")) Mix_SetSoundFonts(kSoundFont);
    Mix_AllocateChannels(1);
    return std::make_unique<MixerAudio>(dataDir);
}

}  // namespace platform
