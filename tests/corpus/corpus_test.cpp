// Every corpus entry played headless must write the same frame trace, audio log
// and last screenshot as when its digests were recorded. The entries are the
// scripts in scripts/ and a few long fuzzer seeds made afresh by the fuzzer.
// Recording is tests/corpus/record-digests; this test only compares.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path kCorpusDir = fs::path(KRAVOLT_SOURCE_DIR) / "tests" / "corpus";
const fs::path kScriptDir = kCorpusDir / "scripts";
const fs::path kDigestFile = kCorpusDir / "digests.txt";

// Long fuzzer seeds, regenerated at each run rather than stored: the fuzzer's
// own input is part of what must not change.
constexpr int kFirstFuzzSeed = 1000;
constexpr int kFuzzSeeds = 10;
constexpr int kFuzzFrames = 20000;

// A sanitized debug build plays a long seed in a few minutes; a hung game must
// not hold the suite for ever.
constexpr auto kProcessDeadline = std::chrono::minutes(20);

// Must match tests/corpus/record-digests.
constexpr const char* kOptionsTag = "# corpus:";
const std::string kFuzzPrefix = "fuzz-";

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(kScriptDir, error))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> EntryNames() {
    std::vector<std::string> names = ScriptNames();
    for (int i = 0; i < kFuzzSeeds; ++i) names.push_back(kFuzzPrefix + std::to_string(kFirstFuzzSeed + i));
    return names;
}

struct Digests {
    std::string trace, audio, screenshot;
};

// name -> digests; a malformed line fails the test that reads it.
std::map<std::string, Digests> ReadDigestFile() {
    std::map<std::string, Digests> digests;
    std::ifstream in(kDigestFile);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> w = Words(line);
        if (w.size() != 4) {
            ADD_FAILURE() << kDigestFile.string() << ":" << number << ": expected NAME TRACE AUDIO SCREENSHOT";
            continue;
        }
        if (!digests.emplace(w[0], Digests{w[1], w[2], w[3]}).second)
            ADD_FAILURE() << kDigestFile.string() << ":" << number << ": " << w[0] << " listed twice";
    }
    return digests;
}

struct ProcessRun {
    int status = -1;  // exit code, or -1 when killed or not started
    std::string what;
};

// Runs argv in `dir` with standard output and error into files there.
ProcessRun Spawn(const std::vector<std::string>& argv, const fs::path& dir, const std::string& outName) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string out = (dir / (outName + ".out")).string();
    const std::string err = (dir / (outName + ".err")).string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProcessRun run;
    if (spawned != 0) {
        run.what = "cannot start " + argv[0];
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + kProcessDeadline;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.what = argv[0] + " timed out";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    std::ifstream errors(err);
    run.what = argv[0] + " exited with " + std::to_string(run.status) + ": " +
               std::string(std::istreambuf_iterator<char>(errors), {});
    return run;
}

// SHA-256 of each file, through coreutils, in the given order.
std::vector<std::string> Sha256(const fs::path& dir, const std::vector<std::string>& files) {
    std::vector<std::string> argv = {"/usr/bin/sha256sum"};
    argv.insert(argv.end(), files.begin(), files.end());
    const ProcessRun run = Spawn(argv, dir, "sha256sum");
    if (run.status != 0) {
        ADD_FAILURE() << run.what;
        return {};
    }
    std::ifstream in(dir / "sha256sum.out");
    std::vector<std::string> digests;
    for (std::string line; std::getline(in, line);) digests.push_back(Words(line).at(0));
    return digests;
}

