#pragma once
// A training room run in this process: the game started as `--training` starts
// it, stepped a frame at a time with the keys the test holds.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "game/frame_step.h"
#include "platform/view.h"
#include "records/script.h"
#include "training/training.h"

class TrainingRoom {
public:
    TrainingRoom() = default;
    TrainingRoom(const TrainingRoom&) = delete;
    TrainingRoom& operator=(const TrainingRoom&) = delete;

    Devices devices() { return Devices(*view, input, platform::NoAudio(), platform::NoClock()); }

    void Start(std::int32_t own, std::int32_t dummy, const TrainingOptions& options) {
        StartTraining(*game, devices(), own, dummy, options);
    }

    // One frame with exactly these keys held.
    void Step(std::initializer_list<unsigned> keys = {}) { Step(std::vector<unsigned>(keys)); }
    void Step(const std::vector<unsigned>& keys) {
        input.frame.keys.reset();
        for (unsigned k : keys) input.frame.keys.set(k);
        StepFrame(*game, devices());
    }

    // Through the introduction and the entrance to the first frame of the fight
    // (bounded: both take 125 frames).
    void ToFight() {
        for (int n = 0; n < 400 && game->Screen.Stage != kStageFight; ++n) Step();
        ASSERT_EQ(game->Screen.Stage, kStageFight);
    }

    FrameInputDevice input;
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<View> view = std::make_unique<View>();
};
