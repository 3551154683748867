#include "app/headless_run.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "game/frame_step.h"
#include "platform/audio_recorder.h"
#include "records/output_file.h"
#include "records/state_json.h"
#include "replays/catalogue_digest.h"
#include "replays/replay_library.h"
#include "replays/replay_load.h"
#include "replays/replay_player.h"
#include "replays/replay_recorder.h"
#include "replays/replay_seeker.h"
#include "tournament/tournament.h"
#include "training/training.h"
#include "window/guarded_frame.h"

namespace {

bool SaveReplay(const std::string& path, const Replay& replay) {
    OutputFile file;
    if (!file.Open(path)) return false;
    const std::string bytes = WriteReplay(replay);
    file.stream()->write(bytes.data(), std::streamsize(bytes.size()));
    return file.Close();
}

// The replay in `path`, or empty after the message a player reads.
std::optional<Replay> LoadReplay(const std::string& path) {
    std::string fault;
    std::optional<Replay> replay = LoadReplayFile(path, fault);
    if (!replay) std::cerr << "kravolt: " << fault << "\n";
    return replay;
}

// The messages of a watch's end; false when the replay went out of step.
bool WatchEnded(const std::string& file, const Replay& replay, bool outOfStep, std::uint32_t frame) {
    if (outOfStep) {
        std::cerr << "kravolt: " << file << ": the replay went out of step at frame " << frame << "\n";
        return false;
    }
    if (replay.ending == FightEnding::Cut && frame == replay.frames)
        std::cerr << "kravolt: " << file << " is cut short: it ends at frame " << replay.frames << "\n";
    return true;
}

// --seek visits each frame in turn as the viewer does, silently, backwards
// too. The trace holds one line for each frame visited; the dump and the
// screenshot are taken at the last, and the audio log holds what sounds there
// once sound resumes. A frame past where the replay went out of step stops at
// that frame and says so.
int WatchSeeking(const HeadlessOptions& options, const Replay& replay, int& frame, platform::AudioRecorder& audio,
                 OutputFile& dump, OutputFile& trace, OutputFile& audioLog) {
    auto seeker = std::make_unique<ReplaySeeker>(replay);
    // The seeker's view is its own: the state's music is read through a view that holds the same piece.
    auto shown = std::make_unique<View>();
    const Devices devices(*shown, platform::NoInput(), audio, platform::NoClock());
    bool outOfStep = false;
    for (int target : options.seek) {
        outOfStep = !seeker->Loaded() && std::uint32_t(target) >= seeker->OutOfStep();
        seeker->Seek(std::uint32_t(target));
        frame = int(seeker->Frame());
        shown->Music.FileName = seeker->Music().FileName;
        if (trace.stream()) *trace.stream() << StateJson(seeker->State(), devices, frame).dump() << '\n';
        if (outOfStep) break;
    }
    seeker->ResumeSound(audio);
    if (dump.stream()) *dump.stream() << StateJson(seeker->State(), devices, frame).dump(2) << '\n';
    const bool saved = SaveScreenshotIfAsked(seeker->Picture(), options.screenshotFile);
    const bool written = dump.Close() & trace.Close() & audioLog.Close();
    return WatchEnded(options.watchFile, replay, outOfStep, seeker->Frame()) && saved && written ? 0 : 1;
}

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
    Script script;
    if (!LoadScript(options.scriptFile, script)) return 2;
    OutputFile dump, trace, audioLog;
    if (!dump.Open(options.dumpFile) || !trace.Open(options.traceFile) || !audioLog.Open(options.audioLogFile))
        return 2;

    int frame = 0;  // start-up runs as frame 0
    platform::AudioRecorder audio(frame, options.musicFrames, audioLog.stream());
    ScriptInput scriptInput(script);
    FrameInputDevice input;

    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    // Frames follow one another at once: the frame delay is not slept.
    const Devices devices(*view, input, audio, platform::NoClock());
    StartGame(*game, devices);
    // The same take, and the same random slots, every time the script is run.
    std::optional<TakePlayback> playback;
    if (options.training) {
        const TrainingStart& start = *options.training;
        StartTraining(*game, devices, start.own, start.dummy, start.options);
        playback.emplace(start.playbackFile, TakesFolder(), 1);
    }
    // The script's first fight, from the first frame of its introduction to its result.
    const bool saving = !options.saveReplayFile.empty();
    auto recorder = std::make_unique<ReplayRecorder>();
    bool recorded = false;
    const long long frames = options.frames > 0 ? options.frames : std::min<long long>(script.frames, INT_MAX);
    for (long long n = 1; n <= frames; ++n) {
        frame = int(n);
        scriptInput.NextFrame(input.frame);
        if (playback) playback->BeforeFrame(*game, input.frame);
        if (options.versus)
            RunVersusFrame(*game, devices, frame);
        else
            RunFrame(*game, devices, frame);
        if (recorder->Recording()) recorder->Frame(ReadHeldInputs(input), *game);
        if (trace.stream()) *trace.stream() << StateJson(*game, devices, frame).dump() << '\n';
        if (recorder->Recording() && game->Screen.Stage == kStageResultBanner) {
            recorded =
                SaveReplay(options.saveReplayFile, recorder->Finish(*game, game->Screen.Winner, FightEnding::Result));
            if (!recorded) return 1;
        } else if (saving && !recorded && !recorder->Recording() && IsStartOfFight(*game)) {
            recorder->Start(LocalFightHeader(*game));
        }
    }
    if (recorder->Recording()) {
        recorded = SaveReplay(options.saveReplayFile, recorder->Finish(*game, 0, FightEnding::Closed));
        if (!recorded) return 1;
    }
    if (saving && !recorded) std::cerr << "kravolt: the script reaches no fight: no replay saved\n";

