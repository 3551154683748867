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
