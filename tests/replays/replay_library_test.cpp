// The replays folder: saving into it, its keep limit and marks, and its listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "replays/catalogue_digest.h"
#include "replays/replay_library.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

// A short fight of this game: 90 frames of nothing held, won by `winner`.
Replay Fight(ReplayKind kind = ReplayKind::Versus, std::int32_t winner = 1) {
    Replay replay;
    replay.header.gameVersion = GameVersion();
    replay.header.catalogue = CatalogueDigest();
    replay.header.kind = kind;
    replay.header.seats[0] = "player 1";
    replay.header.seats[1] = "player 2";
    replay.header.started = "2024-05-01T12:00:00Z";
    // The start is a new game's description with machines 1 and 6 set. The listing test reads
    // these back as "Lizard vs Do-Fu".
    replay.header.start = DescribeStart(NewGame());
    replay.header.start.machines[0] = 1;
    replay.header.start.machines[1] = 6;
    // One run of 90 frames with nothing held. The frame count below must equal the sum of the
    // runs.
    replay.inputs = {InputRun{90, {}}};
    replay.checksums = {1, 2};
    replay.frames = 90;
    replay.winner = winner;
    replay.ending = FightEnding::Result;
    return replay;
}

// A replay saved by the game on day `day` of 2020, as an older run would have left it.
std::string OldName(int day) {
    // The day is padded to two digits, so these names sort by date as strings. For example, day 5
    // gives "2020-01-05_120000_versus.kvreplay".
    return "2020-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "_120000_versus.kvreplay";
}

