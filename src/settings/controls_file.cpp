/*
 * Reads the player's controls file into a ControlsFile, writes bindings back as TOML text, and
 * reports where each binding in force came from. LoadControls parses with toml++ and hands the
 * root table to Reader. Reader walks the seat tables and the pad table and replaces defaults entry
 * by entry. It records each accepted entry's line in `lines` and each refused one in `faults`.
 * Only after every table is read does it settle keys shared between entries, which depends on the
 * recorded lines. ControlsText writes the same table and entry names the reader accepts, so saved
 * text loads back; ControlsReport lists every binding with its file line or "default".
 */
#include "settings/controls_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "records/output_file.h"
#include "sdl/input_names.h"

namespace fs = std::filesystem;
using platform::Bindings;
using platform::Inputs;
using platform::kActionNames;
using platform::kKeyActions;
using platform::kPadActions;
using platform::PadBindings;

namespace {

// Indexed by seat, both to recognise table names on reading and to name them on writing and in
// reports.
constexpr const char* kSeatTables[2] = {"player1", "player2"};
// The upper bound ReadPadEntry checks; its fault message repeats the number, so both change
// together.
constexpr double kLargestDeadZone = 0.95;

// Searches only the first `actions` names. A seat table passes kKeyActions, so an action only pads
// have is unknown there.
std::optional<int> ActionOf(std::string_view name, int actions) {
    for (int a = 0; a < actions; ++a)
        if (kActionNames[a] == name) return a;
    return std::nullopt;
}

// Any other length, or any character that is not a hexadecimal digit in either case, refuses the
// pad's table.
bool IsGuid(std::string_view key) {
    return key.size() == 32 && std::ranges::all_of(key, [](char c) { return std::isxdigit(unsigned(c)) != 0; });
}

class Reader {
public:
    explicit Reader(ControlsFile& file) : file_(file) {}

    void Read(const toml::table& root) {
        for (const auto& [key, node] : root) {
            const std::string name(key.str());
            // -1 for any other name. A seat name whose value is not a table also falls through to
            // the unknown-table fault.
            const int seat = name == kSeatTables[0] ? 0 : name == kSeatTables[1] ? 1 : -1;
            if (seat >= 0 && node.is_table())
                ReadSeat(seat, *node.as_table());
            else if (name == "pad" && node.is_table())
                ReadPads(*node.as_table());
            else
                Fault(key.source(), "unknown table \"" + name + "\" (the tables are player1, player2 and pad)");
        }
        // Run after all tables so that `lines` holds every accepted entry, which decides who gives
        // way.
        RefuseSharedKeys();
    }

private:
    void Fault(const toml::source_region& where, const std::string& what) {
        // The line comes from toml++'s source region of the key or element at fault.
        file_.faults.push_back(file_.path + ":" + std::to_string(where.begin.line) + ": " + what);
    }

    // The names of a list, each made an input by `find`; nullopt after a fault.
    // `what` names one input ("key"), `example` is one.
    template <typename Find>
    std::optional<Inputs> ReadList(const std::string& entry, const toml::key& key, const toml::node& node,
                                   const std::string& what, const std::string& example, Find find) {
        const toml::array* list = node.as_array();
        // A value that is not an array, and an empty list, are both refused, so an action is never
        // left with no input at all.
        if (!list || list->empty()) {
            Fault(key.source(),
                  entry + " must be a list of " + what + " names, as [\"" + example + "\"]; it keeps its default");
            return std::nullopt;
        }
        Inputs inputs;
        for (const toml::node& element : *list) {
            const std::optional<std::string_view> name = element.value<std::string_view>();
            // A non-string element yields no name, and the message below tells that case apart
            // from an unknown name.
            const std::optional<int> input = name ? find(*name) : std::nullopt;
            if (!input) {
                Fault(element.source(), (name ? "unknown " + what + " \"" + std::string(*name) + "\""
                                              : "a " + what + " name must be a string") +
                                            " in " + entry + "; it keeps its default");
                // One bad name refuses the whole list; names already found are dropped, not kept
                // as a partial binding.
                return std::nullopt;
            }
            // Duplicates are dropped and first-seen order is kept: ["V", "B", "V"] gives V, B.
            if (std::ranges::count(inputs, *input) == 0) inputs.push_back(*input);
        }
        return inputs;
    }

