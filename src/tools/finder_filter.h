#pragma once

#include "data/weapon_list.h"
#include "engine/character.h"
#include "engine/settings.h"
#include "engine/weapon.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hiltmark {

// One bit per weapon type proper (types 0 to 5: 0x01, 0x02, ... 0x20); every
// other type has none and never passes a finder filter.
std::uint32_t finderTypeBit(WeaponType type);

inline constexpr std::uint32_t oneHandedTypes = 0x15;
inline constexpr std::uint32_t allWeaponTypes = 0x3f;

// A number field of the finder as a whole number: its leading digits, 0 when
// it starts with anything else or is empty. Values beyond the range of a
// 32-bit integer read as its largest value instead of wrapping, so a bound or
// a threshold typed too large still means "more than any weapon has".
std::int32_t readNumberField(std::string_view text);

enum class RatedHand : std::int32_t { Primary = 1, Off = 2 };

// What a weapon must be, apart from its rating. A bound of 0 is no bound.
struct FinderCriteria {
    std::uint32_t typeMask = allWeaponTypes;
    bool eliminateNoDrop = false;
    bool eliminateNonMagic = false;
    std::int32_t maxDelay = 0;
    std::int32_t minDelay = 0;
    std::int32_t minDamage = 0;
};

// What an off-hand partner of the both-hands search must be: any one-handed
// type, a delay up to 1000 and the same two eliminations; the candidate's own
// type, delay and damage bounds do not apply.
FinderCriteria partnerCriteria(const FinderCriteria& criteria);

// A weapon the finder found. In a both-hands search weapon is the primary-hand
// candidate and rating the combined DPM with the weakest partner that closes
// the gap; partnerLow is 0 when no partner was needed. Ratings are held wide
// enough that a pair's sum never wraps.
struct FinderResult : WeaponResult {
    explicit FinderResult(const Weapon& w) : WeaponResult(w) {}

    std::int64_t rating = 0;
    std::int64_t partnerLow = 0;
    std::string partnerName;
    std::int64_t partnerHigh = 0;
};

// The finder's predicate. The tests run in this order and the first that fails
// rejects the weapon: the settings' three list restrictions (active,
// unsuppressed, named class), the type, NO DROP, non-magic, the largest delay,
// the smallest delay, the smallest damage, the hand, and last the rating in
// the rated hand, which must reach minDpm (equal passes).
class FinderFilter : public WeaponPredicate {
public:
    // The other hand's weapon, when given, joins the profile copy as its
    // otherHandWeapon, so its STR and haste count exactly as in the main
    // window's ratings.
    FinderFilter(const CharacterProfile& profile, const FinderCriteria& criteria,
                 std::int32_t minDpm, RatedHand ratedHand, const CalcSettings& settings,
                 const Weapon* otherHandWeapon);

    // Every test but the rating.
    bool passesCriteria(const Weapon& weapon) const;
    // The weapon's DPM in the rated hand.
    double dpmOf(const Weapon& weapon) const;

    // The result with the truncated DPM as its rating, or nothing.
    std::optional<FinderResult> evaluate(const Weapon& weapon) const;
    // The same as a new FinderResult, or nullptr.
    std::unique_ptr<WeaponResult> accept(const Weapon& weapon) override;

    CharacterProfile profile;
    FinderCriteria criteria;
    std::int32_t minDpm;
    RatedHand ratedHand;
    const CalcSettings& settings;
};

// True when a comes before b in a rating order: its rating is higher.
inline bool ratesHigher(const FinderResult& a, const FinderResult& b) {
    return a.rating > b.rating;
}

// True when a's weapon name comes before b's, letter case ignored.
bool namesBefore(const WeaponResult& a, const WeaponResult& b);

// Orders FinderResults by rating, highest first; equal ratings keep the order
// they came in.
class RatingSorter : public ResultSorter {
public:
    void sort(std::span<std::unique_ptr<WeaponResult>> results) override;
};

// Orders results by weapon name, letter case ignored; equal names keep the
// order they came in. The weapon list holds the file's order, which only a
// file the Weapon File dialog wrote has in name order.
class NameSorter : public ResultSorter {
public:
    void sort(std::span<std::unique_ptr<WeaponResult>> results) override;
};

} // namespace hiltmark
