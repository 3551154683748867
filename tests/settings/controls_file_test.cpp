/*
 * Tests the controls file end to end: ControlsText turns Bindings into text, WriteWholeFile
 * replaces a file, LoadControls reads it back with its faults and source lines, and the kravolt
 * binary's --controls flag prints the bindings in force and where each came from. Each fixture
 * test uses its own TestDir folder as XDG_CONFIG_HOME, so the file sits at kravolt/controls.toml
 * inside it, and TearDown removes the folder. The bad-file cases check the single stderr message,
 * the stdout report, and that the file is left byte for byte as written.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "records/output_file.h"
#include "sdl/input_names.h"
#include "settings/controls_file.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;
using platform::Bindings;
using platform::PadAxisInput;

namespace {

class ControlsFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = TestDir();
        // This is the layout ControlsPath gives under XDG_CONFIG_HOME, as FollowsXdgConfigHome
        // checks.
        path_ = (dir_ / "kravolt" / "controls.toml").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& text) {
        // The parent folders are made first because the ofstream alone would not create them.
        fs::create_directories(fs::path(path_).parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }

    // `kravolt --controls` with this test's folder as the settings folder.
    Result PrintControls() {
        // The variable assignment prefixes the shell command, so only the child process sees this
        // folder as its settings folder.
        return RunCommand(dir_, "XDG_CONFIG_HOME='" + dir_.string() + "' " + KRAVOLT_BIN + " --controls");
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(ControlsFileTest, BindingsRoundTripThroughTheFile) {
    Bindings bindings = platform::DefaultBindings();
    // Names that need quoting in the file, several keys to one action, and a
    // pad of its own beside the bindings of any pad.
    bindings.keys[0][platform::kGuard] = {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_SPACE};
    bindings.keys[1][platform::kLeft] = {SDL_SCANCODE_KP_PERIOD};
    bindings.pad.deadZone = 0.3;
    bindings.pad.actions[platform::kGuard] = {SDL_CONTROLLER_BUTTON_B};
    platform::PadBindings& own = bindings.OwnPad("030000005e0400008e02000014010000");
    own.deadZone = 0.1;
    own.actions[platform::kLeft] = {PadAxisInput(SDL_CONTROLLER_AXIS_RIGHTX, true)};
    own.actions[platform::kBoost2] = {PadAxisInput(SDL_CONTROLLER_AXIS_TRIGGERLEFT, true)};

    std::string error;
    ASSERT_TRUE(WriteWholeFile(path_, ControlsText(bindings), error)) << error;
    const ControlsFile loaded = LoadControls(path_);
    EXPECT_TRUE(loaded.faults.empty()) << loaded.faults.front() << "\n" << ReadFile(path_);
    EXPECT_EQ(loaded.bindings, bindings) << ReadFile(path_);
    // lines holds one record per entry read, so every entry the writer emitted was found by the
    // reader.
    EXPECT_EQ(loaded.lines.size(), 2 * 11 + 2 * 13u) << "every entry was read from the file";

    // The defaults saved read back as the defaults.
    ASSERT_TRUE(WriteWholeFile(path_, ControlsText(platform::DefaultBindings()), error)) << error;
    EXPECT_EQ(LoadControls(path_).bindings, platform::DefaultBindings());
}

TEST_F(ControlsFileTest, NoFileIsTheDefaults) {
    const ControlsFile file = LoadControls(path_);
    EXPECT_TRUE(file.faults.empty());
    EXPECT_EQ(file.bindings, platform::DefaultBindings());
    EXPECT_FALSE(fs::exists(path_)) << "reading never creates the file";
}

TEST_F(ControlsFileTest, ReportSaysWhereEachBindingCameFrom) {
    Write("# mine\n[player2]\nguard = [\"Keypad 1\", \"M\"]   # either key\n[pad]\ndeadzone = 0.125\n");
    const Result result = PrintControls();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("player2.guard       Keypad 1, M                   " + path_ + ":3\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("pad.deadzone        0.125                         " + path_ + ":5\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("player1.left        A                             default\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("pad.boost2          righttrigger                  default\n"), std::string::npos)
        << result.out;
}

// Each bad file gives one message naming the file and the line at fault; the
// game goes on with the defaults for the bad entries only, and the file stays
// as the player wrote it.
TEST_F(ControlsFileTest, BadFilesGiveOneMessageAndKeepTheirGoodEntries) {
    const struct {
        const char* text;
        const char* message;  // after "PATH:"
        const char* inForce;  // a line of the report
    } cases[] = {
        {"[player1]\nguard = [\"M\"\n", "2: ", "player1.guard       V "},
        {"[player1]\njump = [\"Space\"]\nguard = [\"M\"]\n", "2: unknown action \"jump\" in [player1]",
         "player1.guard       M "},
        {"[player2]\nleft = [\"Home\"]\nguard = [\"Keypad 1\", \"Nope\"]\n",
         "3: unknown key \"Nope\" in player2.guard; it keeps its default", "player2.left        Home "},
        {"[player1]\nguard = \"V\"\n", "2: player1.guard must be a list of key names", "player1.guard       V "},
        {"[player1]\nguard = [\"G\"]\n",
         "2: the key \"G\" of player1.guard is already player1.weapon1's; player1.guard keeps its default",
         "player1.guard       V "},
        {"[player1]\nguard = [\"M\"]\n[player2]\nguard = [\"M\", \"Space\"]\n",
         "4: the key \"M\" of player2.guard is already player1.guard's", "player2.guard       Keypad 1 "},
        {"[pad]\ndeadzone = 2\nguard = [\"b\"]\n", "2: deadzone must be a number from 0 to 0.95",
         "pad.guard           b "},
        {"[pad]\nguard = [\"z\"]\n", "2: unknown pad input \"z\" in pad.guard", "pad.guard           a "},
        {"[pad.nope]\nguard = [\"b\"]\n", "1: [pad.nope]: a pad's own table is named by its GUID",
         "pad.guard           a "},
        {"[player3]\nguard = [\"M\"]\n", "1: unknown table \"player3\"", "player1.guard       V "},
        {"[player1]\nturn = [\"F11\"]\n", "2: the key \"F11\" is the window's own", "player1.turn        N "},
    };
    for (const auto& c : cases) {
        Write(c.text);
        const Result result = PrintControls();
        EXPECT_EQ(result.exitCode, 0) << c.text;
        const std::string expected = "kravolt: " + path_ + ":" + c.message;
        // rfind with start position 0 can only match at the beginning, so this is a prefix check:
        // the message must open stderr.
        EXPECT_EQ(result.err.rfind(expected, 0), 0u) << c.text << "\n" << result.err;
        // Exactly one newline means exactly one message per bad file.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.text << "\n" << result.err;
        EXPECT_NE(result.out.find(c.inForce), std::string::npos) << c.text << "\n" << result.out;
        EXPECT_EQ(ReadFile(path_), c.text) << "the player's file is never rewritten";
    }
}

TEST_F(ControlsFileTest, WriteReplacesTheFileWhole) {
    Write("old\n");
    // Owner read/write plus group read is set before writing, so the check below can see whether
    // the replacement keeps the mode.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path_, "new\n", error)) << error;
    EXPECT_EQ(ReadFile(path_), "new\n");
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the file keeps its permissions";
    // The folder must hold only the file itself after the write.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path_).parent_path()), fs::directory_iterator()), 1)
        << "no temporary file is left";

    // A folder that does not exist yet is made.
    const std::string deeper = (dir_ / "a" / "b" / "controls.toml").string();
    ASSERT_TRUE(WriteWholeFile(deeper, "x\n", error)) << error;
    EXPECT_EQ(ReadFile(deeper), "x\n");
}

TEST_F(ControlsFileTest, WriteThatFailsHalfwayLeavesTheOldFile) {
    Write("[player1]\nguard = [\"M\"]\n");
    // A file size limit makes the disk "full" after 100 bytes, in a child of its own.
    const pid_t child = fork();
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        // 4001 bytes far exceed the 100-byte limit, so the write must fail partway.
        const bool written = WriteWholeFile(path_, std::string(4000, '#') + "\n", error);
        // The child exits 0 only if the write reported failure with a message beginning "cannot
        // write PATH". _exit skips the exit handlers copied from the parent.
        _exit(!written && error.find("cannot write " + path_) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reports its failure";
    EXPECT_EQ(ReadFile(path_), "[player1]\nguard = [\"M\"]\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path_).parent_path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST(ControlsPath, FollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // The variable's value is copied here so it can be restored after the test changes it.
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/elsewhere", 1);
    EXPECT_EQ(ControlsPath(), "/tmp/elsewhere/kravolt/controls.toml");
    unsetenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME unset, the path falls back to HOME/.config.
    EXPECT_EQ(ControlsPath(), std::string(std::getenv("HOME")) + "/.config/kravolt/controls.toml");
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(InputNames, KeysAndPadInputsByTheirNames) {
    // Each name must survive KeyFromName then KeyName unchanged, including multiword names and
    // punctuation.
    for (const char* name : {"V", "Keypad 1", "Left", "Right Shift", "\\", ","}) {
        const std::optional<int> key = platform::KeyFromName(name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(platform::KeyName(*key), name);
    }
    EXPECT_FALSE(platform::KeyFromName("Nope"));
    EXPECT_FALSE(platform::KeyFromName(""));
    // Stick axes are named with a + or - direction, while triggers take none, so "leftx" and
    // "lefttrigger-" are both rejected below.
    for (const char* name : {"a", "dpleft", "leftshoulder", "leftx-", "righty+", "lefttrigger"}) {
        const std::optional<int> input = platform::PadInputFromName(name);
        ASSERT_TRUE(input) << name;
        EXPECT_EQ(platform::PadInputName(*input), name);
    }
    for (const char* name : {"z", "leftx", "lefttrigger-", "+", ""}) EXPECT_FALSE(platform::PadInputFromName(name));
}

}  // namespace
