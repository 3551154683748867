/*
 * Reads the [replays] table of the settings file. Only keep is known: a whole number from 1 to
 * kMostKept replaces the default of 200, while an unknown key or a bad value becomes a fault line
 * and leaves the default in place.
 */
#include "settings/replay_settings.h"

#include <cstdint>
#include <iostream>
#include <optional>

#include "settings/settings_toml.h"
#include "settings/window_settings.h"

ReplaySettings LoadReplaySettings(const std::string& path) {
    ReplaySettings settings;
    settings.path = path;
    // The default as text, used in both the file-level and the value-level fault messages.
    const std::string kept = std::to_string(ReplaySettings::kDefaultKeep);
    ReadSettingsTable(
        path, "replays", "the newest " + kept + " replays are kept",
        [&](const toml::table& replays) {
            for (const auto& [key, node] : replays) {
                const std::string line = path + ":" + std::to_string(key.source().begin.line) + ": ";
                if (key.str() != "keep") {
                    settings.faults.push_back(line + "unknown key \"" + std::string(key.str()) +
                                              "\" in [replays] (the key is keep)");
                    continue;
                }
                // A float such as 5.0 or a string such as "5" is not an integer and gives nullopt,
                // which falls to the fault.
                const std::optional<std::int64_t> keep = node.is_integer() ? node.value<std::int64_t>() : std::nullopt;
                // keep = 50 gives 50; keep = 0 or keep = 100001 is a fault. The range fits in an
                // int, so the cast cannot overflow.
                if (keep && *keep >= 1 && *keep <= ReplaySettings::kMostKept)
                    settings.keep = int(*keep);
                else
                    settings.faults.push_back(line + "replays.keep must be a whole number from 1 to " +
                                              std::to_string(ReplaySettings::kMostKept) + "; the newest " + kept +
                                              " replays are kept");
            }
        },
        settings.faults);
    return settings;
}

ReplaySettings LoadReplaySettingsForWindow() {
    ReplaySettings settings = LoadReplaySettings(WindowSettingsPath());
    for (const std::string& fault : settings.faults) std::cerr << "kravolt: " << fault << "\n";
    return settings;
}
