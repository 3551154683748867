/*
 * Runs the built kravolt binary as a shell command in a fresh test directory and checks its exit
 * code, standard output, standard error and the files it writes. The fixture makes the directory
 * in SetUp and removes it in TearDown. Every helper resolves names against that directory, so a
 * test writes a script with Write before any run that reads it. The tests cover rejected
 * arguments, help, the catalogue, tournament reports, the headless dump and trace, audio logs,
 * screenshots and replay seeking. Runs are expected to be deterministic: the same script gives
 * byte-identical traces, and seeking in a replay ends where playing straight ends.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/game.h"
#include "support/run_helpers.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own directory. Files a test writes or a run produces never leak into another
// test, and all of them go when the test ends.
class CommandLine : public ::testing::Test {
protected:
    // The directory is also handed to RunCommand, so bare names in a command line such as "s.txt"
    // or "r.kvreplay" refer to files in it.
    void SetUp() override { dir_ = TestDir(); }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The stream is a temporary, so it is flushed and closed by the end of the statement. The file
    // is complete before any run reads it, and writing a name twice replaces the old text.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
        return Path(name);
    }
    // The env text goes in front of the binary path, for example "env -u DISPLAY ..." to run
    // without a display. Because the line goes through a shell, cases may use redirections such as
    // "< bad_key.txt".
    Result Kravolt(const std::string& args, const std::string& env = "") const {
        return RunCommand(dir_, env + " " + std::string(KRAVOLT_BIN) + " " + args);
    }

    fs::path dir_;
};

TEST_F(CommandLine, BadInputGivesOneMessageAndExitCode2) {
    Write("s.txt", "5\n");
    Write("bad_key.txt", "# start\n2 A\n3 A FOO\n");
    Write("bad_count.txt", "0\n");
    Write("bad_joy.txt", "joy 2 0 0 0\n");
    struct Case {
        std::string args;
        const char* message;
    };
    // The message is matched as a substring. Many cases only name the option that was refused, and
    // others give the whole sentence or the file:line prefix.
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--headless", "--script"},
        {"--headless --script missing.txt", "cannot read script missing.txt"},
        {"--headless --script .", "cannot read script ."},
        {"--headless --script bad_key.txt", "bad_key.txt:3: unknown key 'FOO'"},
        {"--headless --script bad_count.txt", "bad_count.txt:1: frame count must be"},
        {"--headless --script bad_joy.txt", "bad_joy.txt:1: joystick id must be 0 or 1"},
        {"--headless --script - < bad_key.txt", "stdin:3: unknown key 'FOO'"},
        {"--headless --script s.txt --frames 0", "--frames"},
        {"--headless --script s.txt --frames x", "--frames"},
        {"--headless --script s.txt --music-frames -1", "--music-frames"},
        {"--headless --script s.txt --scale 2", "--scale"},
        {"--headless --script s.txt --exit-after 5", "--exit-after"},
        {"--headless --script s.txt --record r.txt", "--record"},
        {"--headless --script s.txt --dump no/such/dir.json", "cannot write no/such/dir.json"},
        {"--headless --script s.txt --data no_such_dir", "--data"},
        {"--frames 3", "--frames"},
        {"--script s.txt", "--script"},
        {"--scale 0", "--scale"},
        {"--scale 17", "--scale"},
        {"--fps 0", "--fps"},
        {"--fps 1001", "--fps"},
        {"--fps 30 --uncapped", "--uncapped"},
        {"--headless --script s.txt --fps 30", "--fps"},
        {"--headless --script s.txt --no-pause", "--no-pause"},
        {"--catalogue --headless --script s.txt", "--catalogue"},
        {"--replays --headless --script s.txt", "--replays"},
        {"--replays --scale 2", "--replays"},
        {"--replays --replay-info s.txt", "--replays"},
        // Checked before the window would open: no display is needed to see these.
        {"--replay bad_key.txt", "bad_key.txt:3: unknown key 'FOO'"},
        {"--replay missing.txt", "cannot read script missing.txt"},
        {"--fights 5", "--fights"},
        {"--seed 3", "--seed needs --tournament or --cpu-vs-cpu"},
        {"--tournament --headless --script s.txt", "--tournament"},
        {"--tournament --json no/such/dir.json", "cannot write no/such/dir.json"},
        {"--headless --cpu-vs-cpu 1 14", "--cpu-vs-cpu"},
        {"--headless --cpu-vs-cpu 1", "--cpu-vs-cpu"},
        {"--headless --cpu-vs-cpu 1 2 --script s.txt", "--script"},
        {"--record no/such/dir.txt", "cannot write no/such/dir.txt"},
        {"--lobby lobby.test", "--lobby needs --name NAME"},
        {"--lobby lobby.test --name ann --catalogue", "--lobby"},
        {"--lobby lobby.test --host", "--lobby needs --name NAME"},
        {"--lobby lobby.test:0 --host --name ann", "the port must be 1 to 65535: 0"},
        {"--lobby :5222 --host --name ann", "--lobby needs a server's name or address"},
        {"--host --name ann", "--name needs --lobby"},
        {"--join ann --lobby-ca s.txt", "--lobby-ca needs --lobby"},
        {"--lobby lobby.test --join ann --name ann --lobby-ca missing.pem", "--lobby-ca"},
        {"--lobby lobby.test --host --name " + std::string(33, 'n'), "the name must be 1 to 32 characters"},
        {"--lobby lobby.test --headless --script s.txt", "--lobby"},
        {"--training 1", "--training"},
        {"--training 1 2 --headless", "--headless needs --script"},
        {"--dummy cpu", "--dummy"},
        {"--headless --script s.txt --hitboxes", "--hitboxes"},
        {"--no-refill --no-numbers", "--no-refill"},
        {"--training 1 2 --headless --cpu-vs-cpu 1 2", "--cpu-vs-cpu"},
        {"--training 1 2 --headless --script s.txt --versus", "--versus"},
        {"--training 1 2 --headless --script s.txt --save-replay r.kvreplay", "--save-replay"},
        {"--training 1 2 --watch s.txt", "--watch"},
        {"--training 1 2 --host", "--host"},
        {"--training 1 2 --replays", "--replays"},
        // A watcher plays no seat, and only a host says who may watch.
        {"--spectate 127.0.0.1 --host", "--spectate"},
        {"--spectate 127.0.0.1 --join 127.0.0.1", "--spectate"},
        {"--spectate 127.0.0.1 --replay s.txt", "--spectate"},
        {"--spectate 127.0.0.1 --headless --script s.txt", "--spectate"},
        {"--spectate 127.0.0.1 --watch s.txt", "--watch"},
        {"--spectate :7447", "--spectate needs a host name or address"},
        {"--spectate 127.0.0.1:70000", "the port must be 1 to 65535: 70000"},
        {"--spectate 127.0.0.1 --delay 2", "--delay"},
        {"--spectate ann --name cy", "--name needs --lobby"},
        {"--no-spectators", "--no-spectators needs --host"},
        {"--join 127.0.0.1 --max-watchers 2", "--max-watchers needs --host"},
        {"--spectate 127.0.0.1 --watch-delay 5", "--watch-delay needs --host"},
        {"--host --max-watchers 9", "--max-watchers"},
        {"--host --watch-delay 61", "--watch-delay"},
    };
    // SCOPED_TRACE prints the arguments of the failing case, because the loop shares one set of
    // assertions for all cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Removing the display variables and forcing the x11 driver makes any run that got as far
        // as opening a window fail with code 1. An exit code of 2 therefore shows the argument
        // check ran before the window.
        Result result = Kravolt(c.args, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Exactly one newline rules out a message that runs over several lines, and also two
        // separate complaints.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// Valid arguments with no display fail later, at the window, with code 1. This keeps window
// failures apart from the code 2 used for bad input.
TEST_F(CommandLine, NoDisplayGivesExitCode1) {
    Result result = Kravolt("--exit-after 1", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("window"), std::string::npos) << result.err;
}

// Help goes to standard output with exit code 0. Each listed option must appear somewhere in it.
TEST_F(CommandLine, HelpListsBothModes) {
    Result result = Kravolt("--help");
    EXPECT_EQ(result.exitCode, 0);
    for (const char* option : {"--headless", "--script", "--dump", "--replay", "--exit-after", "--catalogue"})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

// The catalogue is JSON on standard output with exactly two top-level keys, and standard error
// stays empty.
TEST_F(CommandLine, CatalogueListsEveryMachineAndWeapon) {
    Result result = Kravolt("--catalogue");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto catalogue = nlohmann::json::parse(result.out);
    EXPECT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue["machines"].size(), 13u);
    EXPECT_EQ(catalogue["weapons"].size(), 51u);
    // Machine ids follow the catalogue order.
    for (int id = 1; id <= 13; ++id) EXPECT_EQ(catalogue["machines"][id - 1]["MachineId"], id);
}

// A whole tournament, kept short by its cap: the table on standard output, the
// JSON with every fight, and the heat map.
TEST_F(CommandLine, TournamentPrintsItsTableAndWritesJsonAndHeatMap) {
    // Only 12 machines take part: Silver_Head has no patterns and is left out. With one fight per
    // pairing, 12 × 12 gives the 144 fights and the 12 rows of the matrix checked below.
    Result result = Kravolt("--tournament --fights 1 --frames-cap 200 --json t.json --png t.png");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* name : {"Lizard", "FireDog", "overall win rate", "fights 144", "draws by the cap of 200"})
        EXPECT_NE(result.out.find(name), std::string::npos) << name << "\n" << result.out;
    EXPECT_EQ(result.out.find("Silver_Head"), std::string::npos) << "a machine without patterns has no place";
    const auto json = nlohmann::json::parse(ReadFile(dir_ / "t.json"));
    EXPECT_EQ(json["fights"].size(), 144u);
    EXPECT_EQ(json["matrix"].size(), 12u);
    EXPECT_EQ(json["frames_cap"], 200);
    const auto [width, height] = PngSize(dir_ / "t.png");
    // The heat map must be wider and taller than 12 cells of 40 pixels each.
    EXPECT_GT(width, 12 * 40);
    EXPECT_GT(height, 12 * 40);
}

TEST_F(CommandLine, DumpShowsTheStartUpState) {
    // "--script -" reads the script from standard input. /dev/null gives an empty script, so
    // --frames 3 alone sets the length, and "--dump -" writes the final state as JSON on standard
    // output.
    Result result = Kravolt("--headless --script - --frames 3 --dump - < /dev/null");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto state = nlohmann::json::parse(result.out);

    // nlohmann::json keeps object keys in sorted order by default. That is why the expected list
    // is sorted before the comparison.
    std::vector<std::string> members;
    for (const auto& [key, value] : state.items()) members.push_back(key);
    std::vector<std::string> expected = {
        "frame",   "Stage",      "StageTimer", "Winner", "KnockOut",   "CpuState", "CpuTick",     "CpuPattern",
        "CpuStep", "SelectSide", "SelectRow",  "Mode",   "FrameDelay", "MusicOn",  "TitleCursor", "Input",
        "Player",  "Machine",    "Arms",       "Shots",  "Cursor",     "Music"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(members, expected);

    // After three frames with no input the game is still on the title stage, with the start-up
    // music, mode and selections.
    EXPECT_EQ(state["frame"], 3);
    EXPECT_EQ(state["Stage"], int(kStageTitle));
    EXPECT_EQ(state["MusicOn"], 1);
    EXPECT_EQ(state["Mode"], int(kWarField));
    EXPECT_EQ(state["FrameDelay"], 0);
    EXPECT_EQ(state["SelectSide"], nlohmann::json::parse("[1, 1]"));
    EXPECT_EQ(state["SelectRow"], nlohmann::json::parse("[1, 1]"));
    EXPECT_EQ(state["Player"][0]["MachineId"], 1);
    EXPECT_EQ(state["Player"][1]["MachineId"], 6);
    EXPECT_EQ(state["Player"][0]["Ammo"].size(), 4u);
    EXPECT_EQ(state["Player"][0]["TriggerCount"].size(), 4u);
    EXPECT_EQ(state["Input"].size(), 2u);
    EXPECT_EQ(state["Input"][0].size(), 3u);
    EXPECT_EQ(state["Cursor"], "arrow");
    EXPECT_EQ(state["Music"], nlohmann::json::parse(R"({"file": "Opening1.mid", "mode": 2})"));

    // The second machine record is dumped without CpuPatterns and has 15 fields.
    ASSERT_EQ(state["Machine"].size(), 2u);
    EXPECT_FALSE(state["Machine"][1].contains("CpuPatterns"));
    EXPECT_EQ(state["Machine"][1].size(), 15u);  // Speed .. Faction
    ASSERT_EQ(state["Arms"].size(), 8u);
    std::vector<std::string> armsFields;
    // These field names are compared in sorted order as well, following the same key ordering as
    // the top-level members.
    for (const auto& [key, value] : state["Arms"][4].items()) armsFields.push_back(key);
    EXPECT_EQ(armsFields, (std::vector<std::string>{"Ammo", "Cols", "EnergyCost", "FireMode", "HitSound", "NameCode",
                                                    "Rows", "SoundCode"}));
    EXPECT_EQ(state["Shots"], nlohmann::json::parse("[[], [], [], [], [], [], [], []]"));
}

// The script's frame counts add up to 10+3+5+3+4+2+20+2+2+30 = 81. The forced --frames 120 keeps
// the run going past the script's end.
TEST_F(CommandLine, SameScriptGivesByteIdenticalTraces) {
    // Moves about the title menu and on: enough to make the state change.
    const std::string script = Write("s.txt",
                                     "10\n3 S\n5\n3 W\njoy 0 65535 32768 1\n4\njoy 0 off\n2 V\n20\n"
                                     "2 DOWN NUM1\n2 0x0D\n30\n");
    Result first = Kravolt("--headless --script s.txt --frames 120 --trace one.jsonl");
    Result second = Kravolt("--headless --script s.txt --frames 120 --trace two.jsonl");
    // Both runs must succeed before the traces are compared, or a failed run could produce two
    // equal empty files.
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string one = ReadFile(Path("one.jsonl"));
    EXPECT_EQ(one, ReadFile(Path("two.jsonl")));

    // A trace has one JSON line per frame, numbered from 1. The loop checks 1, 2, ... in order and
    // then checks that there are exactly 120 lines.
    std::istringstream lines(one);
    std::string line;
    int frame = 0;
    while (std::getline(lines, line)) EXPECT_EQ(nlohmann::json::parse(line)["frame"], ++frame);
    EXPECT_EQ(frame, 120);
}

// Lines that start with a number take that many frames, and a joy line takes none. So 4 + 3 = 7
// frames, and without --frames the run stops where the script ends.
TEST_F(CommandLine, RunsUntilTheScriptEnds) {
    Write("s.txt", "4 A\njoy 1 0 0 0\n3\n");
    Result result = Kravolt("--headless --script s.txt --dump -");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["frame"], 7);
}

// Each audio log line is a frame number followed by an event. The opening piece is opened and
// started at frame 0.
TEST_F(CommandLine, AudioLogShowsTheOpeningMusicAtStartUp) {
    Result result = Kravolt("--headless --script - --frames 2 --audio-log audio.log < /dev/null");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(Path("audio.log")).substr(0, 42), "0 music-open Opening1.mid\n0 music-play\n");
}

TEST_F(CommandLine, MusicRestartsWhenThePieceEnds) {
    // The opening piece starts at frame 0; lasting 5 frames, it ends and is played
    // again at frames 5 and 10. Without a length it never ends.
    Result looped = Kravolt("--headless --script - --frames 12 --music-frames 5 --audio-log - < /dev/null");
    ASSERT_EQ(looped.exitCode, 0) << looped.err;
    // "--audio-log -" sends the log to standard output, so the output holds nothing but the log.
    EXPECT_EQ(looped.out, "0 music-open Opening1.mid\n0 music-play\n5 music-play\n10 music-play\n");

    Result endless = Kravolt("--headless --script - --frames 12 --audio-log - < /dev/null");
    EXPECT_EQ(endless.out, "0 music-open Opening1.mid\n0 music-play\n");
}

// In headless mode the screenshot is the back buffer, 795 × 580 pixels.
TEST_F(CommandLine, HeadlessScreenshotIsTheBackBuffer) {
    Result result = Kravolt("--headless --script - --frames 5 --screenshot shot.png < /dev/null");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(PngSize(Path("shot.png")), (std::pair<int, int>(795, 580)));
}

// A replay seeks the way the viewer does: forward, back and forward again lands
// on the dump and picture of playing straight to that frame, and sound resumes
// there with the piece the game is playing.
TEST_F(CommandLine, WatchingWithSeeksEndsAsPlayingStraight) {
    // The replay is saved from a headless run of a corpus script, so both runs below watch the
    // same file.
    const std::string script = std::string(KRAVOLT_SOURCE_DIR) + "/tests/corpus/scripts/vs-rounds-1.txt";
    Result saved = Kravolt("--headless --script " + script + " --save-replay r.kvreplay");
    ASSERT_EQ(saved.exitCode, 0) << saved.err;

    Result straight = Kravolt("--headless --watch r.kvreplay --frames 400 --dump a.json --screenshot a.png");
    ASSERT_EQ(straight.exitCode, 0) << straight.err;
    // --seek visits 600, then 100, then 400. The run ends at the last of these, the same frame the
    // straight run stopped at.
    Result seeking = Kravolt(
        "--headless --watch r.kvreplay --seek 600,100,400 --dump b.json --screenshot b.png --trace b.jsonl "
        "--audio-log b.log");
    ASSERT_EQ(seeking.exitCode, 0) << seeking.err;
    // The dump and the picture must be byte for byte the same as those of playing straight to
    // frame 400.
    EXPECT_EQ(ReadFile(Path("b.json")), ReadFile(Path("a.json")));
    EXPECT_EQ(ReadFile(Path("b.png")), ReadFile(Path("a.png")));

    std::istringstream trace(ReadFile(Path("b.jsonl")));
    std::string line;
    std::vector<int> visited;
    while (std::getline(trace, line)) visited.push_back(nlohmann::json::parse(line)["frame"]);
    // The trace holds one line per seek target, not one per frame stepped through on the way.
    EXPECT_EQ(visited, (std::vector<int>{600, 100, 400}));
    // The piece comes from the straight run's dump. The seeking run's audio log must open and
    // start that piece at frame 400.
    const std::string piece = nlohmann::json::parse(ReadFile(Path("a.json")))["Music"]["file"];
    ASSERT_FALSE(piece.empty());
    EXPECT_NE(ReadFile(Path("b.log")).find("400 music-open " + piece + "\n400 music-play\n"), std::string::npos)
        << ReadFile(Path("b.log"));

    // A file cut short, and one whose third checksum disagrees, said as --frames says them.
    std::string bytes = ReadFile(Path("r.kvreplay"));
    // Each search starts one byte after the previous match. After three rounds, chunk is the start
    // of the third "KVFR" chunk found past the file's first byte.
    std::size_t chunk = 0;
    for (int n = 0; n < 3; ++n) chunk = bytes.find("KVFR", chunk + 1);
    std::string bad = bytes;
    // Flipping the lowest bit of a single byte inside the third chunk's checksum field makes that
    // checksum disagree with the game.
    bad[chunk + 14] ^= 1;  // magic, length, first frame, frames, then the checksum
    Write("bad.kvreplay", bad);
    // The cut copy keeps only the first 20 bytes of the third chunk, so that chunk is incomplete.
    Write("cut.kvreplay", bytes.substr(0, chunk + 20));
    // Going from 100 to 500 passes the bad checksum. The run stops at frame 180 with exit code 1,
    // and it still dumps the state at the frame where it stopped.
    Result outOfStep = Kravolt("--headless --watch bad.kvreplay --seek 100,500,50 --dump -");
    EXPECT_EQ(outOfStep.exitCode, 1);
    EXPECT_EQ(outOfStep.err, "kravolt: bad.kvreplay: the replay went out of step at frame 180\n");
    EXPECT_EQ(nlohmann::json::parse(outOfStep.out)["frame"], 180);
    // A file cut short is not an error: exit code is 0. The seek to 100000 stops at frame 120, the
    // last frame the file holds, and a single warning line is printed.
    Result cut = Kravolt("--headless --watch cut.kvreplay --seek 20,100000 --dump -");
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_EQ(cut.err, "kravolt: cut.kvreplay is cut short: it ends at frame 120\n");
    EXPECT_EQ(nlohmann::json::parse(cut.out)["frame"], 120);
}

}  // namespace
