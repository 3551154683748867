#include "training/refill.h"

void RefillMachines(Game& game) {
    for (Seat& seat : game.Seats) {
        seat.Player.Armor = seat.Machine.Armor;
        seat.Player.Energy = seat.Machine.Energy;
        for (int k = 0; k < 4; ++k) seat.Player.Ammo[k] = seat.Arms[k].Ammo;
    }
}

void StepRefill(Game& game, bool busy) {
    TrainingState& training = game.Training;
    if (busy) {
        training.QuietFrames = 0;
        return;
    }
    // The count stops once it has arrived: the refill comes once, and a long
    // quiet spell never wraps the counter.
    if (training.QuietFrames >= kRefillFrames) return;
    if (++training.QuietFrames == kRefillFrames && training.Refill == 1) RefillMachines(game);
}

void RaiseFallen(Game& game) {
    for (Seat& seat : game.Seats)
        if (seat.Player.Armor < 1) seat.Player.Armor = seat.Machine.Armor;
}
