// Every fight played in the window is saved as a replay that plays back, headless,
// to the game the window ended the fight on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/game.h"
#include "support/game_process.h"

namespace fs = std::filesystem;

namespace {

using ReplaySaving = DisplayTest;

// The first frame of a headless trace that shows the result banner; 0 for none.
int FirstBanner(const fs::path& trace) {
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json frame = nlohmann::json::parse(line);
        if (frame.at("Stage") == int(kStageResultBanner)) return frame.at("frame");
    }
    return 0;
}

// A dump with what is not the game's own left out: the frame count differs
// between a run from start-up and a replay from its fight's start, and so does
// the music the run's audio device last opened.
nlohmann::json GameOf(const fs::path& dump) {
    nlohmann::json game = nlohmann::json::parse(ReadFile(dump));
    game.erase("frame");
    game.erase("Music");
    return game;
}

TEST_F(ReplaySaving, AStoryWinAndAVersusRoundEachLeaveOneReplayThatPlaysBackToTheirEnd) {
    struct Case {
        const char* script;
        const char* mode;
        int winner;
    };
    const Case cases[] = {{"story-aps-won", "story", 1}, {"vs-rounds-1", "versus", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path dir = dir_ / c.script;
        fs::create_directories(dir);
        const std::string script =
            (fs::path(KRAVOLT_SOURCE_DIR) / "tests" / "corpus" / "scripts" / (std::string(c.script) + ".txt")).string();
        const std::string kravolt = std::string(KRAVOLT_BIN);
        const Result traced = RunCommand(dir, kravolt + " --headless --script " + script + " --trace script.jsonl");
        ASSERT_EQ(traced.exitCode, 0) << traced.err;
        const int banner = FirstBanner(dir / "script.jsonl");
        ASSERT_GT(banner, 0) << "the script's first fight ends on no result";

        // A few frames past the banner: the first fight only, and the window closed on the result.
        const std::string env = WindowEnv(display_->name()) + "XDG_DATA_HOME='" + (dir / "data").string() +
                                "' XDG_CONFIG_HOME='" + (dir / "config").string() + "' ";
        const Result window = RunCommand(dir, env + "timeout 120 " + kravolt + " --uncapped --no-attract --replay " +
                                                  script + " --exit-after " + std::to_string(banner + 10));
        ASSERT_EQ(window.exitCode, 0) << window.err;
        EXPECT_EQ(window.err, "");

        const fs::path folder = dir / "data" / "kravolt" / "replays";
        std::vector<fs::path> saved;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder)) saved.push_back(entry.path());
        ASSERT_EQ(saved.size(), 1u);
        const std::string file = saved[0].string();
        EXPECT_NE(file.find(std::string("_") + c.mode + ".kvreplay"), std::string::npos) << file;

        const Result info = RunCommand(dir, kravolt + " --replay-info '" + file + "'");
        ASSERT_EQ(info.exitCode, 0) << info.err;
        const nlohmann::json header = nlohmann::json::parse(info.out);
        EXPECT_EQ(header.at("mode"), c.mode);
        EXPECT_EQ(header.at("ending"), "result");
        EXPECT_EQ(header.at("winner"), c.winner);

        // Played back, every checksum the window took agrees (or --watch fails), and
        // the last game is that of the same script run headless to the banner.
        const Result watched = RunCommand(dir, kravolt + " --headless --watch '" + file + "' --dump watch.json");
        ASSERT_EQ(watched.exitCode, 0) << watched.err;
        const Result scripted = RunCommand(dir, kravolt + " --headless --script " + script + " --frames " +
                                                    std::to_string(banner) + " --dump script.json");
        ASSERT_EQ(scripted.exitCode, 0) << scripted.err;
        EXPECT_EQ(GameOf(dir / "watch.json"), GameOf(dir / "script.json"));
        EXPECT_EQ(GameOf(dir / "watch.json").at("Stage"), int(kStageResultBanner));
    }
}

}  // namespace
