// The [replays] table of settings.toml: how many saved fights are kept, a bad
// value named with its line and the default used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/replay_settings.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

TEST(ReplaySettings, ReadsKeepAndNamesEachFault) {
    struct Case {
        const char* what;
        std::string text;
        int keep;
        std::vector<std::string> faults;  // the start of each, after "PATH:"
    };
    // Only "none kept" checks the full range text, from 1 to 100000; the others check just its
    // start, so 0, 100001, a string and a fraction all share that prefix.
    const std::vector<Case> cases = {
        {"no file", "", 200, {}},
        {"no table", "[window]\nscale = 2\n", 200, {}},
        {"a number", "[window]\nscale = 2\n[replays]\nkeep = 50\n", 50, {}},
        {"none kept", "[replays]\nkeep = 0\n", 200, {"2: replays.keep must be a whole number from 1 to 100000"}},
        {"too many", "[replays]\nkeep = 100001\n", 200, {"2: replays.keep must be a whole number"}},
        {"not a number", "[replays]\nkeep = \"all\"\n", 200, {"2: replays.keep must be a whole number"}},
        {"a fraction", "[replays]\nkeep = 2.5\n", 200, {"2: replays.keep must be a whole number"}},
        {"an unknown key", "[replays]\nfolder = \"x\"\nkeep = 7\n", 7, {"2: unknown key \"folder\" in [replays]"}},
        {"not a table", "replays = 3\n", 200, {"1: replays must be a table, [replays]"}},
        {"not TOML", "[replays\n", 200, {"1: "}},
    };
    const fs::path dir = TestDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = dir / "settings.toml";
        // Removed before each case, so a case with no text reads no file rather than the previous
        // case's.
        fs::remove(path);
        if (!c.text.empty()) std::ofstream(path) << c.text;
        const ReplaySettings s = LoadReplaySettings(path.string());
        EXPECT_EQ(s.keep, c.keep);
        // Stops this case before the loop could read past the faults actually found.
        ASSERT_EQ(s.faults.size(), c.faults.size());
        for (std::size_t i = 0; i < c.faults.size(); ++i)
            EXPECT_EQ(s.faults[i].rfind(path.string() + ":" + c.faults[i], 0), 0u) << s.faults[i];
    }
    fs::remove_all(dir);
}

}  // namespace
