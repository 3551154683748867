#include "settings/window_settings.h"

#include <toml++/toml.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "records/output_file.h"
#include "sdl/window_scale.h"
#include "settings/controls_file.h"

namespace fs = std::filesystem;

namespace {

// The text of the file at `path`: empty when there is none, nullopt when it cannot be read.
std::optional<std::string> ReadText(const std::string& path) {
    std::error_code missing;
    if (path.empty() || !fs::exists(path, missing)) return std::string();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) return std::nullopt;
    return text.str();
}

void ReadWindow(const toml::table& window, WindowSettings& settings) {
    const auto fault = [&](const toml::key& key, const std::string& what) {
        settings.faults.push_back(settings.path + ":" + std::to_string(key.source().begin.line) + ": " + what);
    };
    for (const auto& [key, node] : window) {
        if (key.str() == "scale") {
            const std::optional<std::int64_t> scale = node.is_integer() ? node.value<std::int64_t>() : std::nullopt;
            if (!scale || *scale < 1 || *scale > kLargestScale)
                fault(key, "window.scale must be a whole number from 1 to " + std::to_string(kLargestScale) +
                               "; the window takes the largest scale that fits the display");
            else
                settings.scale = int(*scale);
        } else if (key.str() == "fullscreen") {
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

std::string WindowSettingsPath() { return SettingsFilePath("settings.toml"); }

WindowSettings LoadWindowSettings(const std::string& path) {
    WindowSettings settings;
    settings.path = path;
    const std::optional<std::string> text = ReadText(path);
    if (!text) {
        settings.faults.push_back(path + ": cannot be read; the window keeps its defaults");
        return settings;
    }
    toml::table root;
    try {
        root = toml::parse(*text, path);
    } catch (const toml::parse_error& error) {
        settings.faults.push_back(path + ":" + std::to_string(error.source().begin.line) + ": " +
                                  std::string(error.description()) + "; the window keeps its defaults");
        return settings;
    }
    // Other tables are other parts of the game's: they are theirs to check.
    for (const auto& [key, node] : root) {
        if (key.str() != "window") continue;
        if (const toml::table* window = node.as_table())
            ReadWindow(*window, settings);
        else
            settings.faults.push_back(path + ":" + std::to_string(key.source().begin.line) +
                                      ": window must be a table, [window]; the window keeps its defaults");
    }
    return settings;
}

WindowSettings LoadWindowSettingsForWindow() {
    WindowSettings settings = LoadWindowSettings(WindowSettingsPath());
    for (const std::string& fault : settings.faults) std::cerr << "kravolt: " << fault << "\n";
    return settings;
}

bool SaveWindowSettings(const WindowSettings& settings, std::string& error) {
    if (settings.path.empty()) return true;  // no settings folder: nowhere to remember
    const std::optional<std::string> text = ReadText(settings.path);
    if (!text) {
        error = "cannot read " + settings.path + "; the window's scale and full screen are not saved";
        return false;
    }
    toml::table root;
    try {
        root = toml::parse(*text, settings.path);
    } catch (const toml::parse_error&) {
        error = settings.path + " is not valid TOML; the window's scale and full screen are not saved";
        return false;
    }
    toml::table window;
    if (settings.scale > 0) window.insert("scale", settings.scale);
    window.insert("fullscreen", settings.fullscreen);
    root.insert_or_assign("window", std::move(window));
    std::ostringstream out;
    out << root << "\n";
    return WriteWholeFile(settings.path, out.str(), error);
}
