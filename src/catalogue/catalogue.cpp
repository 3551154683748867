/*
 * Maps catalogue ids and numbers to constant machine and weapon records. The weapon table is built
 * at compile time by walking the weapon files in order, so a weapon's number is its position
 * across all files. The machine table pairs each id with its record and four weapon numbers.
 * Lookups return null outside their range.
 */
#include "catalogue/catalogue.h"

#include <array>
#include <span>

#include "machines/machine_records.h"

namespace {

// Catalogue weapons are numbered file by file, in this order.
constexpr std::span<const ArmsData> kWeaponFiles[] = {
    kLizardWeapons,  kBigMapleWeapons,   kHunchBackWeapons,  kTanlanBahaoWeapons, kEuthanasiaWeapons,
    kDoFuWeapons,    kPyroPhyliaWeapons, kCafeJankeyWeapons, kBy2LizardWeapons,   kSilverHeadWeapons,
    kFireDogWeapons, kBuzzBeeWeapons,    kFlowerBombWeapons,
};

// This runs as a constant expression. More than 51 weapons makes at() throw, and fewer reaches the
// throw below, so either mismatch fails the build.
constexpr std::array<const ArmsData*, kCatalogueWeapons> kWeapons = [] {
    std::array<const ArmsData*, kCatalogueWeapons> weapons{};
    std::size_t n = 0;
    for (std::span<const ArmsData> file : kWeaponFiles)
        for (const ArmsData& weapon : file) weapons.at(n++) = &weapon;
    if (n != weapons.size()) throw "every catalogue number names one weapon";
    return weapons;
}();

// What each machine is and carries, by catalogue id: the catalogue numbers of weapons 1..4.
struct CatalogueEntry {
    const MachineData* Machine;
    std::int32_t Loadout[4];
};

// Index 0 is padding so ids index the table directly. Loadouts hold catalogue numbers, so a
// machine can carry another machine's weapon.
constexpr CatalogueEntry kCatalogue[kCatalogueMachines + 1] = {
    {nullptr, {0, 0, 0, 0}},                   // no machine has id 0
    {&kLizardMachine, {0, 1, 2, 3}},           // 1
    {&kBigMapleMachine, {4, 5, 6, 7}},         // 2
    {&kPyroPhyliaMachine, {24, 25, 26, 27}},   // 3
    {&kEuthanasiaMachine, {16, 17, 18, 19}},   // 4
    {&kTanlanBahaoMachine, {13, 12, 14, 15}},  // 5: shotgun first
    {&kDoFuMachine, {20, 21, 22, 23}},         // 6
    {&kHunchBackMachine, {8, 9, 10, 11}},      // 7
    {&kCafeJankeyMachine, {28, 29, 30, 31}},   // 8
    {&kBy2LizardMachine, {32, 3, 34, 33}},     // 9: borrows Lizard's Misile
    {&kSilverHeadMachine, {35, 36, 37, 38}},   // 10
    {&kBuzzBeeMachine, {43, 44, 45, 46}},      // 11
    {&kFlowerBombMachine, {47, 48, 49, 50}},   // 12
    {&kFireDogMachine, {39, 40, 41, 42}},      // 13
};

bool IsMachine(std::int32_t id) { return id >= 1 && id <= kCatalogueMachines; }

}  // namespace

const MachineData* CatalogueMachine(std::int32_t id) { return IsMachine(id) ? kCatalogue[id].Machine : nullptr; }

const std::int32_t* CatalogueLoadout(std::int32_t id) { return IsMachine(id) ? kCatalogue[id].Loadout : nullptr; }

const ArmsData* CatalogueWeapon(std::int32_t number) {
    // The range test comes before the size_t cast, so a negative number never wraps into an index.
    return number >= 0 && number < kCatalogueWeapons ? kWeapons[std::size_t(number)] : nullptr;
}
