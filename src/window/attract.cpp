#include "window/attract.h"

#include "render/draw.h"
#include "screens/screens.h"
#include "tournament/tournament.h"

namespace {

constexpr std::uint32_t kCentre = 32768;

}  // namespace

// The game reads any stick position off the centre as a direction, so a stick
// that has left it is a player even with no button down. Z is no control of the game's.
bool AnyInput(const InputFrame& frame) {
    if (frame.keys.any()) return true;
    for (int id = 0; id < 2; ++id) {
        const JOYINFO& sample = frame.joySample[id];
        if (frame.joyPresent[id] && (sample.wButtons != 0 || sample.wXpos != kCentre || sample.wYpos != kCentre))
            return true;
    }
    return false;
}

AttractMode::AttractMode(std::uint64_t seed) : machines_(TournamentMachines()), pairs_(seed) {}

AttractFrame AttractMode::Next(const Game& game, const InputFrame& input, bool live) {
    const bool someone = AnyInput(input);
    if (showing_ && someone) {
        showing_ = false;
        holding_ = true;
    }
    // The key that ends a demo only wakes the title: were it passed on, it would
    // also move the title's menu or start a game.
    if (holding_ && someone) return AttractFrame::Hold;
    holding_ = false;
    if (showing_) return AttractFrame::Demo;

    // Replayed frames are somebody's play, never idle, even where they hold no key.
    if (!live || someone || game.Screen.Stage != kStageTitle || machines_.size() < 2) {
        idle_ = 0;
        return AttractFrame::Game;
    }
    if (idle_ < kIdleFrames) {
        ++idle_;
        return AttractFrame::Game;
    }
    idle_ = 0;
    showing_ = true;
    // The demo's game and view are made when the first demo starts, not when the
    // window opens: a player who never leaves the title alone holds no second
    // screen of pixels. Its frames, and the pairs after the first, allocate nothing.
    if (!view_) {
        fight_ = std::make_unique<ComputerFight>();
        view_ = std::make_unique<View>();
    }
    StartFight();
    return AttractFrame::Demo;
}

// Two different machines, so the demo never shows a machine fighting its own double.
void AttractMode::StartFight() {
    const std::uint64_t count = machines_.size();
    const std::uint64_t first = SplitMix64(pairs_) % count;
    const std::uint64_t second = (first + 1 + SplitMix64(pairs_) % (count - 1)) % count;
    StartComputerFight(*fight_, Devices(*view_), machines_[first], machines_[second], FightStartOf(SplitMix64(pairs_)));
    // Versus introduces its fighters first; the introduction ends on the entrance
    // StartComputerFight prepared, on the black field it drew.
    fight_->Play.Screen.Stage = kStageIntroduce;
    fight_->Play.Screen.StageTimer = 0;
    ++fights_;
}

void AttractMode::StepDemo(platform::Clock& clock) {
    const Devices devices(*view_, platform::NoInput(), platform::NoAudio(), clock);
    bool over = false;
    Game& play = fight_->Play;
    if (play.Screen.Stage == kStageIntroduce) {
        EraseLastFrame(devices.BackBuffer, play);
        RunIntroduction(play, devices);
    } else {
        over = StepComputerFight(*fight_, devices) || fight_->Frames >= kLongestFight;
    }
    BitBlt(&devices.Surface, 0, 0, kScreenWidth, kScreenHeight, &devices.BackBuffer, 0, 0, SRCCOPY);
    Sleep(clock, unsigned(play.Settings.FrameDelay));
    if (over) StartFight();
}
