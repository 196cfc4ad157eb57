/*
 * Decides which weapons a finder search keeps and how results are ordered. A weapon goes through
 * the cheap field tests first, and only those that pass are rated, since the rating needs the
 * whole profile and settings. Accepting wraps the evaluated result for callers that work through
 * the predicate interface, and the sorters then order such results in place.
 */
#include "tools/finder_filter.h"

#include "engine/rating.h"
#include "engine/text.h"

#include <algorithm>
#include <limits>

namespace hiltmark {

std::uint32_t finderTypeBit(WeaponType type) {
    const auto value = static_cast<std::int32_t>(type);
    // The check comes before the shift, because shifting by a negative or too large count is
    // undefined. The 0 returned shares no bit with any mask, so such a type fails every type test.
    if (value < 0 || value > static_cast<std::int32_t>(WeaponType::TwoHandPiercing)) {
        return 0;
    }
    return 1u << value;
}

std::int32_t readNumberField(std::string_view text) {
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (const char c : text) {
        // A sign or a space ends the reading too: "-5" gives 0 and "12a" gives 12.
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        // Tested after each digit, so value is below the 32-bit maximum before the next
        // multiplication and the 64-bit arithmetic cannot overflow.
        if (value >= largest) {
            return largest;
        }
    }
    return static_cast<std::int32_t>(value);
}

FinderCriteria partnerCriteria(const FinderCriteria& criteria) {
    FinderCriteria partner;
    // 0x15 is the bits of types 0, 2 and 4. The smallest delay and damage keep their default of 0,
    // which means no bound.
    partner.typeMask = oneHandedTypes;
    partner.eliminateNoDrop = criteria.eliminateNoDrop;
    partner.eliminateNonMagic = criteria.eliminateNonMagic;
    partner.maxDelay = 1000;
    return partner;
}

FinderFilter::FinderFilter(const CharacterProfile& profile, const FinderCriteria& criteria,
                           std::int32_t minDpm, RatedHand ratedHand, const CalcSettings& settings,
                           const Weapon* otherHandWeapon)
    : profile(profile), criteria(criteria), minDpm(minDpm), ratedHand(ratedHand),
      settings(settings) {
    // The parameter hides nothing but profile does, so this-> is needed to change the member copy
    // and not the caller's const profile. The settings are held by reference and must outlive the
    // filter.
    this->profile.otherHandWeapon = otherHandWeapon;
}

bool FinderFilter::passesCriteria(const Weapon& weapon) const {
    if (settings.restrictToActive && weapon.noLongerDropped) {
        return false;
    }
    if (settings.restrictToUnsuppressed && weapon.suppress) {
        return false;
    }
    if (settings.restrictToClass && (weapon.usableBy & profile.classBit) == 0) {
        return false;
    }
    if ((finderTypeBit(weapon.type) & criteria.typeMask) == 0) {
        return false;
    }
    if (criteria.eliminateNoDrop && weapon.noDrop) {
        return false;
    }
    if (criteria.eliminateNonMagic && !weapon.magic) {
        return false;
    }
    if (criteria.maxDelay != 0 && weapon.delay > criteria.maxDelay) {
        return false;
    }
    if (criteria.minDelay != 0 && weapon.delay < criteria.minDelay) {
        return false;
    }
    if (criteria.minDamage != 0 && weapon.damage < criteria.minDamage) {
        return false;
    }
    // Only a weapon bound to the opposite hand is refused; any other hand value passes.
    if (ratedHand == RatedHand::Primary ? weapon.hand == handOffOnly
                                        : weapon.hand == handPrimaryOnly) {
        return false;
    }
    return true;
}

double FinderFilter::dpmOf(const Weapon& weapon) const {
    HandRating rating;
    rateHand(&weapon, profile, ratedHand == RatedHand::Primary, settings, rating);
    return rating.dpm;
}

std::optional<FinderResult> FinderFilter::evaluate(const Weapon& weapon) const {
    if (!passesCriteria(weapon)) {
        return std::nullopt;
    }
    // The real DPM is compared, so 57.9 does not reach 58 although it shows 57.
    const double dpm = dpmOf(weapon);
    if (dpm < minDpm) {
        return std::nullopt;
    }
    // The partner fields keep their defaults; a single weapon has no partner.
    FinderResult result(weapon);
    result.rating = truncateDpm(dpm);
    return result;
}

std::unique_ptr<WeaponResult> FinderFilter::accept(const Weapon& weapon) {
    std::optional<FinderResult> result = evaluate(weapon);
    if (!result) {
        return nullptr;
    }
    return std::make_unique<FinderResult>(std::move(*result));
}

bool namesBefore(const WeaponResult& a, const WeaponResult& b) {
    return compareIgnoringCase(a.weapon->name, b.weapon->name) < 0;
}

void RatingSorter::sort(std::span<std::unique_ptr<WeaponResult>> results) {
    std::stable_sort(
        results.begin(), results.end(),
        [](const std::unique_ptr<WeaponResult>& a, const std::unique_ptr<WeaponResult>& b) {
            // The cast is unchecked: every element must really be a FinderResult. Sorting by name
            // has no such condition, as it reads only the base part.
            return ratesHigher(static_cast<const FinderResult&>(*a),
                               static_cast<const FinderResult&>(*b));
        });
}

void NameSorter::sort(std::span<std::unique_ptr<WeaponResult>> results) {
    std::stable_sort(
        results.begin(), results.end(),
        [](const std::unique_ptr<WeaponResult>& a, const std::unique_ptr<WeaponResult>& b) {
            return compareIgnoringCase(a->weapon->name, b->weapon->name) < 0;
        });
}

} // namespace hiltmark
