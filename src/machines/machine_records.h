#pragma once
#include "data/arms_data.h"
#include "data/machine_data.h"

// The records each machine's file makes from its descriptions, for the
// catalogue table to reach: the machine, and the weapons it brings of its own.
extern const MachineData kLizardMachine;
extern const ArmsData kLizardWeapons[4];
extern const MachineData kBigMapleMachine;
extern const ArmsData kBigMapleWeapons[4];
extern const MachineData kHunchBackMachine;
extern const ArmsData kHunchBackWeapons[4];
extern const MachineData kTanlanBahaoMachine;
extern const ArmsData kTanlanBahaoWeapons[4];
extern const MachineData kEuthanasiaMachine;
extern const ArmsData kEuthanasiaWeapons[4];
extern const MachineData kDoFuMachine;
extern const ArmsData kDoFuWeapons[4];
extern const MachineData kPyroPhyliaMachine;
extern const ArmsData kPyroPhyliaWeapons[4];
extern const MachineData kCafeJankeyMachine;
extern const ArmsData kCafeJankeyWeapons[4];
extern const MachineData kBy2LizardMachine;
extern const ArmsData kBy2LizardWeapons[3];
extern const MachineData kSilverHeadMachine;
extern const ArmsData kSilverHeadWeapons[4];
extern const MachineData kFireDogMachine;
extern const ArmsData kFireDogWeapons[4];
extern const MachineData kBuzzBeeMachine;
extern const ArmsData kBuzzBeeWeapons[4];
extern const MachineData kFlowerBombMachine;
extern const ArmsData kFlowerBombWeapons[4];
