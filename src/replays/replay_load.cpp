/*
 * Reads a replay file into memory under a size cap and turns the parser's faults into the short
 * reasons the replays list shows. LoadReplayFile rewrites those same reasons into lines for the
 * player.
 */
#include "replays/replay_load.h"

#include <fstream>

namespace {

// A replay file is a few megabytes at most: a longer one is not read.
constexpr std::streamsize kMaxReplayFileBytes = 32 << 20;
constexpr const char* kUnreadable = "cannot be read";

}  // namespace

std::optional<Replay> ReadReplayFile(const std::string& path, std::string& fault) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fault = kUnreadable;
        return std::nullopt;
    }
    // Reads one byte past the 32 MiB cap, so a file of exactly the cap is accepted and any longer
    // file is caught by the count below.
    std::string bytes(std::size_t(kMaxReplayFileBytes) + 1, '\0');
    in.read(bytes.data(), kMaxReplayFileBytes + 1);
    // A short file sets eof and fail but not bad, so only a real read error stops here.
    if (in.bad()) {
        fault = kUnreadable;
        return std::nullopt;
    }
    bytes.resize(std::size_t(in.gcount()));
    if (in.gcount() > kMaxReplayFileBytes) {
        fault = "not a Kravolt replay (longer than any replay)";
        return std::nullopt;
    }
    ReplayRead read = ReadReplay(bytes);
    switch (read.fault) {
    case ReplayFault::None:
        return std::move(read.replay);
    case ReplayFault::NotAReplay:
        fault = "not a Kravolt replay";
        break;
    case ReplayFault::NewerFormat:
    case ReplayFault::Damaged:
        fault = "not a Kravolt replay: " + read.what;
        break;
    }
    return std::nullopt;
}

std::optional<Replay> LoadReplayFile(const std::string& path, std::string& fault) {
    std::optional<Replay> replay = ReadReplayFile(path, fault);
    // Compares the text: only the open or read failure gets the path in front; every other reason
    // gets "PATH is " in front.
    if (!replay) fault = fault == kUnreadable ? "cannot read " + path : path + " is " + fault;
    return replay;
}
