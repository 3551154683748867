/*
 * Puts both seats back at fixed starting positions and facings for a new fight, and clears their
 * motion, flags, counters and charge. Armour, energy and ammunition come from the machine and
 * weapons each seat has equipped, its shots are freed, and the computer opponent's state is
 * emptied.
 */
#include "data/game.h"

namespace {

struct SeatStart {
    std::int32_t PosX;
    std::int32_t PosY;
    std::int32_t Facing;
};

// The seats start far apart and at different heights, facing each other.
constexpr SeatStart kSeatStart[2] = {
    {1, 250, 1},
    {794, 340, 0},
};

}  // namespace

void ResetFight(Game& game) {
    for (int p = 0; p < 2; ++p) {
        Seat& seat = game.Seats[p];
        PlayerState& pl = seat.Player;
        pl.PosX = kSeatStart[p].PosX;
        pl.PosY = kSeatStart[p].PosY;
        pl.VelX = 0;
        pl.VelY = 0;
        pl.Facing = kSeatStart[p].Facing;
        pl.RecoverCount = 0;
        pl.Condition = kNormal;
        pl.TurnFlag = 0;
        pl.BoostFlag = 0;
        pl.GuardFlag = 0;
        for (int k = 0; k < 4; ++k) pl.TriggerCount[k] = 0;
        pl.CanAct = 1;
        pl.CanCollide = 1;
        pl.RecoverTime = 0;
        pl.KnockVelX = 0;
        pl.DashSpeed = 0;
        pl.Decided = 0;
        // Seat index 0 becomes player 1, matching the 1-or-2 seat numbers the screen state uses.
        // MachineId is left as it was, so the equipped machine survives the reset.
        pl.PlayerNo = p + 1;
        pl.Armor = seat.Machine.Armor;
        pl.Energy = seat.Machine.Energy;
        pl.ChargeCount = 0;
        for (int k = 0; k < 4; ++k) pl.Ammo[k] = seat.Arms[k].Ammo;
        ResetShots(seat);
    }
    game.Cpu = ComputerState{};
}
