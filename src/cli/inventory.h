#pragma once

#include "cli/choices.h"
#include "cli/verb.h"
#include "data/weapon_origin.h"
#include "import/inventory.h"

#include <nlohmann/json.hpp>

#include <string>

namespace hiltmark::cli {

// An inventory file held against the weapon file the choices read, with the
// sources kept beside that file.
struct OwnedInventory {
    std::string path;
    Inventory inventory;
    InventoryMatch match;
    WeaponSources sources;
};

// Reads the inventory file and matches it. Throws FileError, naming the file
// and the reason, for a file that cannot be read or is no inventory file;
// skipped lines, ambiguous names, owned weapons the weapon file lacks and
// item numbers known to nothing go to the console as warnings.
OwnedInventory readOwnedInventory(const std::string& path, const Choices& choices,
                                  const DataFileOptions& files, Console& console);

// Sets each hand the typed options leave open to the weapon worn in the
// inventory's Primary and Secondary, as the main window's "hands from the
// inventory" does; a hand that cannot take it is said and left. Without
// --haste the haste is the best haste item worn or carried, when the
// inventory holds one the haste item file knows.
void setHandsFromInventory(const OwnedInventory& owned, const ChoiceOptions& options,
                           Choices& choices, Console& console);

// Where a weapon comes from and, when owned, where it lies, as JSON.
nlohmann::ordered_json whereJson(const Weapon& weapon, const OwnedInventory* owned,
                                 const WeaponSources& sources);

} // namespace hiltmark::cli
