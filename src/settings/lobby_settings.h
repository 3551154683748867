#pragma once
#include <string>
#include <vector>

// The lobby the player last reached, the [lobby] table of `settings.toml`:
// `server = "SERVER[:PORT]"` and `name = "NAME"`. The title's Online row goes
// there when the command line names no lobby.
struct LobbySettings {
    std::string path;
    std::string server;  // empty: none remembered
    std::string name;
    // One line a fault ("PATH:LINE: what is wrong"); the entries at fault stay empty.
    std::vector<std::string> faults;
};

// Reads the file at `path`. A missing file, or one without [lobby], is no fault.
LobbySettings LoadLobbySettings(const std::string& path);
// settings.toml in the game's settings folder, its faults on standard error.
LobbySettings LoadLobbySettingsForWindow();
// Writes [lobby] with the file's other tables as they were; false with `error`.
bool SaveLobbySettings(const LobbySettings& settings, std::string& error);
