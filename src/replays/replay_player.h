#pragma once
#include <cstdint>

#include "data/game.h"
#include "platform/view.h"
#include "replays/held_input.h"
#include "replays/replay_file.h"

// The devices as the introduction finds them: a black screen and the select
// screen's beat looping.
void SetTheStage(const Devices& devices);

// Plays a replay frame by frame from its start, checking the game against the
// replay's checksums as it goes. The devices it plays with read their input
// from Input().
class ReplayPlayer {
public:
    enum class Step { Played, End, OutOfStep };

    explicit ReplayPlayer(const Replay& replay);

    platform::InputDevice& Input() { return keyboard_; }
    const Game& State() const { return game_; }
    // Frames played since the start: the game is the state after them.
    std::uint32_t Frame() const { return frame_; }

    // Back to the start of the fight.
    void Restart();
    // The next frame; End without playing past the replay's last frame, and
    // OutOfStep when the game after it disagrees with the replay's checksum.
    Step PlayFrame(const Devices& devices);

private:
    const Replay& replay_;
    HeldKeyboard keyboard_;
    Game game_;
    std::uint32_t frame_ = 0;
    std::size_t run_ = 0;
    std::uint32_t runUsed_ = 0;
};
