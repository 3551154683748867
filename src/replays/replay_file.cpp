/*
 * Writes and reads the replay file: a text first line with the format number, one line of header
 * JSON, then binary blocks, each a four-byte magic and a 32-bit little-endian length. Chunk blocks
 * carry up to kReplayChecksumFrames frames as run-length input records plus a checksum; a footer,
 * left out for a cut fight, carries the frame total, winner and ending. WriteReplay splits runs at
 * every chunk end and ReadRuns joins equal neighbours again. ParseHeader reads the JSON field by
 * field and ends with StartFault, and ReadReplay treats a file that stops partway as a cut replay.
 */
#include "replays/replay_file.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/seat_keys.h"
#include "records/version.h"

namespace {

using nlohmann::json;

// The first line is this prefix, the decimal format number and a newline; ReadReplay uses it to
// tell a foreign file from one of another format.
constexpr std::string_view kFirstLine = "KRAVOLT REPLAY ";
constexpr std::string_view kChunkMagic = "KVFR";
constexpr std::string_view kFooterMagic = "KVND";
// A block's length counts only the bytes after these eight: a footer's is 6, a chunk's is 16 plus
// its runs' bytes.
constexpr std::size_t kBlockHead = 8;  // magic and length
// A chunk: first frame (4), frames (2), checksum (8), runs (2), then the runs.
constexpr std::size_t kChunkHead = 16;
// A run: frames (1), then each seat: keys (2), pad present (1), x (2), y (2), buttons (2).
constexpr std::size_t kRunBytes = 1 + 2 * 9;
constexpr std::size_t kFooterBytes = 6;
// A header holds a few names and numbers; nothing needs more, and a bound keeps
// the JSON reader's work and nesting small.
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
// A header's deepest nesting is four: the top object, start, training and readout, or start's
// input list and its two objects.
constexpr int kMaxHeaderDepth = 4;

// A name's index is its enum value; KindName and ParseHeader both go through this one table, so
// its order is the file's mapping.
constexpr const char* kKindNames[] = {"story", "versus", "online", "training"};
// "cut" is last and is never written to a footer: ReadReplay refuses any ending at or beyond it.
constexpr const char* kEndingNames[] = {"result", "closed", "limit", "left", "cut"};

// Little-endian, whatever the machine.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    void U8(std::uint32_t v) { out_.push_back(char(v & 0xFF)); }
    // The comma operator fixes the order, low byte first: U16(0x1234) appends 0x34, then 0x12.
    void U16(std::uint32_t v) { U8(v), U8(v >> 8); }
    void U32(std::uint32_t v) { U16(v), U16(v >> 16); }
    void U64(std::uint64_t v) { U32(std::uint32_t(v)), U32(std::uint32_t(v >> 32)); }
    void Bytes(std::string_view s) { out_ += s; }

private:
    std::string& out_;
};

class Reader {
public:
    // Reads assume the bytes exist; each caller checks Left() before reading and passes Bytes no
    // more than Left().
    Reader(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}
    std::size_t Left() const { return bytes_.size() - at_; }
    std::size_t At() const { return at_; }
    std::uint32_t U8() { return std::uint8_t(bytes_[at_++]); }
    std::uint32_t U16() { return U8() | U8() << 8; }
    std::uint32_t U32() { return U16() | U16() << 16; }
    std::uint64_t U64() { return U32() | std::uint64_t(U32()) << 32; }
    std::string_view Bytes(std::size_t n) {
        const std::string_view s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }

private:
    std::string_view bytes_;
    std::size_t at_;
};

// Nine bytes per seat, so a run is 1 + 2 × 9 = 19 bytes.
void WriteSeat(Writer& w, const HeldInput& seat) {
    w.U16(seat.Keys);
    w.U8(seat.PadPresent);
    w.U16(seat.PadX);
    w.U16(seat.PadY);
    w.U16(seat.PadButtons);
}

// Only the first seat holds the training room's keys.
bool ReadSeat(Reader& r, HeldInput& seat, int keyBits) {
    seat.Keys = std::uint16_t(r.U16());
    seat.PadPresent = std::uint8_t(r.U8());
    seat.PadX = std::uint16_t(r.U16());
    seat.PadY = std::uint16_t(r.U16());
    seat.PadButtons = std::uint16_t(r.U16());
    // Only what ReadHeldInputs can produce passes: keys within keyBits bits (13 bits means Keys
    // below 8192), present 0 or 1, buttons at most 0x100, and every pad field zero when no pad is
    // present.
    return seat.Keys < (1u << keyBits) && seat.PadPresent <= 1 && seat.PadButtons <= 0x100 &&
           (seat.PadPresent == 1 || (seat.PadX == 0 && seat.PadY == 0 && seat.PadButtons == 0));
}

