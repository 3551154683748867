#pragma once
#include <string>
#include <vector>

// The window as the player last left it, the [window] table of `settings.toml` in
// the game's settings folder: `scale = N` and `fullscreen = true|false`. The
// file's other tables belong to other parts of the game and are kept as they are.
struct WindowSettings {
    std::string path;
    int scale = 0;  // 0: none chosen; the window takes the largest that fits the display
    bool fullscreen = false;
    // One line a fault ("PATH:LINE: what is wrong"); the entries at fault keep their defaults.
    std::vector<std::string> faults;
};

// settings.toml in the game's settings folder.
std::string WindowSettingsPath();

// Reads the file at `path`. A missing file, or one without [window], is no fault.
WindowSettings LoadWindowSettings(const std::string& path);

// The file for a window: its faults on standard error, one a line.
WindowSettings LoadWindowSettingsForWindow();

// Writes the file whole with `settings` as its [window] table and its other tables
// as they were. A file that is not TOML is left for the player to mend: false with
// `error`, as when the file cannot be written.
bool SaveWindowSettings(const WindowSettings& settings, std::string& error);
