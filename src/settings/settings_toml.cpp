/*
 * Shared reading and writing of the tables of settings.toml. ReadSettingsText tells an absent file
 * from an unreadable one. ReadSettingsTable parses the text and passes only the named table to the
 * caller's reader, turning read, parse and shape errors into fault lines. SaveSettingsTable parses
 * the current text, replaces one table and writes the whole file back.
 */
#include "settings/settings_toml.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/output_file.h"

std::optional<std::string> ReadSettingsText(const std::string& path) {
    std::error_code missing;
    // An empty path or an absent file reads as empty text, which parses as an empty table, so
    // neither is a fault. The error_code form keeps exists from throwing.
    if (path.empty() || !std::filesystem::exists(path, missing)) return std::string();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that exists but cannot be opened or read leaves `in` failed.
    if (!in) return std::nullopt;
    return text.str();
}

void ReadSettingsTable(const std::string& path, const std::string& name, const std::string& consequence,
                       const std::function<void(const toml::table&)>& read, std::vector<std::string>& faults) {
    const std::optional<std::string> text = ReadSettingsText(path);
    if (!text) {
        faults.push_back(path + ": cannot be read; " + consequence);
        return;
    }
    toml::table root;
    try {
        root = toml::parse(*text, path);
    } catch (const toml::parse_error& error) {
        faults.push_back(path + ":" + std::to_string(error.source().begin.line) + ": " +
                         std::string(error.description()) + "; " + consequence);
        return;
    }
    // Other tables are other parts of the game's: they are theirs to check.
    for (const auto& [key, node] : root) {
        if (key.str() != name) continue;
        // A key such as `lobby = "x"` is a value, not a table, and is reported instead of read.
        if (const toml::table* table = node.as_table())
            read(*table);
        else
            faults.push_back(path + ":" + std::to_string(key.source().begin.line) + ": " + name +
                             " must be a table, [" + name + "]; " + consequence);
    }
}

bool SaveSettingsTable(const std::string& path, const std::string& name, toml::table table,
                       const std::string& consequence, std::string& error) {
    // Returns true without writing anything.
    if (path.empty()) return true;  // no settings folder: nowhere to remember
    const std::optional<std::string> text = ReadSettingsText(path);
    if (!text) {
        error = "cannot read " + path + "; " + consequence;
        return false;
    }
    toml::table root;
    try {
        root = toml::parse(*text, path);
    } catch (const toml::parse_error&) {
        error = path + " is not valid TOML; " + consequence;
        return false;
    }
    // The old table is replaced whole: keys it had that the new table lacks are dropped.
    root.insert_or_assign(name, std::move(table));
    std::ostringstream out;
    out << root << "\n";
    return WriteWholeFile(path, out.str(), error);
}