json InputJson(const InputState& input) {
    // The keys match InputState's field names, and ParseHeader reads them back by the same names.
    return {{"Button", input.Button}, {"DirX", input.DirX}, {"DirY", input.DirY}};
}

// The training room's fields by their names in the header.
struct SwitchField {
    const char* name;
    // A member pointer lets one loop cover every field: TrainingJson writes and ParseTraining
    // reads through the same table, so an entry added here goes both ways.
    std::uint8_t TrainingState::*field;
};
constexpr SwitchField kTrainingSwitches[] = {
    {"dummy", &TrainingState::Dummy},        {"refill", &TrainingState::Refill},
    {"numbers", &TrainingState::Numbers},    {"hitboxes", &TrainingState::Hitboxes},
    {"place", &TrainingState::Place},        {"playback_slot", &TrainingState::PlaybackSlot},
    {"menu_open", &TrainingState::MenuOpen}, {"mode_before", &TrainingState::ModeBefore},
};
struct CountField {
    const char* name;
    std::int32_t TrainingState::*field;
};
constexpr CountField kTrainingCounts[] = {
    {"menu_row", &TrainingState::MenuRow},           {"commands", &TrainingState::Commands},
    {"held_before", &TrainingState::HeldBefore},     {"record_slot", &TrainingState::RecordSlot},
    {"record_frames", &TrainingState::RecordFrames}, {"resets", &TrainingState::Resets},
    {"quiet_frames", &TrainingState::QuietFrames},
};
struct ReadoutField {
    const char* name;
    std::int32_t HitReadout::*field;
};
constexpr ReadoutField kReadoutFields[] = {
    {"seat", &HitReadout::Seat},        {"weapon", &HitReadout::Weapon}, {"damage", &HitReadout::Damage},
    {"stun", &HitReadout::Stun},        {"knock", &HitReadout::Knock},   {"run_damage", &HitReadout::RunDamage},
    {"run_hits", &HitReadout::RunHits},
};

json TrainingJson(const TrainingState& training) {
    json j = json::object();
    // Switches and counts share the training object; the readout becomes an object nested inside
    // it.
    for (const SwitchField& f : kTrainingSwitches) j[f.name] = training.*f.field;
    for (const CountField& f : kTrainingCounts) j[f.name] = training.*f.field;
    json readout = json::object();
    for (const ReadoutField& f : kReadoutFields) readout[f.name] = training.Readout.*f.field;
    j["readout"] = std::move(readout);
    return j;
}

json StartJson(const FightOpening& start) {
    // Mode and machines are not part of "start"; HeaderObject puts them at the top level.
    return {{"ladder", start.ladder},
            {"input", {InputJson(start.input[0]), InputJson(start.input[1])}},
            {"winner", start.winner},
            {"title_cursor", start.titleCursor},
            {"frame_delay", start.frameDelay},
            {"music_on", start.musicOn},
            {"random_state", start.randomState},
            {"training", TrainingJson(start.training)}};
}

json HeaderObject(const ReplayHeader& header) {
    // "format" repeats the number on the first line, and ParseHeader accepts only that one value.
    return {{"format", kReplayMajor},        {"game_version", header.gameVersion}, {"catalogue", header.catalogue},
            {"mode", KindName(header.kind)}, {"machines", header.start.machines},  {"seats", header.seats},
            {"started", header.started},     {"start", StartJson(header.start)}};
}

// Deeper nesting than a header has is refused before the JSON reader sees it.
bool ShallowEnough(std::string_view text) {
    // Brackets are counted outside strings only. For example {"a":[[[[1]]]]} reaches depth 5 and
    // is refused; unbalanced closers just lower the count and are left to the parser.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxHeaderDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// The field as a number in [low, high], or a fault naming it.
template <class T>
bool Number(const json& object, const char* name, T& out, std::int64_t low, std::int64_t high, std::string& fault) {
    const auto it = object.find(name);
    // is_number_integer refuses floating values, so a whole number written with a decimal point,
    // such as 1.0, fails here.
    if (it == object.end() || !it->is_number_integer()) {
        fault = std::string("header: ") + name + " is missing or not a whole number";
        return false;
    }
    const std::int64_t v = it->get<std::int64_t>();
    // The range is checked on the 64-bit value before narrowing to T, so an accepted value keeps
    // every bit.
    if (v < low || v > high) {
        fault = std::string("header: ") + name + " is out of range";
        return false;
    }
    out = T(v);
    return true;
}

bool Text(const json& object, const char* name, std::string& out, std::string& fault) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) {
        fault = std::string("header: ") + name + " is missing or not text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool Pair(const json& object, const char* name, std::string& fault) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_array() || it->size() != 2) {
        fault = std::string("header: ") + name + " is not a list of two";
        return false;
    }
    return true;
}

