#pragma once
#include <cstdint>

#include "data/arms_data.h"
#include "data/game.h"
#include "data/machine_data.h"

// The thirteen machines by catalogue id 1..13, and the fifty-one weapons by
// catalogue number 0..50. Every record is constant: equipping a seat copies it.
constexpr int kCatalogueMachines = 13;
constexpr int kCatalogueWeapons = 51;

// Null for an id outside 1..13.
const MachineData* CatalogueMachine(std::int32_t id);
// The catalogue numbers of the four weapons machine `id` carries.
const std::int32_t* CatalogueLoadout(std::int32_t id);
// Null for a number outside 0..50.
const ArmsData* CatalogueWeapon(std::int32_t number);

// The game as the program starts it: the title, seat 2 holding Lizard so that a
// story can begin at once.
Game NewGame();

// Puts catalogue machine `id` (1..13) and its four weapons into a seat; any
// other id leaves the seat as it is.
void EquipSeat(Seat& seat, std::int32_t id);
