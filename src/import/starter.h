#pragma once

#include "data/haste_file.h"
#include "data/safe_write.h"
#include "engine/weapon.h"
#include "import/server_tables.h"

#include <span>
#include <string>
#include <vector>

namespace hiltmark {

// The weapon file a new data folder starts with: a few comment lines, then
// the imported weapons and the sample weapons by name (CR LF line ends).
std::string starterWeaponFileText(std::span<const Weapon> imported,
                                  std::span<const Weapon* const> samples);

// The starter haste items: the imported ones by name (the haste list shows
// them in file order).
std::vector<const HasteItem*> starterHasteItems(std::span<const HasteItem> imported);

// Writes the starter files into the folder from an import and the sample
// weapons: the weapon file, the sources beside it and the haste file, all
// of them or none; the result names the first file that cannot be written.
WriteResult writeStarterFiles(const std::string& folder, const ServerImport& imported,
                              std::span<const Weapon* const> samples);

} // namespace hiltmark
