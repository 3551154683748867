// What a replay file from another player can make the game do, driven by
// libFuzzer: the bytes go to the reader, and a replay it takes goes where
// --replay-info and --watch take it: the header's checks, the fight's start
// rebuilt, and its first frames played with the rules of the game checked after
// each one. A replay it takes must also write back and read again the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_script.h"
#include "platform/backend.h"
#include "replays/catalogue_digest.h"
#include "replays/fight_start.h"
#include "replays/replay_file.h"
#include "replays/replay_player.h"
#include "tools/fuzz/invariants.h"

namespace {

// Enough to leave the introduction and fight a little, and still thousands of
// files a second; the corpus's whole fights are played by the replay tests.
constexpr std::uint32_t kMostFrames = 200;

bool SameInput(const InputState& a, const InputState& b) {
    return a.Button == b.Button && a.DirX == b.DirX && a.DirY == b.DirY;
}

bool SameStart(const FightOpening& a, const FightOpening& b) {
    for (int s = 0; s < 2; ++s)
        if (a.machines[s] != b.machines[s] || a.ladder[s] != b.ladder[s] || !SameInput(a.input[s], b.input[s]))
            return false;
    return a.mode == b.mode && a.winner == b.winner && a.titleCursor == b.titleCursor && a.frameDelay == b.frameDelay &&
           a.musicOn == b.musicOn && a.randomState == b.randomState &&
           std::memcmp(&a.training, &b.training, sizeof a.training) == 0;
}

bool SameHeader(const ReplayHeader& a, const ReplayHeader& b) {
    return a.gameVersion == b.gameVersion && a.catalogue == b.catalogue && a.kind == b.kind &&
           a.seats[0] == b.seats[0] && a.seats[1] == b.seats[1] && a.started == b.started &&
           SameStart(a.start, b.start);
}

bool SameInputs(const Replay& a, const Replay& b) {
    return std::equal(a.inputs.begin(), a.inputs.end(), b.inputs.begin(), b.inputs.end(),
                      [](const InputRun& x, const InputRun& y) { return x.frames == y.frames && x.held == y.held; });
}

// What the reader promises of every replay it returns.
void CheckShape(const Replay& replay) {
    CHECK(replay.frames <= kMaxReplayFrames);
    std::uint64_t inRuns = 0;
    for (std::size_t i = 0; i < replay.inputs.size(); ++i) {
        CHECK(replay.inputs[i].frames > 0);
        // Runs split at chunk boundaries are joined again.
        CHECK(i == 0 || !(replay.inputs[i].held == replay.inputs[i - 1].held));
        inRuns += replay.inputs[i].frames;
    }
    CHECK(inRuns == replay.frames);
    const std::size_t chunks = (replay.frames + kReplayChecksumFrames - 1) / kReplayChecksumFrames;
    if (replay.ending == FightEnding::Cut) {
        // Only the chunk the file stops in may lack its checksum.
        CHECK(replay.winner == 0);
        CHECK(replay.checksums.size() <= chunks && replay.checksums.size() + 1 >= chunks);
    } else {
        CHECK(replay.winner >= 0 && replay.winner <= 2);
        CHECK(replay.checksums.size() == chunks);
    }
}

// Written and read again, a replay comes back whole, except that a cut chunk
// is written with a checksum of 0 where it had none. The writer's bytes are
// its own: writing what they read gives them again.
void CheckRewrite(const Replay& replay) {
    const std::string written = WriteReplay(replay);
    const ReplayRead again = ReadReplay(written);
    CHECK(again.fault == ReplayFault::None && again.replay);
    const Replay& back = *again.replay;
    CHECK(SameHeader(back.header, replay.header));
    CHECK(SameInputs(back, replay));
    CHECK(back.frames == replay.frames && back.winner == replay.winner && back.ending == replay.ending);
    if (replay.ending == FightEnding::Cut) {
        CHECK(back.checksums.size() >= replay.checksums.size());
        CHECK(std::equal(replay.checksums.begin(), replay.checksums.end(), back.checksums.begin()));
    } else {
        CHECK(back.checksums == replay.checksums);
    }
    CHECK(WriteReplay(back) == written);
}

// --replay-info's answer names the footer's figures.
void CheckInfo(const Replay& replay) {
    const std::string info = ReplayInfoJson(replay);
    CHECK(info.find("\"frames\": " + std::to_string(replay.frames)) != std::string::npos);
    CHECK(info.find(std::string("\"ending\": \"") + EndingName(replay.ending) + "\"") != std::string::npos);
}

// The first frames as --watch plays them, each followed by the rules' check.
// A checksum that disagrees stops --watch, but it guards nothing: anyone can
// play their forged inputs and write the checksums the game gives, and the
// fuzzer cannot. So the play goes on past it, as far as a forger's file would.
void Play(const Replay& replay, const Game& start) {
    // Kept from one file to the next: a game on the heap for each file would fill
    // the sanitizer's quarantine at a thousand files a second.
    static View* const view = new View;
    static std::optional<ReplayPlayer> player;
    player.emplace(replay);
    CHECK(std::memcmp(&player->State(), &start, sizeof start) == 0);
    const Devices devices(*view, player->Input(), platform::NoAudio(), platform::NoClock());
    SetTheStage(devices);
    const std::uint32_t most = std::min(replay.frames, kMostFrames);
    while (player->Frame() < most) {
        const std::uint32_t frame = player->Frame();
        const GameMode modeRead = player->State().Settings.Mode;
        CHECK(player->PlayFrame(devices) != ReplayPlayer::Step::End);
        CHECK(player->Frame() == frame + 1);
        if (const std::string broken = BrokenInvariant(player->State(), modeRead); !broken.empty()) {
            std::fprintf(stderr, "frame %u: %s\n", player->Frame(), broken.c_str());
            CHECK(broken.empty());
        }
    }
    // A short replay ends at its last frame, never past it.
    if (most == replay.frames) {
        CHECK(player->PlayFrame(devices) == ReplayPlayer::Step::End);
        CHECK(player->Frame() == replay.frames);
    }
    player.reset();  // it holds the replay, which is gone after this file
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ReplayRead read = ReadReplay(std::string_view(reinterpret_cast<const char*>(data), size));
    CHECK(read.replay.has_value() == (read.fault == ReplayFault::None));
    if (!read.replay) {
        CHECK(!read.what.empty());
        return 0;
    }
    const Replay& replay = *read.replay;
    CheckShape(replay);
    CheckRewrite(replay);
    CheckInfo(replay);

    // The line a player reads stays short, whatever the header names.
    const std::string mismatch = ReplayMismatch(replay.header, GameVersion(), CatalogueDigest());
    CHECK(mismatch.size() <= 120);
    if (!mismatch.empty()) return 0;

    // The reader lets through no start the game cannot reach, and the game it
    // rebuilds is one a recorder would start from.
    CHECK(StartFault(replay.header.start).empty());
    static Game start;
    start = StartOfFight(replay.header.start);
    CHECK(IsStartOfFight(start));
    CHECK(SameStart(DescribeStart(start), replay.header.start));
    Play(replay, start);
    return 0;
}
