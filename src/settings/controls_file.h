#pragma once
#include <map>
#include <string>
#include <vector>

#include "sdl/bindings.h"

// The player's controls file, `controls.toml` in the game's settings folder:
// a table for each seat ([player1], [player2]) and one for pads ([pad], with a
// table of its own for a pad by its SDL GUID, [pad.GUID]). Each action is a
// list of names: keys for the seats, buttons and stick halves for pads.
struct ControlsFile {
    std::string path;
    platform::Bindings bindings = platform::DefaultBindings();
    // Where each entry the file set is ("player2.guard", "pad.deadzone",
    // "pad.GUID.left"): its line. An entry not listed is the default.
    std::map<std::string, int> lines;
    // One line a fault ("PATH:LINE: what is wrong"); the entries at fault keep their defaults.
    std::vector<std::string> faults;
};

// The player's file `name` in the game's settings folder: $XDG_CONFIG_HOME/kravolt,
// or ~/.config/kravolt when the variable is unset; empty when neither folder is known.
std::string SettingsFilePath(const std::string& name);

// controls.toml in the game's settings folder.
std::string ControlsPath();

// Reads the file at `path`. A missing file is no fault: the defaults hold.
ControlsFile LoadControls(const std::string& path);

// The whole of `bindings` as the file holds them.
std::string ControlsText(const platform::Bindings& bindings);

// Every binding in force and where it came from, one a line.
std::string ControlsReport(const ControlsFile& file);

// The file for a window: its faults on standard error, one a line.
ControlsFile LoadControlsForWindow();
