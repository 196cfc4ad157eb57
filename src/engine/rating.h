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

// Where the haste that counted in a rating came from.
enum class HasteSource { Nothing, HasteItem, ThisWeapon, OtherHandWeapon };

// The terms of one hand's rating, in the order the rating forms them. rateHand
// fills them as it goes, so they are the rating's own figures, not a second
// account of it. With nothing floored (see hitsFloored and dpmFloored):
//   swingsPerMinute = hastenedSwings x dualWieldChance (off hand, not a bash)
//   curveMean = weightMin x curveMin + weightMagic x curveMode + weightMax x curveMax
//   meanHit = curveMean + damageBonus + procDirect + procOverTime
//   dpm = curveDpm + bonusDpm + procDirectDpm + procOverTimeDpm + backstabDpm
// where each of the four swing terms is its part of the mean hit x hitChance
// x swingsPerMinute x (1 + doubleAttackChance when doubleAttack).
struct RatingTerms {
    enum class Outcome {
        Rated,
        CannotSwing, // delay 0 or below: all zeros
        OutOfRange,  // a figure overflowed: all zeros
    };
    Outcome outcome = Outcome::Rated;

    // STR: the profile's, plus both hands' weapons', as a 16-bit sum.
    int baseStr = 0;
    int weaponStr = 0;
    int otherHandStr = 0;
    int str = 0;

    // Swings.
    int delay = 0;
    double unhastedSwings = 0.0; // 600 / delay
    double wornHaste = 0.0;      // the largest worn haste, the only one that counts
    HasteSource wornHasteFrom = HasteSource::Nothing;
    double spellHaste = 0.0; // the larger "spell" haste of the two weapons
    int spellHasteSeconds = 0;
    double spellHasteChance = 0.0; // the chance per swing that applies it
    HasteSource spellHasteFrom = HasteSource::Nothing;
    double spellHasteEffect = 0.0; // its average haste
    double hastenedSwings = 0.0;   // unhastedSwings x (1 + wornHaste + spellHasteEffect)
    bool dualWield = false;        // the off hand's swings are scaled by its chance
    double dualWieldChance = 0.0;
    double swingsPerMinute = 0.0;

    double hitChance = 0.0;

    // The spread of a hit.
    WeaponSkill skill = WeaponSkill::SkillNone;
    int skillValue = 0;
    int damage = 0;   // the weapon's damage as rated
    int levelCap = 0; // the low-level cap on the mode and largest hit, 0 for none
    // The most frequent and largest hit as the formulas give them, before the
    // floor at 0 and the level cap.
    double formulaMode = 0.0;
    double formulaMax = 0.0;
    double curveMin = 0.0;
    double curveMode = 0.0;
    double curveMax = 0.0;
    double weightMin = 0.0;
    double weightMagic = 0.0;
    double weightMax = 0.0;
    double curveMean = 0.0;
    double damageBonus = 0.0;       // primary hand only
    double procLandingChance = 0.0; // proc chance x (1 - resist)
    double procDirect = 0.0;        // per hit
    double procOverTime = 0.0;      // per hit
    bool hitsFloored = false;       // a negative curve point or proc counted as 0
    double meanHit = 0.0;

    bool doubleAttack = false; // swings are multiplied by 1 + its chance
    double doubleAttackChance = 0.0;

    // Swings per minute x hit chance x (1 + double attack) x mean hit: the
    // hand's DPM before backstabs, and its parts.
    double swingDpm = 0.0;
    double curveDpm = 0.0;
    double bonusDpm = 0.0;
    double procDirectDpm = 0.0;
    double procOverTimeDpm = 0.0;

    // Backstab (Rogue, primary hand, 1H Piercing, not suppressed).
    bool backstab = false;
    int backstabSkill = 0;
    double backstabSmallest = 0.0;
    double backstabMostFrequent = 0.0;
    double backstabExtra = 0.0;
    double backstabLargest = 0.0;
    double backstabWeighted = 0.0;     // 0.1, 0.45 and 0.45 of the three
    bool backstabDoubleAttack = false; // from level 55
    double backstabHit = 0.0;
    double backstabsPerMinute = 0.0;
    double backstabReadiness = 0.0;
    double backstabDpm = 0.0;

    bool dpmFloored = false; // a negative product counted as 0
    double dpm = 0.0;
};

// Rates one weapon in one hand. The profile's otherHandWeapon is the weapon in
// the other hand, or none. Given no weapon the rating is left untouched. A
// weapon that cannot swing (delay 0 or below) rates as all zeros, and so does
// one whose values are so absurd that a result would overflow.
// With terms, they receive the terms of the rating (untouched given no weapon).
void rateHand(const Weapon* weapon, const CharacterProfile& profile, bool primaryHand,
              const CalcSettings& settings, HandRating& rating, RatingTerms* terms = nullptr);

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
