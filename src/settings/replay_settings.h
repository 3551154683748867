#pragma once
#include <string>
#include <vector>

// How many saved fights the replays folder keeps, the [replays] table of
// `settings.toml`: `keep = N`. Replays marked to keep come on top of these.
struct ReplaySettings {
    static constexpr int kDefaultKeep = 200;
    static constexpr int kMostKept = 100000;

    std::string path;
    int keep = kDefaultKeep;
    // One line a fault ("PATH:LINE: what is wrong"); an entry at fault keeps its default.
    std::vector<std::string> faults;
};

// Reads the file at `path`. A missing file, or one without [replays], is no fault.
ReplaySettings LoadReplaySettings(const std::string& path);
// settings.toml in the game's settings folder, its faults on standard error.
ReplaySettings LoadReplaySettingsForWindow();
