/*
 * Equips a fighting seat with a catalogue machine and its four weapons. EquipSeat finds the
 * catalogue entry for an id and hands CHARA_IN that seat's machine and four weapon slots, which
 * are overwritten with the entry's records.
 */
#include "data/catalogue.h"
#include "shell/form.h"

// Equips one seat: whole records are copied, patterns and every programme step included.
void TForm1::CHARA_IN(MachineData& machine, ArmsData& arms1, ArmsData& arms2, ArmsData& arms3, ArmsData& arms4,
                      const MachineData& srcMachine, const ArmsData& srcArms1, const ArmsData& srcArms2,
                      const ArmsData& srcArms3, const ArmsData& srcArms4) {
    machine = srcMachine;
    arms1 = srcArms1;
    arms2 = srcArms2;
    arms3 = srcArms3;
    arms4 = srcArms4;
}

void TForm1::EquipSeat(int seat, std::int32_t id) {
    // An out-of-range seat or id returns early and leaves the seat as it was.
    if (seat < 0 || seat > 1 || id < 1 || id > kCatalogueMachines) return;
    const CatalogueEntry& entry = kCatalogue[id];
    // Loadout indices count from kFirstCatalogueArms, not from the start of Arms.
    const ArmsData* catalogue = Arms + kFirstCatalogueArms;
    // Each seat owns four consecutive slots: seat 0 uses Arms[0..3], seat 1 uses Arms[4..7].
    ArmsData* slots = Arms + 4 * seat;
    CHARA_IN(Machine[seat], slots[0], slots[1], slots[2], slots[3], Machine[entry.MachineEntry],
             catalogue[entry.Loadout[0]], catalogue[entry.Loadout[1]], catalogue[entry.Loadout[2]],
             catalogue[entry.Loadout[3]]);
}
