#include "sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>
#include <fluidsynth.h>
#include <malloc.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {
namespace {

// The General MIDI soundfont of the timgm6mb-soundfont package; SDL_SOUNDFONTS overrides it.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kEffectChannel = 0;
// The music's loudness as the mixer's own MIDI player had it at full volume
// (FluidSynth's default gain is 0.2); the pieces were balanced against the effects at it.
constexpr float kMusicGain = 1.2f;
// Voices sounding at once. The busiest piece reaches about 110; at 128 every
// piece renders sample for sample as with FluidSynth's 256, in half the memory.
constexpr int kVoices = 128;

// ALSA and FluidSynth write their complaints to standard error by themselves:
// eight lines about a missing card before the game's own notice on a computer
// without sound. They are only worth reading when chasing a sound problem.
bool Debugging() {
    static const bool on = std::getenv("KRAVOLT_DEBUG") != nullptr;
    return on;
}

void AlsaMessage(const char* file, int line, const char* function, int err, const char* format, ...) {
    if (!Debugging()) return;
    char text[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "kravolt: ALSA %s:%d:(%s) %s%s%s\n", file, line, function, text, err ? ": " : "",
                 err ? snd_strerror(err) : "");
}

void FluidMessage(int level, const char* message, void*) {
    if (!Debugging()) return;
    static constexpr const char* kLevels[] = {"panic", "error", "warning", "info", "debug"};
    const char* name = level >= 0 && level < int(std::size(kLevels)) ? kLevels[level] : "?";
    std::fprintf(stderr, "kravolt: FluidSynth %s: %s\n", name, message);
}

void QuietSoundLibraries() {
    snd_lib_error_set_handler(AlsaMessage);
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO})
        fluid_set_log_function(level, FluidMessage, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

// SDL_mixer opens a folder as if it were a file and then crashes reading it.
bool IsFile(const std::string& full) {
    std::error_code error;
    return std::filesystem::is_regular_file(full, error);
}

// The synthesiser and its soundfont, loaded once: every piece plays through it.
struct Synthesiser {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;

    explicit Synthesiser(int frequency) {
        settings = new_fluid_settings();
        if (!settings) return;
        fluid_settings_setnum(settings, "synth.sample-rate", frequency);
        fluid_settings_setint(settings, "synth.polyphony", kVoices);
        synth = new_fluid_synth(settings);
        if (!synth) return;
        fluid_synth_set_gain(synth, kMusicGain);
        Mix_EachSoundFont(
            [](const char* path, void* data) {
                auto* self = static_cast<Synthesiser*>(data);
                return self->load(path) ? 1 : 0;
            },
            this);
        if (fluid_synth_sfcount(synth) == 0) {
            const char* fonts = Mix_GetSoundFonts();
            std::fprintf(stderr, "kravolt: no soundfont (%s); playing without music\n", fonts ? fonts : kSoundFont);
            delete_fluid_synth(synth);
            synth = nullptr;
        }
    }
    ~Synthesiser() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    Synthesiser(const Synthesiser&) = delete;
    Synthesiser& operator=(const Synthesiser&) = delete;

    bool load(const char* path) { return IsFile(path) && fluid_synth_sfload(synth, path, 1) != FLUID_FAILED; }
};

// Effects on one SDL_mixer channel; music from one FluidSynth synthesiser
// written into the mixer's music stream, one player for the open piece.
//
// The device keeps the media player's modes itself. A piece has ended when its
// player has passed the piece's last tick: the player itself goes on a while
// after the last event to let the notes ring out, which would leave a gap in
// the loop. The audio thread renders the synthesiser and marks the end; the
// game's thread owns the player and changes it under `lock_`.
// Stop pauses at the current position, so Play goes on from there, as the
// sequencer device does; Play after the end starts the piece again.
//
// Reading the soundfont takes longer than all the rest of the start-up, so it
// is read beside the first frames: a piece opened before it is in waits,
// reading Open or Playing as the game made it, and starts once it is.
//
// Every WAV file of the data folder is read before it, on the same thread, so
// that no effect is read from disk in the middle of a fight. Converting them
// takes as long as the window's own start, so the window does not wait for
// them: an effect asked for before they are all in waits for them instead.
// The title asks for none in its first frames. A piece is read when it is opened.
class MixerAudio : public MixerDevice {
public:
    MixerAudio(std::string dataDir, int frequency) : dataDir_(std::move(dataDir)) {
        Mix_HookMusic(RenderMusic, this);
        loader_ = std::thread([this, frequency] {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(dataDir_, error))
                if (entry.path().extension() == ".wav") findEffect(entry.path().filename().string().c_str());
            effectsRead_ = true;
            effectsRead_.notify_all();
            auto synth = std::make_unique<Synthesiser>(frequency);
            // Reading the soundfont leaves megabytes of freed room behind in
            // this thread's own heap, where nothing else would use it.
            malloc_trim(0);
            std::lock_guard lock(lock_);
            synth_ = std::move(synth);
            if (!synth_->synth)
                piece_.clear();  // no soundfont: the open piece stays silent
            else if (!piece_.empty())
                startPlayer();
        });
    }

    ~MixerAudio() override {
        loader_.join();
        Mix_HookMusic(nullptr, nullptr);  // returns once the audio thread is out of RenderMusic
        Mix_HaltChannel(kEffectChannel);
        if (player_) delete_fluid_player(player_);
        for (Mix_Chunk* chunk : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void effect(const char* name, unsigned flags) override {
        effectsRead_.wait(false);
        Mix_HaltChannel(kEffectChannel);
        if (!name) return;
        Mix_Chunk* chunk = findEffect(name);
        if (chunk) Mix_PlayChannel(kEffectChannel, chunk, (flags & SND_LOOP) ? -1 : 0);
    }

    void musicOpen(const std::string& file) override {
        closeMusic();
        const std::string full = path(file);
        if (!IsFile(full) || !fluid_is_midifile(full.c_str())) return;
        std::ifstream in(full, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::lock_guard lock(lock_);
        if (synth_ && !synth_->synth) return;  // no soundfont: no music
        piece_ = std::move(bytes);
        mode_ = mpOpen;
        if (synth_ && !startPlayer()) mode_ = mpNotReady;
    }

    void musicPlay() override {
        std::lock_guard lock(lock_);
        if (mode_ == mpNotReady) return;
        if (paused_) {
            paused_ = false;
        } else if (player_ && (mode_ != mpPlaying || ended())) {
            // A player that has played is stopped first: played again, it then
            // reads the piece anew from its start.
            if (fluid_player_get_status(player_) != FLUID_PLAYER_READY) fluid_player_stop(player_);
            play();
        }
        mode_ = mpPlaying;
    }

    void musicStop() override {
        std::lock_guard lock(lock_);
        if (mode_ == mpNotReady) return;
        if (player_ && mode_ == mpPlaying && !ended()) paused_ = true;
        mode_ = mpStopped;
    }

    void musicClose() override { closeMusic(); }

    void Hold(bool held) override {
        if (held == held_) return;
        {
            std::lock_guard lock(lock_);
            held_ = held;
        }
        if (held)
            Mix_Pause(kEffectChannel);
        else
            Mix_Resume(kEffectChannel);
    }

    TMPModes musicMode() const override { return ended() ? mpStopped : mode_; }

private:
    bool ended() const {
        fluid_player_t* player = player_;
        if (mode_ != mpPlaying || paused_ || !player) return false;
        return atEnd_ || fluid_player_get_status(player) == FLUID_PLAYER_DONE;
    }

    // Under `lock_`, once the soundfont is in: the open piece gets its player,
    // and plays if the game has played it already.
    bool startPlayer() {
        fluid_player_t* player = new_fluid_player(synth_->synth);
        if (!player) return false;
        const bool added = fluid_player_add_mem(player, piece_.data(), piece_.size()) == FLUID_OK;
        piece_.clear();
        if (!added) {
            delete_fluid_player(player);
            return false;
        }
        // A fresh start, as if the piece had the synthesiser to itself: no
        // instrument or controller is left over from the piece before.
        fluid_synth_system_reset(synth_->synth);
        player_ = player;
        endTick_ = 0;
        if (mode_ == mpPlaying) play();
        return true;
    }

    void play() {
        fluid_player_set_loop(player_, 1);
        fluid_player_play(player_);
        atEnd_ = false;
    }

    // On the audio thread, before the effect is mixed in. The synthesiser only
    // runs while a piece plays: paused or held, it waits where it is. Past the
    // end it rings on until the game plays the piece again.
    static void RenderMusic(void* data, Uint8* stream, int bytes) {
        auto* self = static_cast<MixerAudio*>(data);
        std::lock_guard lock(self->lock_);
        fluid_player_t* player = self->player_;
        if (!player || self->paused_ || self->held_ || fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) {
            std::memset(stream, 0, std::size_t(bytes));
            return;
        }
        fluid_synth_write_s16(self->synth_->synth, bytes / 4, stream, 0, 2, stream, 1, 2);
        // The piece's length is known once its player has read it, in the first write.
        if (self->endTick_ <= 0) self->endTick_ = fluid_player_get_total_ticks(player);
        if (self->endTick_ > 0 && fluid_player_get_current_tick(player) >= self->endTick_) self->atEnd_ = true;
    }

    std::string path(std::string_view name) const {
        std::string full = dataDir_;
        if (!full.empty() && full.back() != '/') full += '/';
        full += name;
        return full;
    }

    // A name is looked up as given, then with ".wav" added. The first look
    // at a name reads its file, or remembers that there is none, so that later
    // looks neither read the disk nor allocate.
    Mix_Chunk* findEffect(const char* name) {
        auto found = names_.find(std::string_view(name));
        if (found != names_.end()) return found->second;
        Mix_Chunk* chunk = loadChunk(name);
        if (!chunk) {
            const std::string wav = std::string(name) + ".wav";
            auto named = names_.find(wav);
            chunk = named != names_.end() ? named->second : loadChunk(wav);
            if (named == names_.end()) names_.emplace(wav, chunk);
        }
        names_.emplace(name, chunk);
        return chunk;
    }

    Mix_Chunk* loadChunk(std::string_view file) {
        const std::string full = path(file);
        Mix_Chunk* chunk = IsFile(full) ? Mix_LoadWAV(full.c_str()) : nullptr;
        if (!chunk) return nullptr;
        // The mixer leaves each sound in the buffer it was converted in, room
        // for the widest step of the conversion: twice what the sound needs
        // once it is 16-bit stereo. The mixer frees it with SDL_free.
        if (chunk->allocated)
            if (auto* fitted = static_cast<Uint8*>(SDL_realloc(chunk->abuf, chunk->alen))) chunk->abuf = fitted;
        chunks_.push_back(chunk);
        return chunk;
    }

    void closeMusic() {
        std::lock_guard lock(lock_);
        if (player_) {
            fluid_player_stop(player_);
            delete_fluid_player(player_);
            player_ = nullptr;
        }
        piece_.clear();
        paused_ = false;
        atEnd_ = false;
        mode_ = mpNotReady;
    }

    std::string dataDir_;
    std::atomic<bool> effectsRead_ = false;                 // the loader has read every WAV file
    std::map<std::string, Mix_Chunk*, std::less<>> names_;  // null: no such file
    std::vector<Mix_Chunk*> chunks_;                        // each loaded file once
    std::mutex lock_;
    std::unique_ptr<Synthesiser> synth_;             // once the loader has read the soundfont
    std::vector<char> piece_;                        // the open piece, until it has its player
    std::atomic<fluid_player_t*> player_ = nullptr;  // the loader may set it while the game asks the mode
    int endTick_ = 0;                                // the open piece's last tick, once the player has read it
    std::atomic<bool> atEnd_ = false;                // the player has passed it
    TMPModes mode_ = mpNotReady;
    bool paused_ = false;  // by the game's Stop
    bool held_ = false;    // by the window's pause
    std::thread loader_;
};

}  // namespace

std::unique_ptr<MixerDevice> OpenMixerAudio(const std::string& dataDir) {
    QuietSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "kravolt: no audio device (%s); playing without sound\n", SDL_GetError());
        return nullptr;
    }
    // The music is written straight into the device's buffer: 16-bit stereo only.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        std::fprintf(stderr, "kravolt: no audio device (%s); playing without sound\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (!std::getenv("SDL_SOUNDFONTS")) Mix_SetSoundFonts(kSoundFont);
    Mix_AllocateChannels(1);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    return std::make_unique<MixerAudio>(dataDir, frequency);
}

}  // namespace platform
