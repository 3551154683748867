#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "records/script.h"

// A take is what player 1 did while playing the training room's dummy, kept as
// a script of seat 2's keys and joystick 1: played into seat 2, it decodes
// exactly as player 1's keys and pad did in the dummy's seat.

// $XDG_DATA_HOME/kravolt/training, else $HOME/.local/share/kravolt/training; empty with neither.
std::string TakesFolder();
// The file of take slot `slot` (1..kTakeSlots) of machine `machine`'s dummy in `folder`.
std::string TakePath(const std::string& folder, std::int32_t machine, int slot);

// Seat 1's keys and joystick 0 of `frame` as seat 2's keys and joystick 1, nothing else held.
InputFrame AsSeatTwo(const InputFrame& frame);

// A take's frames, played round and round into seat 2.
class LoopedTake {
public:
    LoopedTake() = default;
    LoopedTake(const LoopedTake&) = delete;
    LoopedTake& operator=(const LoopedTake&) = delete;

    // Reads a take from `path`. False with `why` when it cannot be read, has a
    // bad line or holds no frame; there is then no take.
    bool Load(const std::string& path, std::string& why);
    // No take: seat 2 holds nothing.
    void Clear();
    // The next frame is the take's first.
    void Restart();
    // Puts the take's next frame into seat 2's keys and joystick 1 of `frame`;
    // the rest of `frame` stays as it is.
    void Overlay(InputFrame& frame);

private:
    Script script_;
    std::optional<ScriptInput> input_;  // reads script_; none without a take
    long long played_ = 0;              // frames of the current time round
};