// Opens in binary and replaces any existing file. The temporary stream is flushed and closed at
// the end of the statement.
void Put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// File names only, gathered in a std::set, so comparisons ignore the order of the directory
// listing.
std::set<std::string> Files(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class ReplayLibrary : public ::testing::Test {
protected:
    // Each test gets its own directory and removes all of it afterwards, so no test sees another's
    // files.
    void SetUp() override { dir_ = TestDir(); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// After saving one more fight, the oldest unkept game-named replays are deleted until at most
// `keep` unkept ones remain, the new one included. In case two, with limit 3 and days 1 and 4
// kept, the unkept ones are 2, 3, 5 and the new save. Day 2 goes, leaving {1, 3, 4, 5}.
TEST_F(ReplayLibrary, TheKeepLimitDeletesTheOldestUnkeptAndNeverAKeptOne) {
    struct Case {
        const char* name;
        int keep;
        std::set<int> kept;       // days of 1..5 marked to keep
        std::set<int> remaining;  // days left after one more fight is saved
    };
    const Case cases[] = {
        {"the newest three stay", 3, {}, {4, 5}},
        {"kept ones neither go nor count", 3, {1, 4}, {1, 3, 4, 5}},
        {"a kept oldest outlives newer ones", 2, {1}, {1, 5}},
        {"all kept, a limit of one", 1, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    const std::string bytes = WriteReplay(Fight());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate subfolder per case, so one case's files cannot affect another's.
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        for (int day = 1; day <= 5; ++day) Put(folder / OldName(day), bytes);
        // A file the player put there is not the game's to delete.
        Put(folder / "from-a-friend.kvreplay", bytes);
        std::string error;
        // Marking a replay kept leaves a file with ".kept" appended beside it, as the expected set
        // shows.
        for (int day : c.kept) ASSERT_TRUE(SetKept(folder.string(), OldName(day), true, error)) << error;

        const std::string saved = SaveToLibrary(folder.string(), Fight(), c.keep, error);
        ASSERT_FALSE(saved.empty()) << error;
        std::set<std::string> expected{saved, "from-a-friend.kvreplay"};
        for (int day : c.remaining) expected.insert(OldName(day));
        for (int day : c.kept) expected.insert(OldName(day) + ".kept");
        EXPECT_EQ(Files(folder), expected);
    }
}

TEST_F(ReplayLibrary, SavesIntoAMissingFolderUnderNamesThatSortNewestFirst) {
    const fs::path folder = dir_ / "data" / "kravolt" / "replays";
    std::string error;
    // The nested folder does not exist yet, so the save must create it.
    const std::string first = SaveToLibrary(folder.string(), Fight(ReplayKind::Story), 200, error);
    ASSERT_FALSE(first.empty()) << error;
    const std::string second = SaveToLibrary(folder.string(), Fight(ReplayKind::Story), 200, error);
    ASSERT_FALSE(second.empty()) << error;

    // Two identical replays saved one after the other must still get different names, each naming
    // the replay kind.
    EXPECT_NE(first, second);
    EXPECT_NE(first.find("_story"), std::string::npos) << first;
    EXPECT_EQ(ReadFile(folder / first), WriteReplay(Fight(ReplayKind::Story)));
    // No temporary or extra files are left beside the two saves.
    EXPECT_EQ(Files(folder), (std::set<std::string>{first, second})) << "nothing is left beside them";
    const std::vector<ReplayListing> listed = ListReplays(folder.string());
    ASSERT_EQ(listed.size(), 2u);
    // The second save is listed first, so newest first holds even for saves made moments apart.
    EXPECT_EQ(listed[0].file, second);
    EXPECT_EQ(listed[1].file, first);
}

TEST_F(ReplayLibrary, ListsNewestFirstWithBrokenFilesAndTheirReasons) {
    Replay otherCatalogue = Fight();
    otherCatalogue.header.catalogue = std::string(64, 'f');
    Replay closed = Fight(ReplayKind::Online, 0);
    closed.ending = FightEnding::Closed;
    std::string cut = WriteReplay(Fight(ReplayKind::Story, 2));
    // Dropping the last 20 bytes loses the footer. Such a file reads as cut rather than as broken.
    cut.resize(cut.size() - 20);  // the footer lost
    Put(dir_ / OldName(1), WriteReplay(Fight(ReplayKind::Versus, 0)));
    // The header line is never closed, so this file cannot be read.
    Put(dir_ / OldName(2), "KRAVOLT REPLAY 1\n{\"format\": 1\n");
    Put(dir_ / OldName(3), cut);
    Put(dir_ / OldName(4), WriteReplay(otherCatalogue));
    Put(dir_ / OldName(5), WriteReplay(closed));
    Put(dir_ / OldName(6), "hello");
    Put(dir_ / "notes.txt", "not a replay");
    // Neither notes.txt nor a directory ending in .kvreplay is listed. That leaves exactly the six
    // day files.
    fs::create_directories(dir_ / "folder.kvreplay");
    std::string error;
    ASSERT_TRUE(SetKept(dir_.string(), OldName(5), true, error)) << error;

    const std::vector<ReplayListing> listed = ListReplays(dir_.string());
    ASSERT_EQ(listed.size(), 6u);
    // Index i holds day 6 - i: newest first by name.
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i].file, OldName(int(6 - i)));
    struct Expected {
        std::string mode, result, unplayable;
        bool kept;
    };
    // Day 6 is not a replay at all, and day 5 is an online fight that ended as closed and is kept.
    // Day 4 is readable but made for another catalogue. Day 3 is cut, day 2 has a broken header,
    // and in day 1 winner 0 reads "both down".
    const Expected expected[] = {
        {"", "", "not a Kravolt replay", false},
        {"online", "closed", "", true},
        {"versus", "player 1 won", "was made by Kravolt", false},
        {"story", "cut", "", false},
        {"", "", "not a Kravolt replay: ", false},
        {"versus", "both down", "", false},
    };
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(listed[i].file);
        EXPECT_EQ(listed[i].mode, expected[i].mode);
        EXPECT_EQ(listed[i].result, expected[i].result);
        EXPECT_EQ(listed[i].kept, expected[i].kept);
        if (expected[i].unplayable.empty())
            EXPECT_EQ(listed[i].unplayable, "");
        else
            EXPECT_EQ(listed[i].unplayable.rfind(expected[i].unplayable, 0), 0u) << listed[i].unplayable;
    }
    EXPECT_EQ(listed[1].machines, "Lizard vs Do-Fu");
    EXPECT_EQ(listed[1].length, "0:01");
    EXPECT_EQ(listed[1].started, "2024-05-01T12:00:00Z");
    // The non-replay "hello" file has no header, so it has no start time.
    EXPECT_EQ(listed[0].started, "");
    // A folder that does not exist lists as empty rather than as an error.
    EXPECT_TRUE(ListReplays((dir_ / "none").string()).empty());
}

// A replay can be marked and unmarked. Names that are missing, climb out through "..", or are not
// .kvreplay files are refused by both SetKept and DeleteReplay.
TEST_F(ReplayLibrary, MarksAndDeletesOnlyReplaysOfTheFolder) {
    std::string error;
    const std::string name = SaveToLibrary(dir_.string(), Fight(), 200, error);
    ASSERT_FALSE(name.empty()) << error;
    ASSERT_TRUE(SetKept(dir_.string(), name, true, error)) << error;
    EXPECT_TRUE(ListReplays(dir_.string()).at(0).kept);
    ASSERT_TRUE(SetKept(dir_.string(), name, false, error)) << error;
    EXPECT_FALSE(ListReplays(dir_.string()).at(0).kept);

    for (const std::string& bad : std::vector<std::string>{"missing.kvreplay", "../" + name, "notes.txt"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SetKept(dir_.string(), bad, true, error));
        EXPECT_FALSE(DeleteReplay(dir_.string(), bad, error));
    }
    ASSERT_TRUE(SetKept(dir_.string(), name, true, error)) << error;
    ASSERT_TRUE(DeleteReplay(dir_.string(), name, error)) << error;
    // Deleting a kept replay also removes its mark, so the folder is left empty.
    EXPECT_TRUE(Files(dir_).empty()) << "the mark goes with its replay";
}

// Sets an environment variable for one scope, or unsets it with nullopt.
class Setting {
public:
    // Saves any previous value so the destructor can put it back. setenv and unsetenv are POSIX
    // calls.
    Setting(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~Setting() {
        if (was_)
            setenv(name_, was_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is stored, so the name must outlive the Setting. The string literals used
    // here do.
    const char* name_;
    std::optional<std::string> was_;
};

// XDG_DATA_HOME is followed only when set to an absolute path. Otherwise the folder is under
// HOME's .local/share, and with neither set the result is empty.
TEST(ReplaysFolder, FollowsXdgDataHomeElseHome) {
    struct Case {
        std::optional<std::string> data, home;
        std::string folder;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/kravolt/replays"},
        {std::nullopt, "/home/p", "/home/p/.local/share/kravolt/replays"},
        {"", "/home/p", "/home/p/.local/share/kravolt/replays"},
        {"relative/data", "/home/p", "/home/p/.local/share/kravolt/replays"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        // Both variables are restored at the end of each pass, so later cases and tests see the
        // environment as it was.
        Setting data("XDG_DATA_HOME", c.data), home("HOME", c.home);
        EXPECT_EQ(ReplaysFolder(), c.folder);
    }
}

}  // namespace
