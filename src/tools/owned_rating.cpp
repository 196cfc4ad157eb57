/*
 * Checks that the hand can take the weapon, then rates it through the engine on a copy of the
 * profile.
 */
#include "tools/owned_rating.h"

#include "data/weapon_list.h"
#include "engine/evaluation.h"
#include "engine/rating.h"

namespace hiltmark {

std::optional<int> handAloneDpm(const Weapon& weapon, bool primaryHand,
                                const CharacterProfile& profile, const CalcSettings& settings) {
    // The || binds tighter than ?:, so the class's off hand is tested only when primaryHand is
    // false.
    if (primaryHand ? !offeredForPrimaryHand(weapon)
                    : !offeredForOffHand(weapon) ||
                          !offHandAvailable(profile.classBit, WeaponType::HandToHand)) {
        return std::nullopt;
    }
    CharacterProfile alone = profile;
    alone.otherHandWeapon = nullptr;
    HandRating rating;
    rateHand(&weapon, alone, primaryHand, settings, rating);
    return truncateDpm(rating.dpm);
}

} // namespace hiltmark
