// Plays the whole game from start-up with random input and checks the rules
// after every frame. A finding leaves the seed and the input script that
// reproduces it, replayable with `kravolt --headless --script FILE`.
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "game/frame_step.h"
#include "platform/audio_recorder.h"
#include "platform/backend.h"
#include "records/script.h"
#include "tools/fuzz/invariants.h"
#include "tools/fuzz/play_tally.h"
#include "tools/fuzz/random_play.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace fs = std::filesystem;

namespace {

// Written when the process dies inside a frame (a sanitizer report or a crash
// signal): names the script that was being played. Prepared before each seed,
// since a dying process can only write.
char g_deathNote[512];

// Uses the raw write call on the buffer that PlaySeed filled in earlier, so it neither formats nor
// allocates; its result is dropped because nothing more can be done if it fails.
void WriteDeathNote() {
    const ssize_t ignored = write(STDERR_FILENO, g_deathNote, std::strlen(g_deathNote));
    (void)ignored;
}

// Restoring the default action and raising the signal again lets the process still die of the
// original signal once the note is out.
void OnCrashSignal(int signal) {
    WriteDeathNote();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Installs the handler for five crash signals; under AddressSanitizer the same note also follows a
// sanitizer report.
void CatchDeaths() {
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, OnCrashSignal);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(WriteDeathNote);
#endif
}

// Music that ends now and then, so the game's restart of a finished piece is played too.
int MusicFramesOf(std::uint64_t seed) {
    // The music length gets its own generator, seeded from the run's seed, so it depends on the
    // seed alone.
    FuzzRandom random(seed ^ 0x6D75736963ull);
    // One seed in three gets 0, which leaves --music-frames out of the replay; the others get one
    // more than Below(3000), so never 0.
    return random.OneIn(3) ? 0 : 1 + int(random.Below(3000));
}

struct SeedRun {
    std::uint64_t seed;
    long long frames;
    fs::path script;
    bool keepScript;  // also when nothing was found
};

// Plays one seed from a fresh start-up. Returns false on a finding.
bool PlaySeed(const SeedRun& run, PlayTally& tally) {
    const int musicFrames = MusicFramesOf(run.seed);
    // The replay command is built before play, so both the script header and the death note carry
    // the same music setting as this run.
    const std::string replay = "kravolt --headless --script " + run.script.string() +
                               (musicFrames ? " --music-frames " + std::to_string(musicFrames) : "");
    std::ofstream script(run.script);
    if (!script) {
        std::cerr << "kravolt_fuzz: cannot write " << run.script.string() << "\n";
        return false;
    }
    script << "# kravolt_fuzz seed " << run.seed << ": " << replay << "\n";
    // snprintf cuts the note to fit the 512-byte buffer.
    std::snprintf(g_deathNote, sizeof g_deathNote, "\nkravolt_fuzz: died in seed %llu; replay: %s\n",
                  static_cast<unsigned long long>(run.seed), replay.c_str());

    int frame = 0;
    platform::AudioRecorder audio(frame, musicFrames, nullptr);
    FrameInputDevice input;
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    const Devices devices(*view, input, audio, platform::NoClock());
    StartGame(*game, devices);
    RandomPlay play(run.seed, script);

    std::string finding;
    // The loop stops after the first finding, but the increment still runs, so frame ends up one
    // past the failing frame.
    for (frame = 1; frame <= run.frames && finding.empty(); ++frame) {
        const PlayerState& p1 = game->Seats[0].Player;
        const PlayerState& p2 = game->Seats[1].Player;
        play.NextFrame(PlayView{game->Screen.Stage, game->Settings.Mode, p1.PosX, p1.PosY, p2.PosX, p2.PosY},
                       input.frame);
        // Stage and mode are captured before the step, because the rules judge input by the mode
        // it was read under and the tally needs the stage the frame began in.
        const std::int32_t stageBefore = game->Screen.Stage;
        const GameMode modeBefore = game->Settings.Mode;
        try {
            StepFrame(*game, devices);
        } catch (const std::exception& e) {
            finding = std::string("exception escaped the frame: ") + e.what();
        } catch (...) {
            finding = "unknown exception escaped the frame";
        }
        // Rules are checked only when no exception escaped.
        if (finding.empty()) finding = BrokenInvariant(*game, modeBefore);
        tally.Frame(*game, stageBefore);
    }
    tally.joystickChanges += play.joystickChanges;
    ++tally.seeds;

    if (finding.empty()) {
        script.close();
        // A clean seed's script is deleted unless --keep was given.
        if (!run.keepScript) fs::remove(run.script);
        return true;
    }
    // Undoes the loop's last increment: a finding in frame 5 leaves frame at 6, and this brings it
    // back to 5.
    --frame;
    // Adding --frames and --dump to the replay stops it at the failing frame and prints the state
    // there.
    std::cout << "FINDING seed " << run.seed << " frame " << frame << ": " << finding << "\n  replay: " << replay
              << " --frames " << frame << " --dump -\n"
              << std::flush;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays Kravolt with random input and checks the rules of the game after every frame."};
    std::uint64_t firstSeed = 1;
    long long seeds = 1;
    long long frames = 100000;
    std::string outDir = ".";
    bool keep = false;
    app.add_option("--seed", firstSeed, "first seed (default 1)");
    app.add_option("--seeds", seeds, "seeds to play, one after another (default 1)")->check(CLI::PositiveNumber);
    app.add_option("--frames", frames, "frames of each seed, from start-up (default 100000)")
        ->check(CLI::PositiveNumber);
    app.add_option("--out", outDir, "folder for the scripts of findings (default .)")->check(CLI::ExistingDirectory);
    app.add_flag("--keep", keep, "keep every seed's script, as a long script of the whole game");
    // On bad options or --help, the macro returns from main.
    CLI11_PARSE(app, argc, argv);

    CatchDeaths();
    PlayTally total;
    long long findings = 0;
    // Seeds run one after another from --seed, each with its own tally and a script named after
    // it.
    for (long long n = 0; n < seeds; ++n) {
        const std::uint64_t seed = firstSeed + std::uint64_t(n);
        PlayTally tally;
        const SeedRun run{seed, frames, fs::path(outDir) / ("fuzz-seed-" + std::to_string(seed) + ".txt"), keep};
        if (!PlaySeed(run, tally)) ++findings;
        total.Add(tally);
        std::cout << "seed " << seed << ": " << tally.frames << " frames, fights " << tally.fights[0] << "+"
                  << tally.fights[1] << "+" << tally.fights[2] << " (decided " << tally.knockOuts[0] << "+"
                  << tally.knockOuts[1] << "), story won " << tally.storyFightsWon << ", lost " << tally.youLose
                  << ", complete " << tally.missionComplete << "\n"
                  << std::flush;
    }
    total.Print(std::cout);
    std::cout << "findings " << findings << "\n";
    // Any finding, including a script that could not be written, makes the exit status 1.
    return findings ? 1 : 0;
}
