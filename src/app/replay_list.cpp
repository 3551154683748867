/*
 * Prints the saved replays as a table. PrintReplays finds the replay folder and gets its listings
 * from ListReplays. ReplayTable turns each listing into six columns padded to their widest cell,
 * then adds a note when the replay cannot be played or is kept. LocalDate and Printable prepare
 * each cell.
 */
#include "app/replay_list.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "replays/replay_library.h"

namespace {

// A header and a file name are anyone's text: nothing in them may steer the terminal.
std::string Printable(std::string text) {
    // Bytes below 0x20 and DEL become '?'; an empty text becomes "-" so that no column is left
    // blank.
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, '?');
    return text.empty() ? "-" : text;
}

// "2026-12-17T09:15:02Z" as the player's clock showed it, "2026-12-17 10:15".
std::string LocalDate(const std::string& started) {
    std::tm utc{};
    char zone = 0;
    // All seven fields must be read and the stamp must end in 'Z'; anything else shows "-".
    if (std::sscanf(started.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec, &zone) != 7 ||
        zone != 'Z')
        return "-";
    // std::tm counts years from 1900 and months from 0.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm reads the fields as UTC, and localtime_r then gives the player's local time.
    const std::time_t when = timegm(&utc);
    std::tm local{};
    if (when == std::time_t(-1) || !localtime_r(&when, &local)) return "-";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string ReplayTable(const std::vector<ReplayListing>& listings) {
    constexpr int kColumns = 6;
    std::vector<std::vector<std::string>> rows;
    std::size_t width[kColumns] = {};
    for (const ReplayListing& l : listings) {
        rows.push_back({LocalDate(l.started), Printable(l.mode), Printable(l.machines), Printable(l.result),
                        Printable(l.length), Printable(l.file)});
        for (int c = 0; c < kColumns; ++c) width[c] = std::max(width[c], rows.back()[std::size_t(c)].size());
    }
    std::string table;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string line;
        for (int c = 0; c < kColumns; ++c) {
            const std::string& cell = rows[r][std::size_t(c)];
            // Every column but the last is padded to its widest cell plus two spaces.
            line += cell + (c + 1 < kColumns ? std::string(width[c] - cell.size() + 2, ' ') : "");
        }
        // A replay that cannot be played shows why, and that note takes the place of "kept".
        if (!listings[r].unplayable.empty())
            line += "  cannot be played: " + Printable(listings[r].unplayable);
        else if (listings[r].kept)
            line += "  kept";
        table += line + "\n";
    }
    return table;
}

}  // namespace

int PrintReplays() {
    const std::string folder = ReplaysFolder();
    if (folder.empty()) {
        std::cerr << "kravolt: no folder for replays: neither XDG_DATA_HOME nor HOME is set\n";
        return 1;
    }
    const std::vector<ReplayListing> listings = ListReplays(folder);
    if (listings.empty())
        std::cout << "No replays yet: every fight played in the window is saved in " << folder << "\n";
    else
        std::cout << ReplayTable(listings);
    return 0;
}
