#pragma once
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/game.h"
#include "support/run_helpers.h"

// One headless run of the game on a script: the state after every frame and
// every audio operation, one line each.
struct GameRun {
    Result result;
    std::vector<nlohmann::json> frames;  // frames[0] is the state after frame 1
    std::vector<std::string> audio;

    const nlohmann::json& last() const { return frames.back(); }
    // The stage whose handler ran in frame n (1-based): the stage the frame before left.
    StageCode handlerStage(std::size_t n) const {
        return n == 1 ? kStageTitle : StageCode(frames[n - 2].at("Stage").get<int>());
    }
    // The audio operations of one frame, without their frame numbers.
    std::vector<std::string> audioOf(int frame) const {
        std::vector<std::string> ops;
        const std::string prefix = std::to_string(frame) + " ";
        for (const std::string& line : audio)
            if (line.compare(0, prefix.size(), prefix) == 0) ops.push_back(line.substr(prefix.size()));
        return ops;
    }
};

inline GameRun RunGame(const std::string& script, const std::string& options = "") {
    const auto dir = TestDir();
    std::ofstream(dir / "script.txt") << script;
    GameRun run;
    run.result =
        RunCommand(dir, std::string(KRAVOLT_BIN) +
                            " --headless --script script.txt --trace trace.json --audio-log audio.log " + options);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    std::ifstream trace(dir / "trace.json");
    for (std::string line; std::getline(trace, line);) run.frames.push_back(nlohmann::json::parse(line));
    std::ifstream audio(dir / "audio.log");
    for (std::string line; std::getline(audio, line);) run.audio.push_back(line);
    std::filesystem::remove_all(dir);
    return run;
}

// How many frames in a row a screen ran: {stage, frames}.
using ScreenRun = std::pair<StageCode, int>;

// The screens a run went through, in order.
inline std::vector<ScreenRun> ScreenRuns(const GameRun& run) {
    std::vector<ScreenRun> runs;
    for (std::size_t n = 1; n <= run.frames.size(); ++n) {
        const StageCode stage = run.handlerStage(n);
        if (runs.empty() || runs.back().first != stage)
            runs.push_back({stage, 1});
        else
            ++runs.back().second;
    }
    return runs;
}
