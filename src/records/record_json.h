/*
 * Gives each record type a write-only JSON conversion. nlohmann::json then builds an object from a
 * record with one key per listed field, named as the field. The macro's parameters must be named
 * nlohmann_json_j and nlohmann_json_t, because the library's NLOHMANN_JSON_TO expansion refers to
 * exactly those names. Nested records such as the machines' CpuPatterns or the weapons' Steps go
 * through the writers of their own types.
 */
#pragma once
#include <nlohmann/json.hpp>

#include "data/arms_data.h"
#include "data/arms_state.h"
#include "data/input_state.h"
#include "data/machine_data.h"
#include "data/player_state.h"

// Every record field under its own name, for the state dump and the catalogue listing.
// Records are only ever written out: the library's reader cannot fill nested C arrays.
#define KRAVOLT_JSON_WRITER(Type, ...)                                                  \
    inline void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))        \
    }

// A field left out of its type's list is absent from the state dump and from the catalogue
// listing; a name that is not a member fails to compile.
KRAVOLT_JSON_WRITER(InputState, Button, DirX, DirY)
KRAVOLT_JSON_WRITER(PlayerState, PosX, PosY, VelX, VelY, Facing, RecoverCount, Energy, Armor, Condition, TurnFlag,
                    BoostFlag, GuardFlag, TriggerCount, Ammo, CanAct, CanCollide, ChargeCount, RecoverTime, KnockVelX,
                    DashSpeed, MachineId, Decided, PlayerNo)
KRAVOLT_JSON_WRITER(PatternStep, Button, DirX, DirY, Frames, Next)
KRAVOLT_JSON_WRITER(MachineData, Speed, BackSpeed, LiftSpeed, BoostSpeed, BoostBackSpeed, BoostLiftSpeed, Armor, Weight,
                    Balance, Energy, HalfWidth, HalfHeight, HitSize, MachineId, Faction, CpuPatterns)
KRAVOLT_JSON_WRITER(ArmsStep, HalfW, HalfH, Attach, Colour, MoveType, SpeedX, SpeedY, StepFrames, Damage, Knock, Stun,
                    StepNext, CanHit)
KRAVOLT_JSON_WRITER(ArmsData, Rows, Cols, RandomRows, FireLag, MuzzleX, MuzzleY, Ammo, EnergyCost, FireMode, DashSpeed,
                    SoundCode, HitSound, NameCode, Steps, HideOnHit, DisarmOnHit, KnockMode)
KRAVOLT_JSON_WRITER(Shot, PosX, PosY, PosX2, PosY2, Dir, Tick, Active, Visible, Launched, Step, Row)
