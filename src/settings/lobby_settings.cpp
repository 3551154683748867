/*
 * Reads and writes the [lobby] table of the settings file through the shared TOML helpers. Loading
 * keeps string values of server and name and turns any other key, or a value that is not a string,
 * into a fault line; the field at fault stays empty.
 */
#include "settings/lobby_settings.h"

#include <iostream>

#include "settings/settings_toml.h"
#include "settings/window_settings.h"

LobbySettings LoadLobbySettings(const std::string& path) {
    LobbySettings settings;
    settings.path = path;
    ReadSettingsTable(
        path, "lobby", "the Online row has no lobby to go to",
        [&](const toml::table& lobby) {
            for (const auto& [key, node] : lobby) {
                // The fault prefix, e.g. "settings.toml:3: " for a key on the file's third line.
                const std::string line = path + ":" + std::to_string(key.source().begin.line) + ": ";
                // The field this key fills; null marks an unknown key.
                std::string* field = key.str() == "server" ? &settings.server
                                     : key.str() == "name" ? &settings.name
                                                           : nullptr;
                if (!field)
                    settings.faults.push_back(line + "unknown key \"" + std::string(key.str()) +
                                              "\" in [lobby] (the keys are server and name)");
                else if (!node.is_string())
                    settings.faults.push_back(line + "lobby." + std::string(key.str()) + " must be a string");
                else
                    *field = *node.value<std::string>();
            }
        },
        settings.faults);
    return settings;
}

LobbySettings LoadLobbySettingsForWindow() {
    LobbySettings settings = LoadLobbySettings(WindowSettingsPath());
    for (const std::string& fault : settings.faults) std::cerr << "kravolt: " << fault << "\n";
    return settings;
}

bool SaveLobbySettings(const LobbySettings& settings, std::string& error) {
    toml::table lobby;
    // Both keys are written even when empty, so a server never reached is saved as "".
    lobby.insert("server", settings.server);
    lobby.insert("name", settings.name);
    return SaveSettingsTable(settings.path, "lobby", std::move(lobby), "the lobby is not remembered", error);
}
