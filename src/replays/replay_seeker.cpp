#include "replays/replay_seeker.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/frame_step.h"
#include "replays/replay_player.h"
#include "replays/replay_recorder.h"

namespace {

constexpr std::uint32_t kInterval = kReplayChecksumFrames;
constexpr std::size_t kPixels = std::size_t(kScreenWidth) * kScreenHeight;
constexpr unsigned kLoopFlags = SND_ASYNC | SND_NODEFAULT | SND_LOOP;
constexpr unsigned kOnceFlags = SND_ASYNC | SND_NODEFAULT;

// What the game asked of the sound as it was played, so that a run that moved
// about silently can bring the speakers to where straight play would have left
// them. The game's sound names are constants that outlive every run.
struct Sounding {
    bool musicOpen = false;
    bool musicPlaying = false;
    const char* looping = nullptr;  // the effect left looping on the one effect channel
};

// Passes every call on to the audio of the moment and notes what it leaves sounding.
class SoundTracker : public platform::AudioDevice {
public:
    platform::AudioDevice* out = &platform::NoAudio();
    Sounding now;

    void effect(const char* name, unsigned flags) override {
        out->effect(name, flags);
        now.looping = name && (flags & SND_LOOP) ? name : nullptr;
    }
    void musicOpen(const std::string& file) override {
        out->musicOpen(file);
        now.musicOpen = true;
        now.musicPlaying = false;
    }
    void musicPlay() override {
        out->musicPlay();
        now.musicPlaying = now.musicOpen;
    }
    void musicStop() override {
        out->musicStop();
        now.musicPlaying = false;
    }
    void musicClose() override {
        out->musicClose();
        now.musicOpen = now.musicPlaying = false;
    }
    TMPModes musicMode() const override { return out->musicMode(); }
};

constexpr std::size_t kGameWords = sizeof(Game) / 4;
static_assert(sizeof(Game) % 4 == 0);

// Words as runs of equal words, a count then the word, into `runs`. The
// game's screens are mostly flat colour, and its value mostly zeros (the
// shots' grids): a keyframe of a fight is some 55 KB, where the value alone is 57 KB
// and the picture 1.8 MB.
void EncodeRuns(const std::uint32_t* words, std::size_t count, std::vector<std::uint32_t>& scratch,
                std::vector<std::uint32_t>& runs) {
    std::size_t used = 0;
    const std::uint32_t* const end = words + count;
    while (words < end) {
        const std::uint32_t word = *words;
        const std::uint32_t* run = words + 1;
        // Eight words at a time through the long runs of flat colour, which the compiler vectorises.
        while (end - run >= 8) {
            std::uint32_t differ = 0;
            for (int k = 0; k < 8; ++k) differ |= run[k] ^ word;
            if (differ) break;
            run += 8;
        }
        while (run < end && *run == word) ++run;
        scratch[used++] = std::uint32_t(run - words);
        scratch[used++] = word;
        words = run;
    }
    runs.assign(scratch.begin(), scratch.begin() + std::ptrdiff_t(used));
}

void DecodeRuns(const std::vector<std::uint32_t>& runs, std::uint32_t* words) {
    for (std::size_t i = 0; i + 1 < runs.size(); i += 2) words = std::fill_n(words, runs[i], runs[i + 1]);
}

}  // namespace

struct ReplaySeeker::Impl {
    // Everything a frame reads besides the replay's inputs: the game value, the
    // back buffer (the erase pass draws over what the frame before drew) with
    // its pen, brush and font, the piece the music player holds and the sound
    // left playing.
    struct Saved {
        std::uint32_t frame = UINT32_MAX;  // UINT32_MAX: holds nothing
        std::vector<std::uint32_t> game;
        std::vector<std::uint32_t> pixels;
        TPen pen;
        TBrush brush;
        TFont font;
        int penX = 0;
        int penY = 0;
        std::size_t piece = 0;  // into pieces
        Sounding sounding;
    };

