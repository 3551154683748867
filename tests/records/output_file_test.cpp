// Output files reach their place whole, and a file put under a new name never replaces one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/output_file.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the system temporary directory, named with the process id,
// emptied before and removed after.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kravolt-output-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts the folder's entries, so a temporary file left beside the output shows as one file
    // too many.
    std::size_t Files() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }

    fs::path dir_;
};

TEST_F(OutputFileTest, CloseReplacesTheFileAndAFileNeverClosedLeavesTheOldOne) {
    Write("out.txt", "old\n");
    {
        OutputFile abandoned;
        ASSERT_TRUE(abandoned.Open(Path("out.txt")));
        *abandoned.stream() << "half";
    }
    // Leaving scope without Close discards what was written and leaves the old text.
    EXPECT_EQ(Read("out.txt"), "old\n");
    EXPECT_EQ(Files(), 1u) << "no temporary is left";

    OutputFile out;
    ASSERT_TRUE(out.Open(Path("out.txt")));
    *out.stream() << "new\n";
    // Until Close, writes go somewhere other than the target, so the old contents still read back.
    EXPECT_EQ(Read("out.txt"), "old\n") << "the old file stands until the new one is whole";
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(Read("out.txt"), "new\n");
    EXPECT_EQ(Files(), 1u);
}

TEST_F(OutputFileTest, ANewNameIsTheFirstThatNoFileHolds) {
    const std::vector<std::string> names = {"log.txt", "log-2.txt", "log-3.txt"};
    const struct {
        const char* what;
        std::vector<std::string> taken;
        std::string expected;  // empty: no name was free
    } cases[] = {
        {"a free folder", {}, "log.txt"},
        {"the first taken", {"log.txt"}, "log-2.txt"},
        {"a gap is filled", {"log.txt", "log-3.txt"}, "log-2.txt"},
        {"every name taken", {"log.txt", "log-2.txt", "log-3.txt"}, ""},
    };
    for (const auto& c : cases) {
        // SetUp runs again for each case, removing and recreating the folder so one case's files
        // do not carry into the next.
        SetUp();
        for (const std::string& name : c.taken) Write(name, "earlier " + name);
        OutputFile out;
        ASSERT_TRUE(out.Open(Path(names.front()))) << c.what;
        *out.stream() << "this one";
        const std::string placed = out.CloseUnderNewName(names);
        // CloseUnderNewName returns the full path it used, or an empty string when every name is
        // taken; then nothing new is left, as the count below checks.
        EXPECT_EQ(placed, c.expected.empty() ? "" : Path(c.expected)) << c.what;
        for (const std::string& name : c.taken) {
            EXPECT_EQ(Read(name), "earlier " + name) << c.what << ": kept";
        }
        if (!c.expected.empty()) {
            EXPECT_EQ(Read(c.expected), "this one") << c.what;
        }
        // In the gap case, the two taken files plus the one placed make three.
        EXPECT_EQ(Files(), c.taken.size() + (c.expected.empty() ? 0 : 1)) << c.what << ": no temporary is left";
    }
}

}  // namespace
