#pragma once
#include <optional>
#include <string>

#include "replays/replay_file.h"

// The replay in the file at `path`; empty with `fault` set to why, without the
// path, as the replays list shows it: "cannot be read", "not a Kravolt
// replay[: where it is damaged]". A file longer than any replay is not read.
std::optional<Replay> ReadReplayFile(const std::string& path, std::string& fault);

// The same, with `fault` the line a player reads, without the program's name:
// "cannot read FILE", "FILE is not a Kravolt replay[: where it is damaged]".
std::optional<Replay> LoadReplayFile(const std::string& path, std::string& fault);
