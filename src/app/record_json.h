#pragma once
#include <nlohmann/json.hpp>

#include "control/input_state.h"
#include "data/arms_data.h"
#include "data/arms_state.h"
#include "data/machine_data.h"
#include "data/player_state.h"

// Every record field under its own name, for the state dump and the catalogue listing.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(InputState, Button, DirX, DirY)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PlayerState, PosX, PosY, VelX, VelY, Facing, RecoverCount, Energy, Armor, Condition,
                                   TurnFlag, BoostFlag, GuardFlag, TriggerCount, Ammo, CanAct, CanCollide, ChargeCount,
                                   RecoverTime, KnockVelX, DashSpeed, MachineId, Decided, PlayerNo)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PatternStep, Button, DirX, DirY, Frames, Next)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(MachineData, Speed, BackSpeed, LiftSpeed, BoostSpeed, BoostBackSpeed, BoostLiftSpeed,
                                   Armor, Weight, Balance, Energy, HalfWidth, HalfHeight, HitSize, MachineId, Faction,
                                   CpuPatterns)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ArmsStep, HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage,
                                   Knock, Stun, StepNext, CanHit)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ArmsData, Rows, Cols, RandomRows, FireLag, MuzzleX, MuzzleY, Ammo, EnergyCost,
                                   FireMode, DashSpeed, SoundCode, HitSound, NameCode, Steps, HideOnHit, DisarmOnHit,
                                   KnockMode)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Shot, PosX, PosY, PosX2, PosY2, Dir, Tick, Active, Visible, Launched, Step, Row)
