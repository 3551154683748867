#include "training/reset_place.h"

namespace {

// In a corner both machines stand at the dummy's starting height, a little
// apart so that their bodies do not touch and collide at once.
constexpr std::int32_t kCornerHeight = 340;
constexpr std::int32_t kCornerGap = 20;
constexpr std::int32_t kLeftEdge = 1;  // as close to the edge as a fight's start puts a machine
constexpr std::int32_t kRightEdge = 794;

void PutInCorner(Game& game, bool left) {
    PlayerState& own = game.Seats[0].Player;
    PlayerState& dummy = game.Seats[1].Player;
    const std::int32_t apart = game.Seats[0].Machine.HalfWidth + game.Seats[1].Machine.HalfWidth + kCornerGap;
    dummy.PosX = left ? kLeftEdge : kRightEdge;
    own.PosX = left ? dummy.PosX + apart : dummy.PosX - apart;
    dummy.PosY = kCornerHeight;
    own.PosY = kCornerHeight;
    dummy.Facing = left ? 1 : 0;
    own.Facing = left ? 0 : 1;
}

}  // namespace

void ResetTraining(Game& game) {
    // The fight's own reset puts the machines at the start and fills them up.
    ResetFight(game);
    TrainingState& training = game.Training;
    if (training.Place == kPlaceLeftCorner) PutInCorner(game, true);
    if (training.Place == kPlaceRightCorner) PutInCorner(game, false);
    training.Readout = HitReadout{};
    training.QuietFrames = 0;
    training.MenuOpen = 0;
    training.Resets += 1;
}
