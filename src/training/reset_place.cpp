#include "training/reset_place.h"

#include "battle/machine_motion.h"

namespace {

// Where the entrance leaves the machines when the fight begins: they have run
// past each other, so player 1 stands on the right.
struct Stand {
    std::int32_t PosX;
    std::int32_t PosY;
    std::int32_t Facing;
};
constexpr Stand kFightStart[2] = {{501, 250, 0}, {294, 340, 1}};

// In a corner both machines stand at the dummy's starting height, a little
// apart so that their bodies do not touch and collide at once. The dummy
// stands at the edge of the zone where the field pushes machines back, as
// near the edge as a fight lets a machine stay.
constexpr std::int32_t kCornerHeight = 340;
constexpr std::int32_t kCornerGap = 20;

void PutAtStart(Game& game) {
    for (int s = 0; s < 2; ++s) {
        PlayerState& player = game.Seats[s].Player;
        player.PosX = kFightStart[s].PosX;
        player.PosY = kFightStart[s].PosY;
        player.Facing = kFightStart[s].Facing;
    }
}

void PutInCorner(Game& game, bool left) {
    PlayerState& own = game.Seats[0].Player;
    PlayerState& dummy = game.Seats[1].Player;
    const std::int32_t apart = game.Seats[0].Machine.HalfWidth + game.Seats[1].Machine.HalfWidth + kCornerGap;
    dummy.PosX = left ? kEdgeZone : kFieldWidth - kEdgeZone;
    own.PosX = left ? dummy.PosX + apart : dummy.PosX - apart;
    dummy.PosY = kCornerHeight;
    own.PosY = kCornerHeight;
    dummy.Facing = left ? 1 : 0;
    own.Facing = left ? 0 : 1;
}

}  // namespace

void ResetTraining(Game& game) {
    // The fight's own reset clears the shots and fills the machines up.
    ResetFight(game);
    TrainingState& training = game.Training;
    if (training.Place == kPlaceStart) PutAtStart(game);
    if (training.Place == kPlaceLeftCorner) PutInCorner(game, true);
    if (training.Place == kPlaceRightCorner) PutInCorner(game, false);
    training.Readout = HitReadout{};
    training.QuietFrames = 0;
    training.MenuOpen = 0;
    training.Resets += 1;
}
