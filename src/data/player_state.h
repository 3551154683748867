#pragma once
#include <cstdint>

// What a machine is doing, as far as being hit and recovering go.
enum MachineCondition : std::uint8_t {
    kHit = 2,  // hit or collided: drawn white until it recovers
    kNormal = 3,
    kRecoil = 4,  // a shot's kick
    kLunge = 5,   // carried forward by a lunging weapon
};

// The dynamic state of one seat in and around a fight. The padding is spelled
// out and always zero, so a record hashes the same wherever it lives.
struct PlayerState {
    std::int32_t PosX;
    std::int32_t PosY;
    std::int32_t VelX;
    std::int32_t VelY;
    std::int32_t Facing;  // 1 faces right, 0 faces left
    std::int32_t RecoverCount;
    std::int32_t Energy;
    std::int32_t Armor;
    std::uint8_t Condition;  // a MachineCondition
    std::uint8_t TurnFlag;
    std::uint8_t BoostFlag;
    std::uint8_t GuardFlag;
    std::int32_t TriggerCount[4];
    std::int32_t Ammo[4];  // 256 = unlimited
    std::uint8_t CanAct;
    std::uint8_t CanCollide;
    std::uint8_t Padding1[2]{};
    std::int32_t ChargeCount;
    std::int32_t RecoverTime;
    std::int32_t KnockVelX;
    std::int32_t DashSpeed;
    std::int32_t MachineId;
    std::uint8_t Decided;
    std::uint8_t Padding2[3]{};
    std::int32_t PlayerNo;
};
