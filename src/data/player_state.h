#pragma once
#include <cstdint>

// The dynamic state of one seat in and around a fight.
struct PlayerState {
    std::int32_t PosX;
    std::int32_t PosY;
    std::int32_t VelX;
    std::int32_t VelY;
    std::int32_t Facing;        // 1 faces right, 0 faces left
    std::int32_t RecoverCount;
    std::int32_t Energy;
    std::int32_t Armor;
    std::uint8_t Condition;     // 2 hit, 3 normal, 4 recoil, 5 lunge
    std::uint8_t TurnFlag;
    std::uint8_t BoostFlag;
    std::uint8_t GuardFlag;
    std::int32_t TriggerCount[4];
    std::int32_t Ammo[4];       // 256 = unlimited
    std::uint8_t CanAct;
    std::uint8_t CanCollide;
    std::int32_t ChargeCount;
    std::int32_t RecoverTime;
    std::int32_t KnockVelX;
    std::int32_t DashSpeed;
    std::int32_t MachineId;
    std::uint8_t Decided;
    std::int32_t PlayerNo;
};