class Corpus : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / ("kravolt-corpus-" + GetParam() + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // An empty sound folder: what the game finds on disk plays no part.
        fs::create_directory(dir_ / "data");
    }
    void TearDown() override {
        if (keep_)
            std::cout << "outputs of " << GetParam() << " kept in " << dir_.string() << "\n";
        else if (!dir_.empty())
            fs::remove_all(dir_);
    }

    // The script to play and its extra options.
    bool Prepare(fs::path& script, std::vector<std::string>& options) {
        const std::string& name = GetParam();
        if (name.starts_with(kFuzzPrefix)) {
            const std::string seed = name.substr(kFuzzPrefix.size());
            const ProcessRun made = Spawn({KRAVOLT_FUZZ_BIN, "--seed", seed, "--seeds", "1", "--frames",
                                           std::to_string(kFuzzFrames), "--keep", "--out", dir_.string()},
                                          dir_, "fuzz");
            EXPECT_EQ(made.status, 0) << made.what;
            script = dir_ / ("fuzz-seed-" + seed + ".txt");
            // The fuzzer's first line is the command that replays the seed.
            const std::vector<std::string> words = Words(FirstLine(script));
            const auto music = std::find(words.begin(), words.end(), "--music-frames");
            if (music != words.end() && music + 1 != words.end()) options = {*music, *(music + 1)};
            return made.status == 0;
        }
        script = kScriptDir / (name + ".txt");
        const std::string first = FirstLine(script);
        if (first.starts_with(kOptionsTag)) options = Words(first.substr(std::string(kOptionsTag).size()));
        return true;
    }

    fs::path dir_;
    bool keep_ = false;
};

TEST_P(Corpus, PlaysAsRecorded) {
#ifdef KRAVOLT_CORPUS_SCRIPTS_ONLY
    // Under the sanitizers a long seed takes minutes; the plain build plays them,
    // and the determinism test holds the sanitized build's runs to the plain one's.
    if (GetParam().starts_with(kFuzzPrefix)) GTEST_SKIP() << "long fuzzer seeds run in the plain build";
#endif
    const std::map<std::string, Digests> recorded = ReadDigestFile();
    const auto expected = recorded.find(GetParam());
    ASSERT_NE(expected, recorded.end()) << GetParam() << " has no line in " << kDigestFile.string();

    fs::path script;
    std::vector<std::string> options;
    keep_ = true;
    ASSERT_TRUE(Prepare(script, options));
    std::vector<std::string> argv = {KRAVOLT_BIN,   "--headless", "--script",     script.string(),
                                     "--data",      "data",       "--trace",      "trace.jsonl",
                                     "--audio-log", "audio.log",  "--screenshot", "last.png"};
    argv.insert(argv.end(), options.begin(), options.end());
    const ProcessRun played = Spawn(argv, dir_, "kravolt");
    ASSERT_EQ(played.status, 0) << played.what;

    const std::vector<std::string> got = Sha256(dir_, {"trace.jsonl", "audio.log", "last.png"});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], expected->second.trace) << GetParam() << ": the frame trace differs";
    EXPECT_EQ(got[1], expected->second.audio) << GetParam() << ": the audio log differs";
    EXPECT_EQ(got[2], expected->second.screenshot) << GetParam() << ": the last screenshot differs";
    keep_ = HasFailure();
}

INSTANTIATE_TEST_SUITE_P(Entries, Corpus, ::testing::ValuesIn(EntryNames()),
                         [](const ::testing::TestParamInfo<std::string>& entry) {
                             std::string name = entry.param;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST(CorpusDigests, EveryEntryHasOneLineAndEveryLineAnEntry) {
    const std::vector<std::string> entries = EntryNames();
    ASSERT_GT(ScriptNames().size(), 0u) << "no scripts in " << kScriptDir.string();
    std::set<std::string> listed;
    for (const auto& [name, digests] : ReadDigestFile()) listed.insert(name);
    for (const std::string& name : entries)
        EXPECT_TRUE(listed.count(name)) << name << " has no line in " << kDigestFile.string();
    for (const std::string& name : listed)
        EXPECT_TRUE(std::find(entries.begin(), entries.end(), name) != entries.end())
            << kDigestFile.string() << " lists " << name << ", which has no script";
}

TEST(CorpusDigests, ScriptOptionsAreHeadlessRunOptionsOnly) {
    // The test adds the outputs itself; a script that named them would write elsewhere.
    const std::set<std::string> allowed = {"--versus", "--music-frames", "--frames"};
    for (const std::string& name : ScriptNames()) {
        const std::string first = FirstLine(kScriptDir / (name + ".txt"));
        if (!first.starts_with(kOptionsTag)) continue;
        for (const std::string& word : Words(first.substr(std::string(kOptionsTag).size()))) {
            if (!word.starts_with("--")) continue;
            EXPECT_TRUE(allowed.count(word)) << name << ": " << word;
        }
    }
}

}  // namespace
