#pragma once
#include <optional>
#include <string>

#include "replays/replay_file.h"

// The replay in the file at `path`; empty with `fault` set to the line a player
// reads, without the program's name: "cannot read FILE", "FILE is not a Kravolt
// replay[: where it is damaged]". A file longer than any replay is not read.
std::optional<Replay> LoadReplayFile(const std::string& path, std::string& fault);
