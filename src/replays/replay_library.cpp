/*
 * Keeps the folder of saved fights: it lists its replays with what each header says, marks them to
 * keep, deletes them and saves new ones under stamped names. Scan gives the one order everything
 * shares, newest first. That order comes from the stamp in the game's own names, or from the
 * modification time for other files. SaveToLibrary writes the whole file under a hidden name,
 * links it to the first free stamped name, then removes the oldest unkept stamped replays past
 * `keep`. A mark to keep is a separate empty file, so the code only tests whether it exists.
 */
#include "replays/replay_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <utility>

#include "data/names.h"
#include "records/data_folder.h"
#include "records/output_file.h"
#include "replays/catalogue_digest.h"
#include "replays/replay_load.h"

namespace fs = std::filesystem;

namespace {

constexpr char kExtension[] = ".kvreplay";
// Added after a replay's whole name, extension and all: NAME.kvreplay.kept.
constexpr char kKeptMark[] = ".kept";
// "2026-12-17_091502": when a saved fight was written, in UTC.
constexpr std::size_t kStampLength = 17;
// Names a fight saved in the same second may take after the first.
constexpr int kSameSecondNames = 99;

// Formats in UTC with gmtime_r, so the stamp does not depend on the local time zone. The format
// gives exactly kStampLength characters, which IsOwnName and SavedWhen rely on.
std::string Stamp(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H%M%S", &utc);
    return text;
}

// The stamp a name of the game's own begins with, followed by '_'.
bool IsOwnName(const std::string& name) {
    // Checks the shape, not the date: positions 4 and 7 must be '-', 10 must be '_' and the other
    // 14 must be digits.
    if (name.size() <= kStampLength || name[kStampLength] != '_') return false;
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(name[i]));
        const char punctuation = i == 4 || i == 7 ? '-' : i == 10 ? '_' : 0;
        if (punctuation ? name[i] != punctuation : !digit) return false;
    }
    return true;
}

// A replay's name as the folder's own: one name, no folder, its extension.
bool IsReplayName(const std::string& name) {
    // Names starting with '.' are refused, so the hidden .saving- file is never listed. A bare
    // ".kvreplay" fails the length test.
    const std::size_t ext = sizeof kExtension - 1;
    return name.size() > ext && name.compare(name.size() - ext, ext, kExtension) == 0 &&
           name.find('/') == std::string::npos && name[0] != '.';
}

std::string Path(const std::string& folder, const std::string& file) { return (fs::path(folder) / file).string(); }

// When a replay was saved, as its name says or, for a file the player put
// there, as its modification time says: the order of the folder, newest last.
std::string SavedWhen(const std::string& folder, const std::string& file) {
    // An own name sorts by its stamp even if the file is touched later. A failed stat gives "",
    // which sorts oldest.
    if (IsOwnName(file)) return file.substr(0, kStampLength);
    struct stat info {};
    return stat(Path(folder, file).c_str(), &info) == 0 ? Stamp(info.st_mtime) : std::string();
}

std::string Length(std::uint32_t frames) {
    // Counts 60 frames to the second: 4980 frames are 83 s, shown as "1:23". Minutes are not
    // capped, so kMaxReplayFrames reads "30:00".
    const std::uint32_t seconds = frames / 60;
    const std::uint32_t s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string Result(const Replay& replay) {
    switch (replay.ending) {
    case FightEnding::Result:
        // A decided fight with any winner but 1 or 2 reads "both down".
        return replay.winner == 1 || replay.winner == 2 ? "player " + std::to_string(replay.winner) + " won"
                                                        : "both down";
    case FightEnding::Closed:
        return "closed";
    case FightEnding::Limit:
        return "time limit";
    case FightEnding::Left:
        return "left";
    case FightEnding::Cut:
        return "cut";
    }
    return "";
}

std::string Machines(const FightOpening& start) {
    const char* first = MachineName(start.machines[0]);
    const char* second = MachineName(start.machines[1]);
    return std::string(first ? first : "?") + " vs " + (second ? second : "?");
}

void Describe(const std::string& folder, ReplayListing& listing) {
    // On failure, ReadReplayFile writes its reason straight into unplayable and the other fields
    // stay empty. On success, unplayable is replaced below by the version check, which is empty
    // when the replay plays here.
    const std::optional<Replay> read = ReadReplayFile(Path(folder, listing.file), listing.unplayable);
    if (!read) return;
    const Replay& replay = *read;
    listing.started = replay.header.started;
    listing.mode = KindName(replay.header.kind);
    listing.machines = Machines(replay.header.start);
    listing.result = Result(replay);
    listing.length = Length(replay.frames);
    listing.unplayable = ReplayMismatch(replay.header, GameVersion(), CatalogueDigest());
}

// The folder's replays with when each was saved, newest first.
std::vector<std::pair<std::string, ReplayListing>> Scan(const std::string& folder) {
    std::vector<std::pair<std::string, ReplayListing>> found;
    std::error_code error;
    // The error-code overloads keep a missing or unreadable folder from throwing: the loop just
    // ends with what was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // A directory named like a replay is skipped. If is_directory fails, it gives false and
        // the entry is still listed.
        if (!IsReplayName(name) || it->is_directory(kind)) continue;
        ReplayListing listing;
        listing.file = name;
        listing.kept = fs::exists(Path(folder, name + kKeptMark), kind);
        found.emplace_back(SavedWhen(folder, name), std::move(listing));
    }
    // A second fight of the same second is named after the first ("_02" sorts after "."), so it sorts newer.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Sorting the stamp strings in descending order is date order, because every field has a
        // fixed width and the most significant comes first.
        return a.first != b.first ? a.first > b.first : a.second.file > b.second.file;
    });
    return found;
}

}  // namespace

