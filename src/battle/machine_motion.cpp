#include "battle/machine_motion.h"

#include <initializer_list>

namespace {

// What each button code does: the three flags and the weapon trigger it holds
// (0 none, else weapon 1..4). Codes 1..8 are single buttons (guard, weapon 1,
// weapon 2, boost, weapon 3, weapon 4, turn, boost); 9..36 are the pairs
// (1,2), (1,3) .. (1,8), (2,3) .. (7,8). Guard silences a weapon, two weapons
// silence each other, and boost or turn with a weapon give both.
struct ButtonEffect {
    std::uint8_t Guard;
    std::uint8_t Turn;
    std::uint8_t Boost;
    std::uint8_t Weapon;
};

constexpr ButtonEffect kButtonEffects[37] = {
    {0, 0, 0, 0},  // 0 nothing
    {1, 0, 0, 0},  // 1 guard
    {0, 0, 0, 1},  // 2 weapon 1
    {0, 0, 0, 2},  // 3 weapon 2
    {0, 0, 1, 0},  // 4 boost
    {0, 0, 0, 3},  // 5 weapon 3
    {0, 0, 0, 4},  // 6 weapon 4
    {0, 1, 0, 0},  // 7 turn
    {0, 0, 1, 0},  // 8 boost
    {1, 0, 0, 0},  // 9 guard + weapon 1
    {1, 0, 0, 0},  // 10 guard + weapon 2
    {1, 0, 1, 0},  // 11 guard + boost
    {1, 0, 0, 0},  // 12 guard + weapon 3
    {1, 0, 0, 0},  // 13 guard + weapon 4
    {1, 1, 0, 0},  // 14 guard + turn
    {1, 0, 1, 0},  // 15 guard + boost
    {0, 0, 0, 0},  // 16 weapons 1 + 2
    {0, 0, 1, 1},  // 17 weapon 1 + boost
    {0, 0, 0, 0},  // 18 weapons 1 + 3
    {0, 0, 0, 0},  // 19 weapons 1 + 4
    {0, 1, 0, 1},  // 20 weapon 1 + turn
    {0, 0, 1, 1},  // 21 weapon 1 + boost
    {0, 0, 1, 2},  // 22 weapon 2 + boost
    {0, 0, 0, 0},  // 23 weapons 2 + 3
    {0, 0, 0, 0},  // 24 weapons 2 + 4
    {0, 1, 0, 2},  // 25 weapon 2 + turn
    {0, 0, 1, 2},  // 26 weapon 2 + boost
    {0, 0, 1, 3},  // 27 boost + weapon 3
    {0, 0, 1, 4},  // 28 boost + weapon 4
    {0, 1, 1, 0},  // 29 boost + turn
    {0, 0, 1, 0},  // 30 boost + boost
    {0, 0, 0, 0},  // 31 weapons 3 + 4
    {0, 1, 0, 3},  // 32 weapon 3 + turn
    {0, 0, 1, 3},  // 33 weapon 3 + boost
    {0, 1, 0, 4},  // 34 weapon 4 + turn
    {0, 0, 1, 4},  // 35 weapon 4 + boost
    {0, 1, 1, 0},  // 36 turn + boost
};
constexpr std::int32_t kButtonCodes = sizeof(kButtonEffects) / sizeof(kButtonEffects[0]);

// Boost only pays off above this energy, judged before the frame's drain.
constexpr std::int32_t kBoostEnergy = 50;
constexpr std::int32_t kBoostDrain = 2;
constexpr std::int32_t kEdgeShift = 8;

}  // namespace

void ApplyControls(PlayerState& player, std::int32_t button, std::int32_t dirX, std::int32_t dirY,
                   const MachineData& machine) {
    if (player.CanAct == 1 && button >= 0 && button < kButtonCodes) {
        const ButtonEffect& e = kButtonEffects[button];
        player.GuardFlag = e.Guard;
        player.TurnFlag = e.Turn;
        player.BoostFlag = e.Boost;
        for (int k = 0; k < 4; ++k) {
            if (e.Weapon == k + 1)
                player.TriggerCount[k] += 1;
            else
                player.TriggerCount[k] = 0;
        }
    }

    const bool boost = player.BoostFlag != 0 && player.Energy > kBoostEnergy;
    const std::int32_t forward = boost ? machine.BoostSpeed : machine.Speed;
    const std::int32_t back = boost ? machine.BoostBackSpeed : machine.BackSpeed;
    const std::int32_t lift = boost ? machine.BoostLiftSpeed : machine.LiftSpeed;

    switch (dirX) {
    case 0:
        player.VelX = 0;
        break;
    case 1:
        if (player.Facing == 1) {
            player.VelX = forward;
        } else if (player.TurnFlag == 0) {
            player.VelX = back;
        } else {
            player.Facing = 1;
            player.VelX = forward;
        }
        break;
    case -1:
        if (player.Facing == 1)
            player.VelX = player.TurnFlag == 0 ? -back : -forward;
        else
            player.VelX = -forward;
        break;
    default:
        break;
    }

    switch (dirY) {
    case 1:
        player.VelY = -lift;
        break;
    case 2:
        player.VelY = lift;
        break;
    case 3:
        player.VelY = 0;
        break;
    default:
        break;
    }
}

void PlayerEnergy(PlayerState& player, const MachineData& machine) {
    if (player.BoostFlag == 1) {
        if (player.Energy - kBoostDrain > 0) player.Energy -= kBoostDrain;
    } else if (player.Energy < machine.Energy) {
        player.Energy += 1;
    }
}

void PlayerMove(PlayerState& player, std::int32_t fieldShift) {
    player.PosX += player.VelX + player.KnockVelX + fieldShift;
    player.PosY += player.VelY;
}

void PlayerRecover(PlayerState& player, const MachineData& machine) {
    if (player.Condition != kHit && player.Condition != kRecoil && player.Condition != kLunge) return;
    player.RecoverCount += machine.Balance;
    if (player.RecoverCount >= player.RecoverTime) {
        player.KnockVelX = 0;
        player.CanAct = 1;
        player.Condition = kNormal;
        player.RecoverCount = 0;
        player.RecoverTime = 0;
    }
}

void FaceEachOther(PlayerState& p1, PlayerState& p2) {
    if (p1.PosX == p2.PosX) return;
    const bool p1Left = p1.PosX < p2.PosX;
    // Facing right is 1; a turned machine faces the other way.
    p1.Facing = (p1Left ? 1 : 0) ^ (p1.TurnFlag != 0 ? 1 : 0);
    p2.Facing = (p1Left ? 0 : 1) ^ (p2.TurnFlag != 0 ? 1 : 0);
}

std::int32_t FieldShift(const PlayerState& p1, const PlayerState& p2) {
    std::int32_t shift = 0;
    for (const PlayerState* p : {&p1, &p2}) {
        if (p->PosX < kEdgeZone) shift += kEdgeShift;
        if (p->PosX > kFieldWidth - kEdgeZone) shift -= kEdgeShift;
    }
    return shift;
}

void MoveWithinField(PlayerState& player, std::int32_t fieldShift) {
    const std::int32_t nx = player.PosX + player.VelX + player.KnockVelX + fieldShift;
    const std::int32_t ny = player.PosY + player.VelY;
    if (0 < nx && nx < kFieldWidth && 0 < ny && ny < kFieldHeight) PlayerMove(player, fieldShift);
    const std::int32_t shifted = player.PosX + fieldShift;
    if (0 < shifted && shifted < kFieldWidth) player.PosX = shifted;
}
