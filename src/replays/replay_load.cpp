#include "replays/replay_load.h"

#include <fstream>

namespace {

// A replay file is a few megabytes at most: a longer one is not read.
constexpr std::streamsize kMaxReplayFileBytes = 32 << 20;

}  // namespace

std::optional<Replay> LoadReplayFile(const std::string& path, std::string& fault) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fault = "cannot read " + path;
        return std::nullopt;
    }
    std::string bytes(std::size_t(kMaxReplayFileBytes) + 1, '\0');
    in.read(bytes.data(), kMaxReplayFileBytes + 1);
    bytes.resize(std::size_t(in.gcount()));
    if (in.gcount() > kMaxReplayFileBytes) {
        fault = path + " is not a Kravolt replay (longer than any replay)";
        return std::nullopt;
    }
    ReplayRead read = ReadReplay(bytes);
    switch (read.fault) {
    case ReplayFault::None:
        return std::move(read.replay);
    case ReplayFault::NotAReplay:
        fault = path + " is not a Kravolt replay";
        break;
    case ReplayFault::NewerFormat:
    case ReplayFault::Damaged:
        fault = path + " is not a Kravolt replay: " + read.what;
        break;
    }
    return std::nullopt;
}
