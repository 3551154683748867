#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replays/fight_start.h"
#include "replays/held_input.h"

// A .kvreplay file: the line "KRAVOLT REPLAY 1", one line of JSON that names
// what made the fight and how it started, then blocks of a magic and a length:
// the frames in chunks of 60, each with the checksum of the game after its last
// frame, and a footer with how the fight ended.

constexpr int kReplayMajor = 1;
constexpr std::uint32_t kReplayChecksumFrames = 60;
// Half an hour of frames: no fight lasts longer, and no file may make a reader
// hold more.
constexpr std::uint32_t kMaxReplayFrames = 30 * 60 * 60;

// Where the fight was played; the game's own mode follows (story, or versus for the others).
enum class ReplayKind : std::uint8_t { Story, Versus, Online, Training };

// How the recording ended. A file missing its footer reads as cut.
enum class FightEnding : std::uint8_t {
    Result = 0,  // the fight was decided
    Closed = 1,  // the run ended before it was
    Limit = 2,   // it ran past kMaxReplayFrames; the rest is not recorded
    Left = 3,    // the player left the training room, whose fights have no result
    Cut = 4,     // the file stops short; never written, so it may move
};

// The header line: plain text that tools may read and edit.
struct ReplayHeader {
    std::string gameVersion;  // "1.1"
    std::string catalogue;    // SHA-256 in hex of --catalogue's output
    ReplayKind kind = ReplayKind::Story;
    std::string seats[2];
    std::string started;  // UTC, ISO 8601
    FightOpening start;
};

// Frames in a row with the same inputs.
struct InputRun {
    std::uint32_t frames = 0;
    HeldInputs held;
};

struct Replay {
    ReplayHeader header;
    std::vector<InputRun> inputs;
    // The game's checksum after frames 60, 120, ... and after the last frame.
    std::vector<std::uint64_t> checksums;
    std::uint32_t frames = 0;
    std::int32_t winner = 0;  // 1 or 2; 0 when both went down or it did not end with a result
    FightEnding ending = FightEnding::Closed;
};

enum class ReplayFault : std::uint8_t { None, NotAReplay, NewerFormat, Damaged };

struct ReplayRead {
    std::optional<Replay> replay;  // also for a cut file, with ending Cut
    ReplayFault fault = ReplayFault::None;
    std::string what;  // what is wrong and where: "header: ...", "byte 1234: ..."
};

std::string WriteReplay(const Replay& replay);
ReplayRead ReadReplay(std::string_view bytes);

// The header line's JSON, and the header and footer as --replay-info shows them.
std::string HeaderJson(const ReplayHeader& header);
std::string ReplayInfoJson(const Replay& replay);

const char* KindName(ReplayKind kind);
const char* EndingName(FightEnding ending);

// The version number of kProgramVersion ("1.1").
std::string GameVersion();
// `when` in UTC as ISO 8601: 2024-05-01T12:00:00Z.
std::string UtcStamp(std::time_t when);

// Why this game cannot play a replay of `header`: the line that names both
// versions and catalogues, or empty when they agree.
std::string ReplayMismatch(const ReplayHeader& header, std::string_view version, std::string_view catalogue);
