#pragma once

// What the main window and the command line make of an inventory file: the
// sentences that say what was left out of it, the haste item it holds and
// the weapons it sets in the hands. Both call these, so they say and choose
// the same.

#include "data/haste_file.h"
#include "engine/character.h"
#include "import/inventory.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hiltmark {

// How many names or numbers one sentence lists before "… and N more".
inline constexpr std::size_t listedInSentence = 10;

// One sentence for each kind of thing left out, in the data files'
// characters: each unreadable line ("line 7: ...; the line is left out."),
// each name several weapons share, and one for the owned weapons the weapon
// file lacks, by name with their places, the list capped.
std::vector<std::string> inventoryProblemSentences(const Inventory& inventory,
                                                   const InventoryMatch& match);

// A haste item of the haste file that the inventory holds.
struct OwnedHasteItem {
    std::size_t index = 0; // into the haste file's items
    std::string location;
    ItemPlace place = ItemPlace::Carried;
};

// The haste file's items the inventory holds, in inventory order. An item
// matches by the server item number in the haste item's notes ("server item
// 11621", as the import writes it); one whose number no haste item carries
// falls back to its exact name, but only when one haste item has that name
// and that item carries no number.
std::vector<OwnedHasteItem> matchHasteItems(const Inventory& inventory,
                                            const std::vector<HasteItem>& items);

// The owned haste item with the most haste that is worn or carried (the
// cursor counts, the bank does not), the earlier in the haste file among
// equals; nothing when none is at hand.
std::optional<std::size_t> bestHasteItemAtHand(const std::vector<OwnedHasteItem>& owned,
                                               const std::vector<HasteItem>& items);

// Why a hand's selector would not offer a weapon ("a Monk cannot use it"),
// or empty when it would.
using NotOfferedReason = std::function<std::string(const Weapon& weapon, bool primaryHand)>;

// Which hands to set, and what the hands hold that stays.
struct HandsRequest {
    bool setPrimary = true;
    bool setOffHand = true;
    ClassMask classBit = ClassBit::Warrior;
    // The primary hand's weapon type when it is not set from the inventory
    // (or nothing worn there): HandToHand for an empty hand or a fist.
    WeaponType keptPrimaryType = WeaponType::HandToHand;
};

// The weapons worn in Primary and Secondary for the hands asked, each only
// when its selector offers it and, for the off hand, when the class and the
// primary weapon leave it free. A weapon worn but not taken is named in a
// note ("The weapon in Secondary, "Club", is left out: the off hand is not
// free for it.").
struct InventoryHands {
    const Weapon* primary = nullptr;
    const Weapon* offHand = nullptr;
    std::vector<std::string> notes;
};

InventoryHands handsFromInventory(const InventoryMatch& match, const HandsRequest& request,
                                  const NotOfferedReason& whyNotOffered);

} // namespace hiltmark