std::string ReplaysFolder() { return DataFolder("replays"); }

std::vector<ReplayListing> ListReplays(const std::string& folder) {
    std::vector<ReplayListing> listings;
    try {
        for (auto& [when, listing] : Scan(folder)) {
            try {
                Describe(folder, listing);
            } catch (const std::exception&) {
                // A file that throws while being read is still listed with this reason, and the
                // rest go on.
                listing.unplayable = "cannot be read";
            }
            listings.push_back(std::move(listing));
        }
    } catch (const std::exception&) {}
    return listings;
}

bool SetKept(const std::string& folder, const std::string& file, bool kept, std::string& error) {
    std::error_code failed;
    // A mark is made only for a replay file that exists. Names with '/' or a leading '.' are
    // refused before the disk is touched.
    if (!IsReplayName(file) || !fs::is_regular_file(Path(folder, file), failed)) {
        error = "no replay " + file + " in " + folder;
        return false;
    }
    const std::string mark = Path(folder, file + kKeptMark);
    if (kept) return WriteWholeFile(mark, "", error);
    // Removing a mark that is not there is no error, so unmarking an unmarked replay succeeds.
    fs::remove(mark, failed);
    if (!failed) return true;
    error = "cannot unmark " + file + ": " + failed.message();
    return false;
}

bool DeleteReplay(const std::string& folder, const std::string& file, std::string& error) {
    if (!IsReplayName(file)) {
        error = "no replay " + file + " in " + folder;
        return false;
    }
    std::error_code failed;
    // The mark goes with it, or first: a mark without its replay would keep a later file of that name.
    fs::remove(Path(folder, file + kKeptMark), failed);
    // fs::remove returns false without an error when the file is absent, which leads to the "no
    // replay" message. A failure removing the mark skips removing the replay.
    if (!failed && fs::remove(Path(folder, file), failed)) return true;
    error = failed ? "cannot delete " + file + ": " + failed.message() : "no replay " + file + " in " + folder;
    return false;
}

std::string SaveToLibrary(const std::string& folder, const Replay& replay, int keep, std::string& error) {
    if (folder.empty()) {
        error = "no folder for replays: neither XDG_DATA_HOME nor HOME is set";
        return "";
    }
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
        error = "cannot make " + folder + ": " + made.message();
        return "";
    }
    // Stamped from the clock at saving, not from the header's "started", e.g.
    // "2026-12-17_091502_versus".
    const std::string stem = Stamp(std::time(nullptr)) + "_" + KindName(replay.header.kind);
    std::vector<std::string> names{stem + kExtension};
    // Gives "_02" to "_99" with two digits, so they sort in number order as text.
    for (int n = 2; n <= kSameSecondNames; ++n)
        names.push_back(stem + (n < 10 ? "_0" : "_") + std::to_string(n) + kExtension);
    // Written whole under a name no listing shows, then linked to the first free
    // name: a name never holds half a file, and never another fight's.
    const std::string writing = Path(folder, ".saving-" + std::to_string(getpid()));
    if (!WriteWholeFile(writing, WriteReplay(replay), error)) return "";
    std::string placed;
    for (const std::string& name : names) {
        // link fails with EEXIST when the name is taken instead of replacing that file, so each
        // name is tried in order and the first free one is used.
        if (link(writing.c_str(), Path(folder, name).c_str()) == 0) {
            placed = name;
            break;
        }
        if (errno != EEXIST) break;
    }
    // errno is saved before unlink can change it. It matters only when no name was placed: then it
    // is EEXIST after all 99 names were taken, or else the error that stopped the loop.
    const int failure = errno;
    unlink(writing.c_str());
    if (placed.empty()) {
        error = "cannot save a replay in " + folder + ": " + std::strerror(failure);
        return "";
    }

    int unkept = 0;
    for (const auto& [when, listing] : Scan(folder)) {
        // Counts only unkept files with the game's own names, newest first. With keep 3, the
        // fourth such file and all older ones are removed; a keep of 0 or less removes every one
        // of them.
        if (listing.kept || !IsOwnName(listing.file) || ++unkept <= keep) continue;
        std::error_code gone;
        fs::remove(Path(folder, listing.file), gone);
    }
    return placed;
}

ReplayHeader FightHeader(const Game& game, ReplayKind kind, const std::string& seat1, const std::string& seat2) {
    ReplayHeader header;
    header.gameVersion = GameVersion();
    header.catalogue = CatalogueDigest();
    header.kind = kind;
    header.seats[0] = seat1;
    header.seats[1] = seat2;
    header.started = UtcStamp(std::time(nullptr));
    header.start = DescribeStart(game);
    return header;
}

ReplayHeader LocalFightHeader(const Game& game) {
    // Any mode other than these two is recorded as versus between two players.
    switch (game.Settings.Mode) {
    case kWarField:
        return FightHeader(game, ReplayKind::Story, "player 1", "computer");
    case kTraining:
        return FightHeader(game, ReplayKind::Training, "player 1", "dummy");
    default:
        return FightHeader(game, ReplayKind::Versus, "player 1", "player 2");
    }
}
