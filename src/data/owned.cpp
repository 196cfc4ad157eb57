/*
 * Turns item places into display names and picks the distinct weapons owned within a scope, in one
 * pass over the owned list.
 */
#include "data/owned.h"

#include <algorithm>
#include <array>

namespace hiltmark {

std::string_view placeName(ItemPlace place) {
    constexpr std::array<std::string_view, 5> names = {"worn", "carried", "cursor", "bank",
                                                       "shared bank"};
    const auto n = static_cast<std::size_t>(place);
    // A negative value casts to a huge index, so it too gets the empty view.
    return n < names.size() ? names[n] : std::string_view();
}

std::vector<const Weapon*> ownedWithin(const std::vector<OwnedWeapon>& owned, OwnedScope scope) {
    std::vector<const Weapon*> weapons;
    for (const OwnedWeapon& o : owned) {
        // Only AtHand filters; Any and AlsoBank both let the bank places through.
        if (scope == OwnedScope::AtHand && !isAtHand(o.place)) {
            continue;
        }
        if (std::find(weapons.begin(), weapons.end(), o.weapon) == weapons.end()) {
            weapons.push_back(o.weapon);
        }
    }
    return weapons;
}

} // namespace hiltmark
