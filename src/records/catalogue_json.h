#pragma once
#include <nlohmann/json.hpp>

// The whole catalogue as designers read it: "machines" by catalogue id 1..13,
// each record with its Loadout (catalogue numbers of weapons 1..4), and
// "weapons" by catalogue number 0..50.
nlohmann::json CatalogueJson();

// What --catalogue prints: the catalogue indented by two, and a newline.
std::string CatalogueText();
