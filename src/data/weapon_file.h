#pragma once

#include "data/safe_write.h"
#include "data/weapon_list.h"
#include "engine/weapon.h"

#include <span>
#include <string>
#include <string_view>

namespace hiltmark {

// "There appears to be an error in the weapon data file format.  Loading is
// continuing.\r\n\r\nThe bad record is: " followed by the line.
std::string badRecordMessage(std::string_view line);

// Empties the list and fills it from the file, in file order. A missing file
// leaves it empty without a word; each bad record goes to the reporter and
// reading goes on.
void readWeaponFile(const std::string& path, WeaponList& list, const BadRecordReporter& reporter);

// One weapon as the writer puts it on a line (40 fields, no line break).
std::string weaponRecordLine(const Weapon& weapon);

// Parses one record line; false when it does not hold exactly 39 separators.
bool parseWeaponRecord(std::string_view line, Weapon& weapon);

// The weapons, in the order given, as a whole file: one record line each,
// CR LF after each.
std::string weaponFileText(std::span<const Weapon* const> weapons);

// Writes the weapons, in the order given, as the complete new file (CR LF).
WriteResult writeWeaponFile(const std::string& path, std::span<const Weapon* const> weapons);

} // namespace hiltmark