bool VersionText(std::string_view v) {
    // Digits and dots only, 1 to 16 characters: "1.2.10" passes, "1.2-beta" fails.
    return !v.empty() && v.size() <= 16 &&
           std::all_of(v.begin(), v.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool DigestText(std::string_view v) {
    // Exactly the form Sha256Hex writes: 64 lower-case hex digits for 32 bytes.
    return v.size() == 64 &&
           std::all_of(v.begin(), v.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Every field is read whole; what the values mean is the start's own check.
bool ParseTraining(const json& start, TrainingState& training, std::string& fault) {
    const auto found = start.find("training");
    // The comma expression stores the message and returns false in one statement.
    if (found == start.end() || !found->is_object()) return fault = "header: start's training is missing", false;
    const json& t = *found;
    for (const SwitchField& f : kTrainingSwitches)
        if (!Number(t, f.name, training.*f.field, 0, 255, fault)) return false;
    for (const CountField& f : kTrainingCounts)
        if (!Number(t, f.name, training.*f.field, INT32_MIN, INT32_MAX, fault)) return false;
    const auto readout = t.find("readout");
    if (readout == t.end() || !readout->is_object()) return fault = "header: training's readout is missing", false;
    for (const ReadoutField& f : kReadoutFields)
        if (!Number(*readout, f.name, training.Readout.*f.field, INT32_MIN, INT32_MAX, fault)) return false;
    return true;
}

bool ParseHeader(std::string_view line, ReplayHeader& header, std::string& fault) {
    // Length and depth are bounded before parsing, so the parser's work stays within a header's
    // size.
    if (line.size() > kMaxHeaderBytes || !ShallowEnough(line)) {
        fault = "header: longer or deeper than a header is";
        return false;
    }
    // With exceptions off, malformed text comes back as a discarded value instead of throwing.
    const json h = json::parse(line, nullptr, false);
    if (h.is_discarded() || !h.is_object()) {
        fault = "header: not one JSON object";
        return false;
    }
    int format = 0;
    if (!Number(h, "format", format, kReplayMajor, kReplayMajor, fault)) return false;
    if (!Text(h, "game_version", header.gameVersion, fault) || !Text(h, "catalogue", header.catalogue, fault))
        return false;
    if (!VersionText(header.gameVersion)) return fault = "header: game_version is not a version number", false;
    if (!DigestText(header.catalogue)) return fault = "header: catalogue is not a SHA-256 in hex", false;
    std::string kind;
    if (!Text(h, "mode", kind, fault) || !Text(h, "started", header.started, fault)) return false;
    const auto known = std::find(std::begin(kKindNames), std::end(kKindNames), kind);
    if (known == std::end(kKindNames)) return fault = "header: mode is none of story, versus, online, training", false;
    header.kind = ReplayKind(known - std::begin(kKindNames));
    if (!Pair(h, "machines", fault) || !Pair(h, "seats", fault)) return false;
    FightOpening& start = header.start;
    // Online replays start like versus ones; only story and training have modes of their own.
    start.mode = header.kind == ReplayKind::Story      ? kWarField
                 : header.kind == ReplayKind::Training ? kTraining
                                                       : kVersus;
    for (int s = 0; s < 2; ++s) {
        const json& machine = h["machines"][s];
        const json& seat = h["seats"][s];
        if (!machine.is_number_integer() || !seat.is_string())
            return fault = "header: machines or seats hold the wrong kind of value", false;
        const std::int64_t id = machine.get<std::int64_t>();
        // Clamping before narrowing keeps an out-of-range id out of range: 4294967297 would wrap
        // to 1 as int32 but becomes 1000, which StartFault rejects.
        start.machines[s] = std::int32_t(std::clamp<std::int64_t>(id, -1, 1000));
        header.seats[s] = seat.get<std::string>();
    }
    const auto found = h.find("start");
    if (found == h.end() || !found->is_object()) return fault = "header: start is missing", false;
    const json& st = *found;
    if (!Pair(st, "ladder", fault) || !Pair(st, "input", fault)) return false;
    for (int s = 0; s < 2; ++s) {
        const json& ladder = st["ladder"][s];
        const json& input = st["input"][s];
        if (!ladder.is_number_integer() || !input.is_object())
            return fault = "header: start's ladder or input holds the wrong kind of value", false;
        start.ladder[s] = std::int32_t(std::clamp<std::int64_t>(ladder.get<std::int64_t>(), -1, 1000));
        InputState& in = start.input[s];
        // These wide bounds only keep the numbers in 32 bits; StartFault applies the real ranges.
        if (!Number(input, "Button", in.Button, -1000, 1000, fault) ||
            !Number(input, "DirX", in.DirX, -1000, 1000, fault) || !Number(input, "DirY", in.DirY, -1000, 1000, fault))
            return false;
    }
    if (!Number(st, "winner", start.winner, -1000, 1000, fault) ||
        !Number(st, "title_cursor", start.titleCursor, -1000, 1000, fault) ||
        !Number(st, "frame_delay", start.frameDelay, -1000, 1000, fault) ||
        !Number(st, "music_on", start.musicOn, -1000, 1000, fault) ||
        !Number(st, "random_state", start.randomState, 0, 0xFFFFFFFFll, fault) ||
        !ParseTraining(st, start.training, fault))
        return false;
    // The start must be one the game can reach before anything rebuilds a game from it.
    if (const std::string why = StartFault(start); !why.empty()) return fault = "header: start: " + why, false;
    return true;
}

// The chunk's runs as far as the bytes hold them; false on a value no recorder writes.
bool ReadRuns(Reader& r, std::size_t count, Replay& replay, std::uint32_t& frames, std::string& fault) {
    // Stops after count runs or when less than a whole run is left; an uncut chunk's length check
    // means all its runs are present.
    for (std::size_t i = 0; i < count && r.Left() >= kRunBytes; ++i) {
        const std::size_t at = r.At();
        InputRun run;
        run.frames = r.U8();
        // Seat 1's keys may use bits up to kResetKeyBit for the room keys; seat 2's stop below
        // kSeatKeyCount.
        if (run.frames == 0 || run.frames > kReplayChecksumFrames ||
            !ReadSeat(r, run.held.Seats[0], kResetKeyBit + 1) || !ReadSeat(r, run.held.Seats[1], kSeatKeyCount)) {
            fault = "byte " + std::to_string(at) + ": a run of inputs no recorder writes";
            return false;
        }
        // Counted before merging, so `frames` is what this chunk's runs hold even when its first
        // run joins the last one kept: 40 frames at one chunk's end and 60 at the next's start,
        // with the same held inputs, come back as one 100-frame run.
        frames += run.frames;
        // Runs split only at chunk boundaries: join them again.
        if (!replay.inputs.empty() && replay.inputs.back().held == run.held)
            replay.inputs.back().frames += run.frames;
        else
            replay.inputs.push_back(run);
    }
    return true;
}

ReplayRead Fail(ReplayFault fault, std::string what) { return {std::nullopt, fault, std::move(what)}; }

}  // namespace

// No range check: the enum's value indexes the table directly.
const char* KindName(ReplayKind kind) { return kKindNames[int(kind)]; }
const char* EndingName(FightEnding ending) { return kEndingNames[int(ending)]; }

std::string GameVersion() {
    const std::string_view full = kProgramVersion;
    // The text after the last space; with no space, npos + 1 wraps to 0 and the whole string is
    // kept.
    return std::string(full.substr(full.rfind(' ') + 1));
}

std::string UtcStamp(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    // ISO 8601 in UTC with a trailing Z, 20 characters, well within the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string ReplayMismatch(const ReplayHeader& header, std::string_view version, std::string_view catalogue) {
    // Empty when both match; otherwise a message showing the first 8 hex digits of each catalogue
    // digest.
    if (header.gameVersion == version && header.catalogue == catalogue) return {};
    return "was made by Kravolt " + header.gameVersion + " (catalogue " + header.catalogue.substr(0, 8) +
           "); this is Kravolt " + std::string(version) + " (catalogue " + std::string(catalogue.substr(0, 8)) + ")";
}

std::string HeaderJson(const ReplayHeader& header) { return HeaderObject(header).dump(); }

// The header plus the replay's totals and ending, indented by two spaces for reading.
std::string ReplayInfoJson(const Replay& replay) {
    json info = HeaderObject(replay.header);
    info["frames"] = replay.frames;
    info["winner"] = replay.winner;
    info["ending"] = EndingName(replay.ending);
    return info.dump(2);
}

std::string WriteReplay(const Replay& replay) {
    std::string out;
    Writer w(out);
    w.Bytes(kFirstLine);
    w.Bytes(std::to_string(kReplayMajor) + "\n");
    w.Bytes(HeaderJson(replay.header) + "\n");

    // Runs are cut at every chunk's end, so each chunk stands alone.
    std::size_t run = 0;
    // The current run and how many of its frames are already written carry over from one chunk to
    // the next.
    std::uint32_t runUsed = 0;
    for (std::uint32_t first = 0, chunk = 0; first < replay.frames; first += kReplayChecksumFrames, ++chunk) {
        // Every chunk but the last holds exactly kReplayChecksumFrames frames; with chunks of C
        // frames and 2C + 7 in all, the chunks hold C, C and 7.
        const std::uint32_t frames = std::min(kReplayChecksumFrames, replay.frames - first);
        std::string body;
        Writer b(body);
        std::uint32_t runs = 0;
        for (std::uint32_t left = frames; left > 0 && run < replay.inputs.size(); ++runs) {
            const InputRun& r = replay.inputs[run];
            // Takes as much of the current run as fits: a 30-frame run with 10 frames left in the
            // chunk writes 10 here and the other 20 at the next chunk's start.
            const std::uint32_t take = std::min(left, r.frames - runUsed);
            b.U8(take);
            WriteSeat(b, r.held.Seats[0]);
            WriteSeat(b, r.held.Seats[1]);
            left -= take;
            runUsed += take;
            if (runUsed == r.frames) ++run, runUsed = 0;
        }
        w.Bytes(kChunkMagic);
        // The length covers the 16-byte head and the runs, matching what ReadReplay checks: 3 runs
        // give 16 + 57 = 73.
        w.U32(std::uint32_t(kChunkHead + body.size()));
        w.U32(first);
        w.U16(frames);
        // A chunk with no recorded checksum is written with 0.
        w.U64(chunk < replay.checksums.size() ? replay.checksums[chunk] : 0);
        w.U16(runs);
        w.Bytes(body);
    }
    // A cut fight has no footer; ReadReplay reads its absence as Cut.
    if (replay.ending != FightEnding::Cut) {
        w.Bytes(kFooterMagic);
        w.U32(kFooterBytes);
        w.U32(replay.frames);
        w.U8(std::uint32_t(replay.winner));
        w.U8(std::uint32_t(replay.ending));
    }
    return out;
}

ReplayRead ReadReplay(std::string_view bytes) {
    const std::size_t firstEnd = bytes.find('\n');
    if (firstEnd == std::string_view::npos || !bytes.starts_with(kFirstLine))
        return Fail(ReplayFault::NotAReplay, "no first line KRAVOLT REPLAY");
    const std::string_view major = bytes.substr(kFirstLine.size(), firstEnd - kFirstLine.size());
    // Digits naming another format give NewerFormat, with at most 9 of them quoted; anything else
    // is not a replay.
    if (major != std::to_string(kReplayMajor)) {
        const bool digits =
            !major.empty() && std::all_of(major.begin(), major.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) return Fail(ReplayFault::NotAReplay, "line 1: no format number");
        return Fail(ReplayFault::NewerFormat, "line 1: format " + std::string(major.substr(0, 9)) +
                                                  ", this game reads format " + std::to_string(kReplayMajor));
    }
    const std::size_t headerEnd = bytes.find('\n', firstEnd + 1);
    if (headerEnd == std::string_view::npos) return Fail(ReplayFault::Damaged, "line 2: the header has no end");

    Replay replay;
    std::string fault;
    if (!ParseHeader(bytes.substr(firstEnd + 1, headerEnd - firstEnd - 1), replay.header, fault))
        return Fail(ReplayFault::Damaged, fault);

    Reader r(bytes, headerEnd + 1);
    std::uint32_t frames = 0;
    bool footer = false;
    bool cut = false;
    // Each pass reads one block; a cut block or a tail shorter than a block head ends the loop.
    while (r.Left() > 0 && !cut) {
        const std::size_t at = r.At();
        const std::string where = "byte " + std::to_string(at) + ": ";
        if (footer) return Fail(ReplayFault::Damaged, where + "more after the footer");
        if (r.Left() < kBlockHead) {
            cut = true;
            break;
        }
        const std::string_view magic = r.Bytes(4);
        const std::uint32_t length = r.U32();
        // A block longer than what is left is the last one, cut short.
        cut = length > r.Left();
        // The block's reader sees only this block's bytes that are present, while r moves past
        // them.
        Reader block(bytes.substr(0, r.At() + std::min<std::size_t>(length, r.Left())), r.At());
        r.Bytes(std::min<std::size_t>(length, r.Left()));
        if (magic == kChunkMagic) {
            if (length < kChunkHead) return Fail(ReplayFault::Damaged, where + "a chunk shorter than its head");
            // Cut inside the head: none of the chunk's frames are counted.
            if (block.Left() < kChunkHead) break;  // cut inside the head: nothing of it is known
            const std::uint32_t first = block.U32();
            const std::uint32_t count = block.U16();
            const std::uint64_t checksum = block.U64();
            const std::uint32_t runs = block.U16();
            // Chunks must follow each other with no gap or overlap in their first frames.
            if (first != frames) return Fail(ReplayFault::Damaged, where + "a chunk out of its place");
            // Only the last chunk may be short: a chunk after one of fewer than
            // kReplayChecksumFrames frames finds `frames` off a multiple.
            if (frames % kReplayChecksumFrames != 0)
                return Fail(ReplayFault::Damaged, where + "a chunk after a short one");
            // Each run holds at least one frame, so runs can never outnumber the chunk's frames.
            if (count == 0 || count > kReplayChecksumFrames || runs == 0 || runs > count)
                return Fail(ReplayFault::Damaged, where + "a chunk of impossible counts");
            if (frames + count > kMaxReplayFrames)
                return Fail(ReplayFault::Damaged, where + "longer than a fight can be");
            // Only a cut chunk may be shorter than 16 + 19 bytes per run.
            if (!cut && length != kChunkHead + runs * kRunBytes)
                return Fail(ReplayFault::Damaged, where + "a chunk whose length disagrees with its runs");
            std::uint32_t got = 0;
            if (!ReadRuns(block, runs, replay, got, fault)) return Fail(ReplayFault::Damaged, fault);
            if (cut) {
                // A part of the chunk's frames, without the checksum of its end.
                if (got > count) return Fail(ReplayFault::Damaged, where + "runs longer than their chunk");
                // A cut chunk keeps the frames its whole runs hold, and its checksum is not kept.
                frames += got;
                break;
            }
            if (got != count) return Fail(ReplayFault::Damaged, where + "runs that do not add up to their chunk");
            frames += count;
            replay.checksums.push_back(checksum);
        } else if (magic == kFooterMagic) {
            // A footer cut short is ignored and the replay ends as cut.
            if (cut) break;
            if (length != kFooterBytes) return Fail(ReplayFault::Damaged, where + "a footer of the wrong length");
            const std::uint32_t total = block.U32();
            const std::uint32_t winner = block.U8();
            const std::uint32_t ending = block.U8();
            // The footer's total must match the frames the chunks held.
            if (total != frames) return Fail(ReplayFault::Damaged, where + "a footer that counts other frames");
            if (winner > 2 || ending >= std::uint32_t(FightEnding::Cut))
                return Fail(ReplayFault::Damaged, where + "a footer of impossible values");
            replay.winner = std::int32_t(winner);
            replay.ending = FightEnding(ending);
            footer = true;
        } else {
            return Fail(ReplayFault::Damaged, where + "an unknown block");
        }
    }
    replay.frames = frames;
    // Without a footer the replay is cut and has no winner.
    if (!footer) {
        replay.ending = FightEnding::Cut;
        replay.winner = 0;
    }
    // A chunk's runs may run past its end only in a cut chunk; trim the last run to the frames kept.
    std::uint32_t kept = 0;
    // Finds the run where the running total reaches `frames`, shortens it to the remainder and
    // drops any after it; a run left with 0 frames is dropped too. Example: runs 5, 5, 5 with
    // frames 8 become 5, 3.
    for (std::size_t i = 0; i < replay.inputs.size(); ++i) {
        if (kept + replay.inputs[i].frames >= frames) {
            replay.inputs[i].frames = frames - kept;
            replay.inputs.resize(replay.inputs[i].frames == 0 ? i : i + 1);
            break;
        }
        kept += replay.inputs[i].frames;
    }
    return {std::move(replay), ReplayFault::None, {}};
}
