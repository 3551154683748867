#include "shell/form.h"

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

// The fight reset: both seats, every shot and the computer opponent back to
// their starting values; armor, energy and ammunition from the equipped records.
void TForm1::STARTINGDATA() {
    for (int p = 0; p < 2; ++p) {
        PlayerState& pl = Player[p];
        pl.PosX = kSeatStart[p].PosX;
        pl.PosY = kSeatStart[p].PosY;
        pl.VelX = 0;
        pl.VelY = 0;
        pl.Facing = kSeatStart[p].Facing;
        pl.RecoverCount = 0;
        pl.Condition = 3;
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
        pl.PlayerNo = p + 1;
        pl.Armor = Machine[p].Armor;
        pl.Energy = Machine[p].Energy;
        pl.ChargeCount = 0;
        for (int k = 0; k < 4; ++k) pl.Ammo[k] = Arms[4 * p + k].Ammo;
    }
    for (ArmsState& grid : Shots)
        for (auto& rank : grid.Grid)
            for (Shot& shot : rank) DefaultArms(shot);
    CpuState = 0;
    CpuStep = 0;
    CpuPattern = 0;
    CpuTick = 0;
}