    if (dump.stream()) *dump.stream() << StateJson(*game, devices, frame).dump(2) << '\n';
    const bool saved = SaveScreenshotIfAsked(view->BackBuffer, options.screenshotFile);
    const bool written = dump.Close() & trace.Close() & audioLog.Close();  // each one, whatever the others did
    return saved && written ? 0 : 1;
}

int RunComputerFight(const HeadlessOptions& options) {
    OutputFile dump, trace, audioLog;
    if (!dump.Open(options.dumpFile) || !trace.Open(options.traceFile) || !audioLog.Open(options.audioLogFile))
        return 2;
    int frame = 0;
    platform::AudioRecorder audio(frame, options.musicFrames, audioLog.stream());

    const int first = options.cpuVsCpu[0], second = options.cpuVsCpu[1];
    auto fight = std::make_unique<ComputerFight>();
    auto view = std::make_unique<View>();
    // The computer players read no device, and a fight's frames are not paced.
    const Devices devices(*view, platform::NoInput(), audio, platform::NoClock());
    StartComputerFight(*fight, devices, first, second, FightStartOf(options.seed));
    // To its decision, as the tournament plays it, unless --frames asks for a number of frames.
    FightOutcome outcome{kDrawByCap, 0};
    const int frames = options.frames > 0 ? options.frames : options.framesCap;
    for (frame = 1; frame <= frames; ++frame) {
        StepComputerFight(*fight, devices);
        if (trace.stream()) *trace.stream() << StateJson(fight->Play, devices, frame).dump() << '\n';
        if (outcome.Frames == 0 && fight->Play.Screen.Stage == kStageResultBanner)
            outcome = {fight->Play.Screen.Winner, fight->Frames};
        if (outcome.Frames != 0 && options.frames == 0) break;
    }
    frame = fight->Frames;
    if (outcome.Frames == 0) outcome.Frames = fight->Frames;

    if (dump.stream()) *dump.stream() << StateJson(fight->Play, devices, frame).dump(2) << '\n';
    if (dump.stream() != &std::cout)
        std::cout << "winner " << outcome.Winner << " after " << outcome.Frames << " frames\n";
    const bool saved = SaveScreenshotIfAsked(view->BackBuffer, options.screenshotFile);
    const bool written = dump.Close() & trace.Close() & audioLog.Close();  // each one, whatever the others did
    return saved && written ? 0 : 1;
}

int RunWatch(const HeadlessOptions& options) {
    const std::optional<Replay> replay = LoadReplay(options.watchFile);
    if (!replay) return 1;
    if (const std::string mismatch = ReplayMismatch(replay->header, GameVersion(), CatalogueDigest());
        !mismatch.empty()) {
        std::cerr << "kravolt: " << options.watchFile << " " << mismatch << "\n";
        return 1;
    }
    OutputFile dump, trace, audioLog;
    if (!dump.Open(options.dumpFile) || !trace.Open(options.traceFile) || !audioLog.Open(options.audioLogFile))
        return 2;
    int frame = 0;
    platform::AudioRecorder audio(frame, options.musicFrames, audioLog.stream());
    if (!options.seek.empty()) return WatchSeeking(options, *replay, frame, audio, dump, trace, audioLog);
    auto player = std::make_unique<ReplayPlayer>(*replay);
    auto view = std::make_unique<View>();
    const Devices devices(*view, player->Input(), audio, platform::NoClock());
    SetTheStage(devices);

    // --frames N plays N frames straight, with sound; without it, the whole replay.
    const std::uint32_t target = options.frames > 0 ? std::uint32_t(options.frames) : replay->frames;
    bool outOfStep = false;
    while (player->Frame() < target && !outOfStep) {
        const ReplayPlayer::Step step = player->PlayFrame(devices);
        if (step == ReplayPlayer::Step::End) break;
        frame = int(player->Frame());
        outOfStep = step == ReplayPlayer::Step::OutOfStep;
        if (trace.stream()) *trace.stream() << StateJson(player->State(), devices, frame).dump() << '\n';
    }
    frame = int(player->Frame());
    if (dump.stream()) *dump.stream() << StateJson(player->State(), devices, frame).dump(2) << '\n';
    const bool saved = SaveScreenshotIfAsked(view->BackBuffer, options.screenshotFile);
    const bool written = dump.Close() & trace.Close() & audioLog.Close();
    return WatchEnded(options.watchFile, *replay, outOfStep, player->Frame()) && saved && written ? 0 : 1;
}

int PrintReplayInfo(const std::string& file) {
    const std::optional<Replay> replay = LoadReplay(file);
    if (!replay) return 1;
    std::cout << ReplayInfoJson(*replay) << "\n";
    return 0;
}
