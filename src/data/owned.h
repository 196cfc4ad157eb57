#pragma once

#include "engine/weapon.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// Where in the character's belongings an item lies. The order runs from
// close at hand to far away.
enum class ItemPlace : int { Worn, Carried, Cursor, Bank, SharedBank };

// "worn", "carried", "cursor", "bank", "shared bank".
std::string_view placeName(ItemPlace place);

// Whether the place counts for "worn or carried" (worn, in the bags or on
// the cursor) or only with the bank as well.
inline bool isAtHand(ItemPlace place) {
    return place == ItemPlace::Worn || place == ItemPlace::Carried || place == ItemPlace::Cursor;
}

// One weapon of the weapon file that the character owns, with the slot it
// lies in as the game names it ("Primary", "General2-Slot4", "Bank3").
struct OwnedWeapon {
    const Weapon* weapon = nullptr;
    std::string location;
    ItemPlace place = ItemPlace::Carried;
    std::size_t line = 0; // of the inventory file
};

// Which owned weapons a search takes.
enum class OwnedScope { Any, AtHand, AlsoBank };

// The weapons of the list owned within the scope, each once, in the order
// of the owned list.
std::vector<const Weapon*> ownedWithin(const std::vector<OwnedWeapon>& owned, OwnedScope scope);

} // namespace hiltmark
