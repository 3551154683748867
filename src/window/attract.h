#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/game.h"
#include "game/computer_fight.h"
#include "platform/view.h"
#include "records/script.h"

// Whether a frame's devices show that somebody is there: a key held, a joystick
// button down, or a joystick off its centre.
bool AnyInput(const InputFrame& frame);

// What the window does with a frame while the attract mode watches the game.
enum class AttractFrame {
    Game,  // the game runs the frame as usual
    Demo,  // a demo frame runs instead; the game waits where it was
    Hold,  // back from a demo: the game waits until the waking input is let go
};

// The window's attract mode: once the title has sat 1,800 frames without input,
// computer players fight one another on a game value and view of the demo's own,
// one random pair after another, until input comes. The player's game is never
// stepped meanwhile, so it takes up again exactly where it was.
class AttractMode {
public:
    static constexpr std::int32_t kIdleFrames = 1800;
    // A fight that has not ended by then gives way to the next pair.
    static constexpr std::int32_t kLongestFight = 3600;

    // `seed` picks the pairs; the game's own random source is never drawn from.
    explicit AttractMode(std::uint64_t seed);

    // Decides the coming frame from the game about to run it and the input read
    // for it. `live`: the input comes from the devices rather than a replay.
    AttractFrame Next(const Game& game, const InputFrame& input, bool live);

    // Runs one demo frame, on the demo's own game value and view: the player's
    // game, its random source included, is never touched. The demo reads no
    // input and plays no effect (one would cut short the effect the game left
    // playing); it sleeps its frame delay on `clock`.
    void StepDemo(platform::Clock& clock);

    bool Showing() const { return showing_; }
    const Game& DemoGame() const { return fight_->Play; }
    const View& DemoView() const { return *view_; }
    // Fights begun since the window opened.
    std::int32_t Fights() const { return fights_; }

private:
    void StartFight();

    std::vector<std::int32_t> machines_;
    std::unique_ptr<ComputerFight> fight_;
    std::unique_ptr<View> view_;
    std::uint64_t pairs_;  // the state of the generator that picks the pairs
    std::int32_t idle_ = 0;
    std::int32_t fights_ = 0;
    bool showing_ = false;
    bool holding_ = false;
};
