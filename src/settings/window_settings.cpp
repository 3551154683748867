/*
 * Loads and saves the [window] table of settings.toml. LoadWindowSettings gives ReadSettingsTable
 * a reader that checks scale against 1..kLargestScale and fullscreen as a boolean. Bad or unknown
 * entries become "PATH:LINE: ..." faults and keep their defaults (scale 0, fullscreen false).
 * SaveWindowSettings rebuilds the table from the struct.
 */
#include "settings/window_settings.h"

#include <toml++/toml.h>

#include <cstdint>
#include <iostream>
#include <optional>

#include "sdl/window_scale.h"
#include "settings/controls_file.h"
#include "settings/settings_toml.h"

namespace {

void ReadWindow(const toml::table& window, WindowSettings& settings) {
    // Every fault line names the file and the line of its key.
    const auto fault = [&](const toml::key& key, const std::string& what) {
        settings.faults.push_back(settings.path + ":" + std::to_string(key.source().begin.line) + ": " + what);
    };
    for (const auto& [key, node] : window) {
        if (key.str() == "scale") {
            // scale = 2 gives 2; scale = 0, scale = "2" or scale = 2.5 is a fault, leaving scale
            // at 0 so the window takes the largest scale that fits.
            const std::optional<std::int64_t> scale = node.is_integer() ? node.value<std::int64_t>() : std::nullopt;
            if (!scale || *scale < 1 || *scale > kLargestScale)
                fault(key, "window.scale must be a whole number from 1 to " + std::to_string(kLargestScale) +
                               "; the window takes the largest scale that fits the display");
            else
                settings.scale = int(*scale);
        } else if (key.str() == "fullscreen") {
            // A value such as "yes" or 1 is not a boolean and is a fault.
            if (!node.is_boolean())
                fault(key, "window.fullscreen must be true or false; the window opens out of full screen");
            else
                settings.fullscreen = *node.value<bool>();
        } else {
            fault(key,
                  "unknown key \"" + std::string(key.str()) + "\" in [window] (the keys are scale and fullscreen)");
        }
    }
}

}  // namespace

// The lobby and replay loaders use this same path, so all three tables share one file.
std::string WindowSettingsPath() { return SettingsFilePath("settings.toml"); }

WindowSettings LoadWindowSettings(const std::string& path) {
    WindowSettings settings;
    settings.path = path;
    ReadSettingsTable(
        path, "window", "the window keeps its defaults",
        [&](const toml::table& window) { ReadWindow(window, settings); }, settings.faults);
    return settings;
}

WindowSettings LoadWindowSettingsForWindow() {
    WindowSettings settings = LoadWindowSettings(WindowSettingsPath());
    for (const std::string& fault : settings.faults) std::cerr << "kravolt: " << fault << "\n";
    return settings;
}

bool SaveWindowSettings(const WindowSettings& settings, std::string& error) {
    toml::table window;
    // A scale of 0 means none chosen: the key is left out, so the next load again leaves scale at
    // 0. Fullscreen is always written.
    if (settings.scale > 0) window.insert("scale", settings.scale);
    window.insert("fullscreen", settings.fullscreen);
    return SaveSettingsTable(settings.path, "window", std::move(window),
                             "the window's scale and full screen are not saved", error);
}
