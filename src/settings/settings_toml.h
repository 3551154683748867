#pragma once
// settings.toml holds one table for each part of the game that remembers
// something ([window], [lobby], ...). Each part reads its own table and writes
// it back whole, leaving the other tables as they were.
#include <toml++/toml.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The text of the file at `path`: empty when there is none, nullopt when it cannot be read.
std::optional<std::string> ReadSettingsText(const std::string& path);

// Calls `read` with the table `name` of the file at `path`, when it has one.
// Faults go to `faults` as "PATH:LINE: what is wrong; `consequence`".
void ReadSettingsTable(const std::string& path, const std::string& name, const std::string& consequence,
                       const std::function<void(const toml::table&)>& read, std::vector<std::string>& faults);

// Writes the file whole with `table` as its table `name`. A file that is not
// TOML is left for the player to mend: false with `error` (ending in
// `consequence`), as when the file cannot be written.
bool SaveSettingsTable(const std::string& path, const std::string& name, toml::table table,
                       const std::string& consequence, std::string& error);
