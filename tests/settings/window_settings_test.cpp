// The [window] table of settings.toml: what it holds, what is wrong with it, and
// writing it back without disturbing the rest of the file.
#include <gtest/gtest.h>

#include <toml++/toml.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/window_settings.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder, with settings.toml inside a kravolt subfolder that SetUp does not
// make, so a test that never writes sees no file and a save must create the folder.
class WindowSettingsFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = TestDir();
        path_ = (dir_ / "kravolt" / "settings.toml").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Makes the subfolder if needed and writes the text byte for byte in binary mode, replacing
    // any earlier content.
    void Write(const std::string& text) {
        fs::create_directories(fs::path(path_).parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(WindowSettingsFile, ReadsTheTableAndReportsEachFaultWithItsLine) {
    struct Case {
        const char* name;
        std::string text;
        int scale;  // 0: none
        bool fullscreen;
        std::string fault;  // after "PATH:"; empty: none
    };
    const Case cases[] = {
        {"no table", "[replays]\nkeep = 3\n", 0, false, ""},
        {"both entries", "[window]\nscale = 3\nfullscreen = true\n", 3, true, ""},
        {"the largest scale", "[window]\nscale = 16\n", 16, false, ""},
        {"scale 0", "[window]\nscale = 0\nfullscreen = true\n", 0, true, "2: window.scale must be a whole number"},
        {"scale past 16", "[window]\n\nscale = 17\n", 0, false, "3: window.scale must be a whole number"},
        {"scale as a string", "[window]\nscale = \"2\"\n", 0, false, "2: window.scale must be a whole number"},
        {"scale as a fraction", "[window]\nscale = 2.0\n", 0, false, "2: window.scale must be a whole number"},
        {"fullscreen as a number", "[window]\nscale = 2\nfullscreen = 1\n", 2, false,
         "3: window.fullscreen must be true or false"},
        {"unknown key", "[window]\nzoom = 2\nscale = 2\n", 2, false, "2: unknown key \"zoom\" in [window]"},
        {"window not a table", "window = 2\n", 0, false, "1: window must be a table"},
        {"not TOML", "[replays]\nkeep = 3\n[window\nscale = 2\n", 0, false, "3: "},
    };
    // Every case writes the same file, so each one sees only its own text.
    for (const Case& c : cases) {
        Write(c.text);
        const WindowSettings settings = LoadWindowSettings(path_);
        EXPECT_EQ(settings.scale, c.scale) << c.name;
        EXPECT_EQ(settings.fullscreen, c.fullscreen) << c.name;
        if (c.fault.empty()) {
            EXPECT_TRUE(settings.faults.empty()) << c.name << ": " << settings.faults.front();
        } else {
            // Each faulty case carries exactly one fault, so any extra fault fails the case before
            // the prefix check.
            ASSERT_EQ(settings.faults.size(), 1u) << c.name;
            EXPECT_EQ(settings.faults[0].rfind(path_ + ":" + c.fault, 0), 0u) << c.name << ": " << settings.faults[0];
        }
    }
}

TEST_F(WindowSettingsFile, AMissingFileIsTheDefaults) {
    const WindowSettings settings = LoadWindowSettings(path_);
    EXPECT_EQ(settings.scale, 0);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_TRUE(settings.faults.empty());
}

// The [window] table carries an unknown key, zoom; the save writes the table from the settings'
// fields, so zoom is dropped and the reload has no faults, while the [replays] keys, checked
// through toml++ directly, keep their values.
TEST_F(WindowSettingsFile, SavingReplacesTheWindowTableAndKeepsTheOthers) {
    Write("[replays]\nkeep = 3\nfolder = \"/tmp/r\"\n\n[window]\nscale = 1\nzoom = 9\n");
    WindowSettings settings = LoadWindowSettings(path_);
    settings.scale = 4;
    settings.fullscreen = true;
    std::string error;
    ASSERT_TRUE(SaveWindowSettings(settings, error)) << error;

    const WindowSettings again = LoadWindowSettings(path_);
    EXPECT_EQ(again.scale, 4);
    EXPECT_TRUE(again.fullscreen);
    EXPECT_TRUE(again.faults.empty()) << "the unknown key is not written back";
    const toml::table root = toml::parse_file(path_);
    EXPECT_EQ(root["replays"]["keep"].value<int>(), 3) << root;
    EXPECT_EQ(root["replays"]["folder"].value<std::string>(), "/tmp/r") << root;
    // Only settings.toml may remain in the folder after a save, so each entry is checked by name.
    for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path()))
        EXPECT_EQ(entry.path().filename(), "settings.toml") << "no temporary file is left beside it";
}

// A default WindowSettings given only a path and a scale; the first save has to create the kravolt
// folder itself.
TEST_F(WindowSettingsFile, SavingMakesTheFolderAndLeavesAFileThatIsNotTomlAlone) {
    WindowSettings settings;
    settings.path = path_;
    settings.scale = 2;
    std::string error;
    ASSERT_TRUE(SaveWindowSettings(settings, error)) << error;
    EXPECT_EQ(LoadWindowSettings(path_).scale, 2);

    const std::string broken = "[replays\nkeep = 3\n";
    Write(broken);
    // Once the file does not parse, the save fails, its error names the path as not valid TOML,
    // and the broken text stays as written.
    EXPECT_FALSE(SaveWindowSettings(settings, error));
    EXPECT_NE(error.find(path_ + " is not valid TOML"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path_), broken);
}

}  // namespace
