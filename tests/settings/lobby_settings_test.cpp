// The [lobby] table of settings.toml: read with its faults, and written back
// beside the other tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/lobby_settings.h"
#include "settings/window_settings.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

// Each case rewrites settings.toml, loads it and compares server, name and the start of each
// fault; a rejected entry reads as empty while a good one beside it still reads, as in "a number",
// where name stays Ann.
TEST(LobbySettings, ReadsItsTableAndNamesEachFault) {
    struct Case {
        const char* what;
        std::string text;
        std::string server, name;
        std::vector<std::string> faults;  // the start of each, after "PATH:"
    };
    const std::vector<Case> cases = {
        {"no file", "", "", "", {}},
        {"no table", "[window]\nscale = 2\n", "", "", {}},
        {"both", "[lobby]\nserver = \"lobby.example.org:5223\"\nname = \"Ann\"\n", "lobby.example.org:5223", "Ann", {}},
        {"a number", "[lobby]\nserver = 5\nname = \"Ann\"\n", "", "Ann", {"2: lobby.server must be a string"}},
        {"an unknown key", "[lobby]\nroom = \"x\"\n", "", "", {"2: unknown key \"room\" in [lobby]"}},
        {"not a table", "lobby = 3\n", "", "", {"1: lobby must be a table, [lobby]"}},
        {"not TOML", "[lobby\n", "", "", {"1: "}},
    };
    const fs::path dir = TestDir();
    // The same path serves every case, so the file is removed first and written only when the text
    // is not empty: an empty text means no file at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = dir / "settings.toml";
        fs::remove(path);
        if (!c.text.empty()) std::ofstream(path) << c.text;
        const LobbySettings s = LoadLobbySettings(path.string());
        EXPECT_EQ(s.server, c.server);
        EXPECT_EQ(s.name, c.name);
        // ASSERT rather than EXPECT, so the loop below never indexes past the faults that were
        // found.
        ASSERT_EQ(s.faults.size(), c.faults.size());
        // rfind with position 0 only matches at the start, so this checks that each fault begins
        // with the path, a colon and the expected line; for "not TOML" only the line "1: " is
        // checked, not the wording after it.
        for (std::size_t i = 0; i < c.faults.size(); ++i)
            EXPECT_EQ(s.faults[i].rfind(path.string() + ":" + c.faults[i], 0), 0u) << s.faults[i];
    }
    fs::remove_all(dir);
}

TEST(LobbySettings, SavingKeepsTheOtherTables) {
    const fs::path dir = TestDir();
    const fs::path path = dir / "settings.toml";
    std::ofstream(path) << "[window]\nscale = 3\n";
    std::string error;
    // The [window] table written just before must survive the save, read back below as scale 3.
    ASSERT_TRUE(SaveLobbySettings({path.string(), "lobby.example.org", "Ann", {}}, error)) << error;
    const LobbySettings lobby = LoadLobbySettings(path.string());
    EXPECT_EQ(lobby.server, "lobby.example.org");
    EXPECT_EQ(lobby.name, "Ann");
    EXPECT_EQ(LoadWindowSettings(path.string()).scale, 3);

    // A file that is not TOML is the player's to mend: it stays as it is.
    std::ofstream(path) << "[window\n";
    // A file that does not parse makes the save fail with a message, and the file keeps its exact
    // bytes.
    EXPECT_FALSE(SaveLobbySettings({path.string(), "lobby.example.org", "Ann", {}}, error));
    EXPECT_NE(error.find("the lobby is not remembered"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), "[window\n");
    fs::remove_all(dir);
}

}  // namespace
