#pragma once

#include "data/weapon_list.h"
#include "engine/character.h"
#include "engine/rating.h"
#include "engine/settings.h"
#include "engine/weapon.h"
#include "test_records.h"
#include "tools/finder_filter.h"
#include "tools/finder_search.h"

#include <memory>
#include <string>
#include <vector>

namespace hiltmark::test {

// A weapon usable by every class, in either hand, with nothing else set.
inline Weapon weapon(const std::string& name, WeaponType type, int damage, int delay) {
    return anyClassWeapon(name, type, damage, delay);
}

// The weapons every finder fixture starts with: a two-hander, a dagger for
// the primary hand only, a one-hander for either hand and a bar for the off
// hand only, in neither name nor rating order, as a file from elsewhere comes.
inline std::vector<Weapon> handedWeapons() {
    Weapon dagger = weapon("dagger", WeaponType::OneHandPiercing, 9, 20);
    dagger.hand = handPrimaryOnly;
    Weapon parry = weapon("Parrying Bar", WeaponType::OneHandBlunt, 7, 25);
    parry.hand = handOffOnly;
    return {weapon("Zweihander", WeaponType::TwoHandSlash, 40, 45), dagger,
            weapon("Broadsword", WeaponType::OneHandSlash, 14, 32), parry};
}

inline WeaponList listOf(const std::vector<Weapon>& weapons) {
    WeaponList list;
    for (const Weapon& w : weapons) {
        list.append(std::make_unique<Weapon>(w));
    }
    return list;
}

inline CharacterProfile warrior(std::uint16_t level = 60, std::uint16_t str = 200) {
    CharacterProfile p;
    p.classBit = ClassBit::Warrior;
    p.level = level;
    p.str = str;
    return p;
}

// The DPM of the weapon in the hand, as the main window would rate it.
inline double dpmOf(const Weapon& w, const CharacterProfile& profile, bool primaryHand,
                    const CalcSettings& settings, const Weapon* otherHand = nullptr) {
    CharacterProfile copy = profile;
    copy.otherHandWeapon = otherHand;
    HandRating rating;
    rateHand(&w, copy, primaryHand, settings, rating);
    return rating.dpm;
}

inline std::vector<std::string> namesOf(const std::vector<FinderResult>& results) {
    std::vector<std::string> names;
    for (const FinderResult& r : results) {
        names.push_back(r.weapon->name);
    }
    return names;
}

// The first result for the weapon of that name, or nullptr.
inline const FinderResult* findResult(const std::vector<FinderResult>& results,
                                      const std::string& name) {
    for (const FinderResult& r : results) {
        if (r.weapon->name == name) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace hiltmark::test
