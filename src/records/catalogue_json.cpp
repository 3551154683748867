/*
 * Builds the designers' catalogue from the catalogue accessors. Each machine's record passes
 * through its JSON writer and then gains its Loadout. Weapons are written as they are.
 */
#include "records/catalogue_json.h"

#include "catalogue/catalogue.h"
#include "records/record_json.h"

nlohmann::json CatalogueJson() {
    nlohmann::json machines = nlohmann::json::array();
    for (int id = 1; id <= kCatalogueMachines; ++id) {
        nlohmann::json machine = *CatalogueMachine(id);
        const std::int32_t* loadout = CatalogueLoadout(id);
        // Only the loadout's first four entries are written, as one array in weapon order.
        machine["Loadout"] = {loadout[0], loadout[1], loadout[2], loadout[3]};
        machines.push_back(std::move(machine));
    }
    nlohmann::json weapons = nlohmann::json::array();
    for (int n = 0; n < kCatalogueWeapons; ++n) weapons.push_back(*CatalogueWeapon(n));
    return {{"machines", std::move(machines)}, {"weapons", std::move(weapons)}};
}

std::string CatalogueText() { return CatalogueJson().dump(2) + "\n"; }
