// Shares the counting allocator of this binary (cached_text_alloc_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "game/frame_step.h"
#include "platform/view.h"
#include "records/script.h"
#include "training/training.h"

extern std::atomic<long> g_allocations;

namespace {

// Every frame of a visit to the training room after its start: the
// introduction, the entrance, a fight with hits, numbers and boxes, the pause
// menu opened, moved through and closed, a reset, and a take recorded.
long VisitAllocations(Game& game, const Devices& devices, FrameInputDevice& input) {
    TrainingOptions options;
    options.dummy = kDummyCpu;
    options.hitboxes = true;
    StartTraining(game, devices, 1, 4, options);
    const long before = g_allocations;
    auto step = [&](std::initializer_list<unsigned> keys) {
        input.frame.keys.reset();
        for (unsigned k : keys) input.frame.keys.set(k);
        StepFrame(game, devices);
    };
    for (int n = 0; n < 200; ++n) step({'D', 'S', 'K'});
    step({kMenuKey});
    for (int n = 0; n < 4; ++n) {
        step({'S'});
        step({});
    }
    step({kMenuKey});
    step({kResetKey});
    game.Training.RecordSlot = 1;
    for (int n = 0; n < 50; ++n) step({'A', 'G'});
    step({kMenuKey});
    for (int n = 0; n < 50; ++n) step({'D', 'H'});
    return g_allocations - before;
}

TEST(Allocation, ATrainingVisitAllocatesNothingOnceTheFirstHasRun) {
    auto game = std::make_unique<Game>();
    auto view = std::make_unique<View>();
    FrameInputDevice input;
    const Devices devices(*view, input, platform::NoAudio(), platform::NoClock());
    StartGame(*game, devices);
    VisitAllocations(*game, devices, input);
    EXPECT_EQ(VisitAllocations(*game, devices, input), 0);
}

}  // namespace