    const Replay& replay;
    std::vector<std::uint32_t> runEnds;  // the frame count after each input run
    std::uint32_t frames = 0;
    std::uint32_t outOfStep = 0;

    View view;
    HeldKeyboard keyboard;
    SoundTracker sound;
    Game game;
    std::uint32_t frame = 0;

    std::vector<Saved> keyframes;     // frame 0, kInterval, 2 * kInterval ...
    std::vector<Saved> ring;          // slot frame % kInterval
    std::vector<std::string> pieces;  // every piece the music player held, so a state names one by number
    std::vector<std::uint32_t> scratch = std::vector<std::uint32_t>(2 * kPixels);
    std::vector<std::uint32_t> gameWords = std::vector<std::uint32_t>(kGameWords);
    std::vector<Moment> moments;

    explicit Impl(const Replay& r) : replay(r), ring(kInterval) {
        std::uint32_t end = 0;
        for (const InputRun& run : replay.inputs) runEnds.push_back(end += run.frames);
        pieces.push_back(view.Music.FileName);
    }

    // What both seats held in frame `n` (1-based); nothing at 0.
    HeldInputs InputOf(std::uint32_t n) const {
        if (n == 0) return {};
        const auto run = std::upper_bound(runEnds.begin(), runEnds.end(), n - 1);
        return run == runEnds.end() ? HeldInputs{} : replay.inputs[std::size_t(run - runEnds.begin())].held;
    }

    void Step(platform::AudioDevice& audio) {
        keyboard.held = InputOf(frame + 1);
        sound.out = &audio;
        StepFrame(game, Devices(view, keyboard, sound, platform::NoClock()));
        sound.out = &platform::NoAudio();
        ++frame;
    }

    void Save(Saved& saved) {
        saved.frame = frame;
        std::memcpy(gameWords.data(), &game, sizeof game);
        EncodeRuns(gameWords.data(), kGameWords, scratch, saved.game);
        EncodeRuns(view.BackBuffer.Pixels(), kPixels, scratch, saved.pixels);
        const TCanvas& c = view.BackBuffer;
        saved.pen = c.Pen;
        saved.brush = c.Brush;
        saved.font = c.Font;
        saved.penX = c.PenX();
        saved.penY = c.PenY();
        const auto piece = std::find(pieces.begin(), pieces.end(), view.Music.FileName);
        saved.piece = std::size_t(piece - pieces.begin());
        if (piece == pieces.end()) pieces.push_back(view.Music.FileName);
        saved.sounding = sound.now;
    }

    void Load(const Saved& saved) {
        frame = saved.frame;
        DecodeRuns(saved.game, gameWords.data());
        std::memcpy(static_cast<void*>(&game), gameWords.data(), sizeof game);  // Game is trivially copyable
        TCanvas& c = view.BackBuffer;
        DecodeRuns(saved.pixels, c.Pixels());
        c.Pen = saved.pen;
        c.Brush = saved.brush;
        c.Font = saved.font;
        c.MoveTo(saved.penX, saved.penY);
        view.Music.FileName = pieces[saved.piece];
        sound.now = saved.sounding;
        keyboard.held = InputOf(frame);
    }

    // Plays the whole replay once, keeping keyframes, checking checksums and
    // noting moments.
    void Play() {
        game = StartOfFight(replay.header.start);
        SetTheStage(Devices(view, keyboard, sound, platform::NoClock()));
        keyframes.reserve(replay.frames / kInterval + 1);
        keyframes.emplace_back();
        Save(keyframes.back());
        bool hit = false, knockedOut = false;
        const std::uint32_t last = std::min<std::uint32_t>(replay.frames, runEnds.empty() ? 0 : runEnds.back());
        while (frame < last) {
            const std::int32_t armour[2] = {game.Seats[0].Player.Armor, game.Seats[1].Player.Armor};
            Step(platform::NoAudio());
            for (int s = 0; s < 2 && !hit; ++s) {
                if (game.Seats[s].Player.Armor < armour[s]) {
                    moments.push_back({frame, MomentKind::FirstHit});
                    hit = true;
                }
            }
            if (!knockedOut && (game.Screen.KnockOut != 0 || game.Screen.Stage == kStageResultBanner)) {
                moments.push_back({frame, MomentKind::KnockOut});
                knockedOut = true;
            }
            if (frame % kInterval == 0) {
                keyframes.emplace_back();
                Save(keyframes.back());
            }
            // Every 60th frame, and the last, has its checksum.
            const std::size_t chunk = (frame - 1) / kReplayChecksumFrames;
            const bool checked = frame % kReplayChecksumFrames == 0 || frame == replay.frames;
            if (checked && chunk < replay.checksums.size() && replay.checksums[chunk] != GameChecksum(game)) {
                outOfStep = frame;
                break;
            }
        }
        frames = frame;
        Load(keyframes.front());
    }