    void ReadSeat(int seat, const toml::table& table) {
        for (const auto& [key, node] : table) {
            const std::optional<int> action = ActionOf(key.str(), kKeyActions);
            if (!action) {
                Fault(key.source(), "unknown action \"" + std::string(key.str()) + "\" in [" + kSeatTables[seat] +
                                        "] (the actions are left, right, up, down, guard, weapon1 to weapon4, "
                                        "boost and turn)");
                // Only this entry is skipped; the seat's other entries are still read.
                continue;
            }
            const std::string entry = EntryName(seat, *action);
            const std::optional<Inputs> keys = ReadList(entry, key, node, "key", "V", platform::KeyFromName);
            if (!keys) continue;
            // One key the window keeps for itself refuses the whole entry, even alongside valid
            // keys.
            const auto window = std::ranges::find_if(*keys, platform::WindowKey);
            if (window != keys->end()) {
                Fault(key.source(), "the key \"" + platform::KeyName(*window) +
                                        "\" is the window's own (F1, F10, F11 and Escape); " + entry +
                                        " keeps its default");
                continue;
            }
            file_.bindings.keys[seat][*action] = *keys;
            // Only accepted entries get a line, so a refused entry still reads as default to
            // LineOf and the report.
            file_.lines[entry] = int(key.source().begin.line);
        }
    }

    // Entries of any pad first: a pad's own table starts from them.
    void ReadPads(const toml::table& table) {
        // Two passes: every plain entry is already in bindings.pad before any GUID table is read,
        // whatever order the table iterates in.
        for (const auto& [key, node] : table)
            if (!node.is_table()) ReadPadEntry("pad", file_.bindings.pad, key, node);
        for (const auto& [key, node] : table) {
            if (!node.is_table()) continue;
            // A subtable that is not named by a GUID is refused whole, and its entries are not
            // read.
            if (!IsGuid(key.str())) {
                Fault(key.source(), "[pad." + std::string(key.str()) +
                                        "]: a pad's own table is named by its GUID, 32 hexadecimal digits");
                continue;
            }
            const std::string guid(key.str());
            PadBindings& pad = file_.bindings.OwnPad(guid);
            for (const auto& [entry, value] : *node.as_table()) ReadPadEntry("pad." + guid, pad, entry, value);
        }
    }

    void ReadPadEntry(const std::string& table, PadBindings& pad, const toml::key& key, const toml::node& node) {
        const std::string where = table + "." + std::string(key.str());
        // deadzone is checked before the action lookup, since it is not an action name.
        if (key.str() == "deadzone") {
            const std::optional<double> zone = node.value<double>();
            // The negated range test also refuses a NaN, which fails every comparison.
            if (!zone || !(*zone >= 0 && *zone <= kLargestDeadZone)) {
                Fault(key.source(),
                      "deadzone must be a number from 0 to 0.95 (of the stick's travel); it keeps "
                      "its default");
                return;
            }
            pad.deadZone = *zone;
            // The line's key is the table path plus the name, e.g. "pad.deadzone" or
            // "pad.GUID.deadzone".
            file_.lines[where] = int(key.source().begin.line);
            return;
        }
        const std::optional<int> action = ActionOf(key.str(), kPadActions);
        if (!action) {
            Fault(key.source(), "unknown action \"" + std::string(key.str()) + "\" in [" + table +
                                    "] (a pad has deadzone and the actions left, right, up, down, guard, weapon1 to "
                                    "weapon4, boost, turn and boost2)");
            return;
        }
        const std::optional<Inputs> inputs = ReadList(where, key, node, "pad input", "a", platform::PadInputFromName);
        if (!inputs) return;
        pad.actions[*action] = *inputs;
        file_.lines[where] = int(key.source().begin.line);
    }

