/*
 * Gathers the catalogue's machines and weapons from the form's tables into one JSON object, and
 * writes it out as two-space-indented text ending in a newline.
 */
#include "app/catalogue_json.h"

#include "app/record_json.h"
#include "data/catalogue.h"

nlohmann::json CatalogueJson(const TForm1& form) {
    nlohmann::json machines = nlohmann::json::array();
    // Catalogue ids run from 1 to kCatalogueMachines inclusive, and each machine's JSON gains that
    // entry's Loadout.
    for (int id = 1; id <= kCatalogueMachines; ++id) {
        nlohmann::json machine = form.Machine[kCatalogue[id].MachineEntry];
        machine["Loadout"] = kCatalogue[id].Loadout;
        machines.push_back(std::move(machine));
    }
    nlohmann::json weapons = nlohmann::json::array();
    for (int n = 0; n < kCatalogueWeapons; ++n) weapons.push_back(form.Arms[kFirstCatalogueArms + n]);
    return {{"machines", std::move(machines)}, {"weapons", std::move(weapons)}};
}

std::string CatalogueText(const TForm1& form) { return CatalogueJson(form).dump(2) + "\n"; }
