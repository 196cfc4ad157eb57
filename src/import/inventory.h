#pragma once

#include "data/owned.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// One item of the game's inventory file: the slot as the game names it, the
// item's name and server item number, and the line it stands on.
struct InventoryItem {
    std::size_t line = 0;
    std::string location;
    std::string name;
    long long number = 0;
    long long count = 0;
    ItemPlace place = ItemPlace::Carried;

    bool operator==(const InventoryItem&) const = default;
};

// A line that was left out, and why.
struct InventoryProblem {
    std::size_t line = 0;
    std::string problem;
};

// "line 7: ..." for showing a problem.
std::string problemText(const InventoryProblem& problem);

// What reading an inventory file gives. When ok is false, error names the
// file and says why it is no inventory file, and nothing else is filled.
// Empty slots and coin rows ("Currency", "General-Coin") are passed over
// without a word; every other slot holding an item is one entry of items, in
// file order.
struct Inventory {
    bool ok = false;
    std::string error;
    std::vector<InventoryItem> items;
    std::vector<InventoryProblem> problems;
};

// Reads the file the game writes with "/outputfile inventory": a header line
// whose first field is "Location", then one tab-separated line a slot:
// location, name, item number, count (or count/charges), bag slots. Columns
// are read by position. CR LF or LF line ends and a byte-order mark are
// taken. A line that cannot be read (one longer than longestInventoryLine
// among them) is reported with its number and left out, never guessed at. A
// file larger than the data files' size limit is refused.
Inventory readInventoryFile(const std::string& path);
inline constexpr std::size_t longestInventoryLine = 4096;
Inventory readInventoryText(std::string_view text, const std::string& name);

// The place a slot name stands for ("Primary" or "Fingers" worn,
// "General3-Slot2" carried, "Held" the cursor, "Bank2" the bank,
// "SharedBank1" the shared bank), or nothing for a name the game does not
// write (a coin row's "General-Coin" among them).
std::optional<ItemPlace> placeOfLocation(std::string_view location);

// The character an inventory file belongs to by its name:
// "Bob-Inventory.txt" and "Bob-Inventory_tag.txt" give "Bob"; empty for
// other names.
std::string characterOfInventoryFile(const std::string& path);

// The inventory's items held against the weapon file.
struct InventoryMatch {
    // The owned weapons, in file order; a weapon owned twice is here twice.
    std::vector<OwnedWeapon> owned;
    // Names that matched several weapons of the file and were not used.
    std::vector<std::string> ambiguousNames;
    // Items the sources know as weapons that the weapon file lacks. Items
    // they do not know (armour, jewellery, bags) are no news and not kept.
    std::vector<InventoryItem> missing;
};

// Matches by the server item number in each weapon's notes; an item whose
// number no weapon carries falls back to its exact name, but only when one
// weapon of the file has that name and that weapon carries no number.
InventoryMatch matchInventory(const Inventory& inventory, const WeaponList& weapons,
                              const WeaponSources& sources);

// The owned weapon worn in a slot ("Primary", "Secondary"), or nullptr.
const OwnedWeapon* wornIn(const InventoryMatch& match, std::string_view location);

} // namespace hiltmark