    // Seat 1 and the guard action give "player2.guard", the same key `lines` and the report use.
    std::string EntryName(int seat, int action) const {
        return std::string(kSeatTables[seat]) + "." + std::string(kActionNames[action]);
    }
    int LineOf(int seat, int action) const {
        const auto found = file_.lines.find(EntryName(seat, action));
        // 0 for an entry at its default. A default therefore counts as earlier than any file line,
        // so a file entry that takes a key another entry holds by default is the one refused.
        return found == file_.lines.end() ? 0 : found->second;
    }

    // A key can stand for one action of one seat. Of two entries that share a key,
    // the later in the file gives way and keeps its default; that may free the
    // key of another, so this goes on until no key is shared.
    void RefuseSharedKeys() {
        // Each round resets one entry to its defaults and forgets its line. The loop ends early
        // once a scan finds no shared key, and it runs at most 2 * kKeyActions rounds.
        for (int refused = 0; refused < 2 * kKeyActions; ++refused)
            if (!RefuseLaterSharingEntry()) return;
    }

    // False when no key is shared.
    bool RefuseLaterSharingEntry() {
        auto& keys = file_.bindings.keys;
        // Visits each unordered pair of entries once; within a seat, a2 starts after a1.
        for (int s1 = 0; s1 < 2; ++s1)
            for (int a1 = 0; a1 < kKeyActions; ++a1)
                for (int s2 = s1; s2 < 2; ++s2)
                    for (int a2 = s2 == s1 ? a1 + 1 : 0; a2 < kKeyActions; ++a2)
                        for (int key : keys[s1][a1]) {
                            if (std::ranges::count(keys[s2][a2], key) == 0) continue;
                            // On equal lines secondLater is false, so (s1, a1) gives way.
                            const bool secondLater = LineOf(s2, a2) > LineOf(s1, a1);
                            const auto [seat, action] = secondLater ? std::pair{s2, a2} : std::pair{s1, a1};
                            const auto [otherSeat, otherAction] = secondLater ? std::pair{s1, a1} : std::pair{s2, a2};
                            file_.faults.push_back(file_.path + ":" + std::to_string(LineOf(seat, action)) +
                                                   ": the key \"" + platform::KeyName(key) + "\" of " +
                                                   EntryName(seat, action) + " is already " +
                                                   EntryName(otherSeat, otherAction) + "'s; " +
                                                   EntryName(seat, action) + " keeps its default");
                            // Reset and erased together, so from here on the entry counts as
                            // default in LineOf and the report.
                            keys[seat][action] = platform::DefaultKeys(seat)[action];
                            file_.lines.erase(EntryName(seat, action));
                            // Returns after one refusal because the keys have changed; the caller
                            // rescans from the start.
                            return true;
                        }
        return false;
    }

    ControlsFile& file_;
};

// A TOML basic string.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Only quotes and backslashes are escaped, which is what a TOML basic string requires of
        // the names written here.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

template <typename Name>
std::string List(const Inputs& inputs, Name name) {
    std::string text = "[";
    // Inputs named "V" and "B" give ["V", "B"].
    for (std::size_t i = 0; i < inputs.size(); ++i) text += (i ? ", " : "") + Quoted(name(inputs[i]));
    return text + "]";
}

std::string Number(double value) {
    char text[32];
    // Without a format, to_chars gives the shortest text that reads back to the same double; 32
    // characters is room for any double.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string number(text, end);
    // An integral value such as 0 would print as "0", a TOML integer; "0.0" keeps it a float.
    if (number.find_first_of(".e") == std::string::npos) number += ".0";
    return number;
}

void WritePad(std::ostringstream& out, const PadBindings& pad) {
    out << "deadzone = " << Number(pad.deadZone) << "\n";
    for (int a = 0; a < kPadActions; ++a)
        out << kActionNames[a] << " = " << List(pad.actions[a], platform::PadInputName) << "\n";
}

// Unquoted and without brackets, for the report's value column.
std::string Listed(const Inputs& inputs, std::string (*name)(int)) {
    std::string text;
    for (std::size_t i = 0; i < inputs.size(); ++i) text += (i ? ", " : "") + name(inputs[i]);
    return text;
}

}  // namespace

