#pragma once

#include "engine/character.h"
#include "engine/settings.h"
#include "engine/weapon.h"

namespace hiltmark {

struct HandRating {
    double minHit = 0.0;
    double maxHit = 0.0;
    double modeHit = 0.0;
    double meanHit = 0.0;
    double swingsPerMinute = 0.0;
    double backstabHit = 0.0;
    double dpm = 0.0;

    bool operator==(const HandRating&) const = default;
};

// Rates one weapon in one hand. The profile's otherHandWeapon is the weapon in
// the other hand, or none. Given no weapon the rating is left untouched. A
// weapon that cannot swing (delay 0 or below) rates as all zeros, and so does
// one whose values are so absurd that a result would overflow.
void rateHand(const Weapon* weapon, const CharacterProfile& profile, bool primaryHand,
              const CalcSettings& settings, HandRating& rating);

// Swings per minute before the off hand's dual wield factor; 0 for a delay of
// 0 or below.
double swingRate(const Weapon& weapon, const CharacterProfile& profile,
                 const CalcSettings& settings);

// The average haste of a "spell"-type haste that a proc applies for seconds;
// 0 for a delay of 0 or below and wherever no finite average exists.
double spellHasteEffect(int delay, double haste, int seconds, double chance);

// The primary hand's damage bonus.
int damageBonus(int level, WeaponType type, int delay);

// The proc chance per swing for the type: one rate for one-handed, another for
// two-handed weapon types, 0 for every other type.
double procChance(WeaponType type, const CalcSettings& settings);

// A rating's DPM as the whole number the program shows, stores and compares:
// truncated toward zero, 0 for NaN, clamped to the range of int.
int truncateDpm(double dpm);

} // namespace hiltmark
