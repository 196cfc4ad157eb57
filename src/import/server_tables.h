#pragma once

#include "data/haste_file.h"
#include "data/weapon_origin.h"
#include "engine/weapon.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// The two tables of a game server's database that an import reads.
enum class ServerTable { Items, Spells, Zones, Sources };

// A row that could not be read (it is left out), or a remark on one that was
// read but lacks something, with the line on which it starts.
struct ImportReport {
    ServerTable table = ServerTable::Items;
    std::size_t line = 0;
    std::string problem;
    bool skipped = true; // false: the row was read, the remark is a warning

    bool operator==(const ImportReport&) const = default;
};

// "Item table, line 57: ..." for showing a report.
std::string reportText(const ImportReport& report);

// What the import of the two tables gives. When ok is false, error says why
// (a table that cannot be opened, or that lacks a column the import needs)
// and nothing else is filled: an import is whole or nothing.
struct ServerImport {
    bool ok = false;
    std::string error;
    // In the order of the item table.
    std::vector<Weapon> weapons;
    std::vector<HasteItem> hasteItems;
    std::vector<ImportReport> reports;
    // Every item of a weapon type, imported or not, by its number and name;
    // where each comes from once addItemSources has read the zone tables.
    WeaponSources sources;
    // Whether addItemSources read the zone tables into them.
    bool hasSources = false;
};

// Called now and then while the tables are read, with the bytes read so far
// and the bytes of both tables together.
using ImportProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The level of the wielder for whom a proc's damage is worked out.
inline constexpr int procWielderLevel = 60;

// Reads the server's items table and spells_new table, as a database client
// exports them (see TsvReader), and turns every melee weapon into a Weapon
// and every other item with a worn haste into a HasteItem.
//
// A melee weapon is an item of class 0 whose type is one of the six weapon
// types, with damage and delay above 0, usable by one of the seven rated
// classes and worn in the primary or secondary slot. Its worn haste comes
// from its worn spell at the item's worn level; its proc's damage is worked
// out for a wielder of procWielderLevel. The notes name the server's item
// number.
ServerImport importServerTables(const std::string& itemsPath, const std::string& spellsPath,
                                const ImportProgress& progress = {});

// The same from tables held in memory.
ServerImport importServerTablesFromText(std::string_view itemsText, std::string_view spellsText);

// Reads the server's zone rows (short_name, long_name, expansion) and item
// sources (item_id, zone, how: "loot" or "merchant") into the import's
// sources: for every item of a weapon type, the zones by long name where it
// drops and where it is sold, and its era, the earliest expansion (1 to 5)
// among them. Rows of other items are passed over; a zone the zone table
// lacks counts under its short name and for no era. False with the error
// when a table cannot be opened or lacks a column; rows that cannot be read
// are reported and left out.
bool addItemSources(const std::string& zonePath, const std::string& sourcesPath,
                    ServerImport& imported, std::string& error);
bool addItemSourcesFromText(std::string_view zoneText, std::string_view sourcesText,
                            ServerImport& imported, std::string& error);

} // namespace hiltmark