    void Seek(std::uint32_t target) {
        target = std::min(target, frames);
        // Forward from here when that is no longer than from the keyframe before the target.
        if (target < frame || target - frame > target % kInterval) Load(keyframes[target / kInterval]);
        while (frame < target) Step(platform::NoAudio());
    }

    void Back() {
        if (frame == 0) return;
        const std::uint32_t target = frame - 1;
        const Saved& slot = ring[target % kInterval];
        if (slot.frame == target) return Load(slot);
        // Refill the ring from the keyframe before, up to the frame wanted; the
        // next steps back, down to that keyframe, are read from it.
        Load(keyframes[target / kInterval]);
        Save(ring[frame % kInterval]);
        while (frame < target) {
            Step(platform::NoAudio());
            Save(ring[frame % kInterval]);
        }
    }
};

ReplaySeeker::ReplaySeeker(const Replay& replay) : impl_(std::make_unique<Impl>(replay)) { impl_->Play(); }
ReplaySeeker::~ReplaySeeker() = default;

bool ReplaySeeker::Loaded() const { return impl_->outOfStep == 0; }
std::uint32_t ReplaySeeker::OutOfStep() const { return impl_->outOfStep; }
std::uint32_t ReplaySeeker::Frame() const { return impl_->frame; }
std::uint32_t ReplaySeeker::Frames() const { return impl_->frames; }
const Game& ReplaySeeker::State() const { return impl_->game; }
const TCanvas& ReplaySeeker::Picture() const { return impl_->view.BackBuffer; }
const TMediaPlayer& ReplaySeeker::Music() const { return impl_->view.Music; }
const HeldInputs& ReplaySeeker::Held() const { return impl_->keyboard.held; }

bool ReplaySeeker::Forward(platform::AudioDevice& audio) {
    if (impl_->frame >= impl_->frames) return false;
    impl_->Step(audio);
    return true;
}

void ReplaySeeker::Seek(std::uint32_t frame) { impl_->Seek(frame); }
void ReplaySeeker::Back() { impl_->Back(); }

void ReplaySeeker::ResumeSound(platform::AudioDevice& audio) const {
    const Sounding& now = impl_->sound.now;
    audio.musicStop();
    audio.musicClose();
    if (now.musicOpen) audio.musicOpen(impl_->view.Music.FileName);
    if (now.musicPlaying) audio.musicPlay();
    audio.effect(now.looping, now.looping ? kLoopFlags : kOnceFlags);
}

const std::vector<ReplaySeeker::Moment>& ReplaySeeker::Moments() const { return impl_->moments; }

std::size_t ReplaySeeker::KeyframeBytes() const {
    std::size_t bytes = 0;
    for (const Impl::Saved& saved : impl_->keyframes)
        bytes += sizeof saved + (saved.game.capacity() + saved.pixels.capacity()) * 4;
    return bytes;
}

std::size_t ReplaySeeker::RingBytes() const {
    std::size_t bytes = 0;
    for (const Impl::Saved& saved : impl_->ring)
        bytes += sizeof saved + (saved.game.capacity() + saved.pixels.capacity()) * 4;
    return bytes;
}
