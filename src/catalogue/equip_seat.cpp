#include "catalogue/catalogue.h"

// Whole records are copied, patterns and every programme step included.
void EquipSeat(Seat& seat, std::int32_t id) {
    const MachineData* machine = CatalogueMachine(id);
    if (!machine) return;
    seat.Machine = *machine;
    const std::int32_t* loadout = CatalogueLoadout(id);
    for (int k = 0; k < 4; ++k) seat.Arms[k] = *CatalogueWeapon(loadout[k]);
}
