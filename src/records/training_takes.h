#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/game.h"
#include "records/script.h"
#include "records/takes.h"
#include "training/training.h"

// What the command line asks of a run that starts in the training room.
struct TrainingStart {
    std::int32_t own = 1;    // player 1's machine, by catalogue id
    std::int32_t dummy = 1;  // the dummy's
    TrainingOptions options;
    std::string playbackFile;  // the take of --dummy playback FILE
};

// Plays the dummy's take into seat 2 of the frames that read it. A run, headless
// or in the window, calls it before each frame.
class TakePlayback {
public:
    // `file` is the take of the command line, `folder` where the recorded takes
    // are; `seed` makes the random slot's picks.
    TakePlayback(std::string file, std::string folder, std::uint32_t seed);

    // When the frame about to run reads the dummy from a take, puts the take's
    // next frame (nothing held without one) into seat 2's keys and joystick 1 of
    // `frame`. The take starts again from its first frame whenever playback
    // starts again and at each reset. A take that cannot be played gives one
    // line on standard error, and the dummy stands.
    void BeforeFrame(const Game& game, InputFrame& frame);

private:
    void Start(const Game& game);
    // The take of the slot the game names; empty when there is none to play.
    std::string Chosen(const Game& game);

    std::string file_;
    std::string folder_;
    std::minstd_rand random_;
    LoopedTake take_;
    bool playing_ = false;
    std::int32_t resets_ = 0;
    std::string told_;  // the take whose fault was last told, so a reset does not tell it again
};

// Keeps what player 1 does while playing the dummy for a take, and saves it in
// the take's slot once the game has ended the take. The window's run calls it
// around each frame.
class TakeRecording {
public:
    explicit TakeRecording(std::string folder);

    // Before a frame: keeps player 1's keys and pad of a frame that is part of a take.
    void BeforeFrame(const Game& game, const InputFrame& frame);
    // After it: saves the take when the frame ended it. False after one line on
    // standard error when it could not be saved; the game plays on.
    bool AfterFrame(const Game& game);

private:
    std::string folder_;
    std::vector<InputFrame> frames_;
    std::int32_t slot_ = 0;  // the slot being recorded, 0 when none
};

// The take of `frames` (player 1's keys and pad) as a script of seat 2's.
std::string TakeText(const std::vector<InputFrame>& frames);
