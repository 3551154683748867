#pragma once
// Plays corpus scripts in this process, as the headless run does, and hands
// each frame to the test.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "game/frame_step.h"
#include "platform/view.h"
#include "records/script.h"
#include "replays/fight_start.h"
#include "replays/replay_recorder.h"

inline Script CorpusScript(const std::string& name) {
    const std::filesystem::path path =
        std::filesystem::path(KRAVOLT_SOURCE_DIR) / "tests" / "corpus" / "scripts" / (name + ".txt");
    std::ifstream in(path);
    return ParseScript(in, path.string());
}

// Calls `after(game, input)` after every frame of the script; stops when it returns false.
inline void PlayScript(const Script& script, const std::function<bool(const Game&, FrameInputDevice&)>& after) {
    ScriptInput scriptInput(script);
    FrameInputDevice input;
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    const Devices devices(*view, input, platform::NoAudio(), platform::NoClock());
    StartGame(*game, devices);
    for (long long n = 1; n <= script.frames; ++n) {
        scriptInput.NextFrame(input.frame);
        StepFrame(*game, devices);
        if (!after(*game, input)) return;
    }
}

// The script's first fight, recorded from its introduction to its result as
// the game saves it; `last` is the game at the result.
inline Replay RecordScriptFight(const std::string& name, Game& last) {
    ReplayRecorder recorder;
    Replay replay;
    PlayScript(CorpusScript(name), [&](const Game& game, FrameInputDevice& input) {
        if (recorder.Recording()) {
            recorder.Frame(ReadHeldInputs(input), game);
            if (game.Screen.Stage == kStageResultBanner) {
                last = game;
                replay = recorder.Finish(game, game.Screen.Winner, FightEnding::Result);
                return false;
            }
        } else if (IsStartOfFight(game)) {
            ReplayHeader header;
            header.gameVersion = "1.1";
            header.catalogue = std::string(64, 'a');
            header.kind = ReplayKind::Versus;
            header.seats[0] = "player 1";
            header.seats[1] = "player 2";
            header.started = "2024-05-01T12:00:00Z";
            header.start = DescribeStart(game);
            recorder.Start(header);
        }
        return true;
    });
    return replay;
}