std::string SettingsFilePath(const std::string& name) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative value is to be ignored, as if it were unset.
    if (config && config[0] == '/') return (fs::path(config) / "kravolt" / name).string();
    // An empty HOME is treated like an unset one.
    if (home && home[0]) return (fs::path(home) / ".config" / "kravolt" / name).string();
    // An empty path makes LoadControls return the defaults with no fault.
    return "";
}

std::string ControlsPath() { return SettingsFilePath("controls.toml"); }

ControlsFile LoadControls(const std::string& path) {
    ControlsFile file;
    file.path = path;
    std::error_code missing;
    // The error_code overload keeps exists from throwing; an error is treated like a missing file,
    // with no fault.
    if (path.empty() || !fs::exists(path, missing)) return file;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Checked after the read, so a file that cannot be opened is reported here.
    if (!in) {
        file.faults.push_back(path + ": cannot be read; the controls are the defaults");
        return file;
    }
    toml::table root;
    try {
        // The path is passed as the source name, so the parse error's region points into this
        // file.
        root = toml::parse(text.str(), path);
    } catch (const toml::parse_error& error) {
        file.faults.push_back(path + ":" + std::to_string(error.source().begin.line) + ": " +
                              std::string(error.description()) + "; the controls are the defaults");
        return file;
    }
    // Faults found by Reader leave the file's other accepted entries in force.
    Reader(file).Read(root);
    return file;
}

std::string ControlsText(const Bindings& bindings) {
    std::ostringstream out;
    out << "# Kravolt's controls, as the controls screen (F1 on the title) saved them.\n"
           "# Each action is a list of keys (SDL's key names); any of them works.\n";
    // Seats first, then [pad], then each pad's own table: the layout Reader reads.
    for (int seat = 0; seat < 2; ++seat) {
        out << "\n[" << kSeatTables[seat] << "]\n";
        for (int a = 0; a < kKeyActions; ++a)
            out << kActionNames[a] << " = " << List(bindings.keys[seat][a], platform::KeyName) << "\n";
    }
    out << "\n# Any pad: buttons, stick halves (leftx-, lefty+) and triggers by SDL's names.\n[pad]\n";
    WritePad(out, bindings.pad);
    for (const auto& [guid, pad] : bindings.pads) {
        out << "\n[pad." << guid << "]\n";
        WritePad(out, pad);
    }
    return out.str();
}

std::string ControlsReport(const ControlsFile& file) {
    std::ostringstream out;
    const auto line = [&](const std::string& entry, const std::string& value) {
        const auto found = file.lines.find(entry);
        const std::string from =
            found == file.lines.end() ? "default" : file.path + ":" + std::to_string(found->second);
        // Pads entry and value to columns of 20 and 30 characters with at least one space:
        // "pad.deadzone" (12 characters) gets 8 spaces.
        out << entry << std::string(entry.size() < 20 ? 20 - entry.size() : 1, ' ') << value
            << std::string(value.size() < 30 ? 30 - value.size() : 1, ' ') << from << "\n";
    };
    for (int seat = 0; seat < 2; ++seat)
        for (int a = 0; a < kKeyActions; ++a)
            line(std::string(kSeatTables[seat]) + "." + std::string(kActionNames[a]),
                 Listed(file.bindings.keys[seat][a], platform::KeyName));
    const auto pad = [&](const std::string& table, const PadBindings& bound) {
        line(table + ".deadzone", Number(bound.deadZone));
        for (int a = 0; a < kPadActions; ++a)
            line(table + "." + std::string(kActionNames[a]), Listed(bound.actions[a], platform::PadInputName));
    };
    pad("pad", file.bindings.pad);
    for (const auto& [guid, bound] : file.bindings.pads) pad("pad." + guid, bound);
    return out.str();
}

ControlsFile LoadControlsForWindow() {
    ControlsFile file = LoadControls(ControlsPath());
    // Each fault is prefixed with "kravolt: ", and the defaults or accepted entries are still
    // returned.
    for (const std::string& fault : file.faults) std::cerr << "kravolt: " << fault << "\n";
    return file;
}
