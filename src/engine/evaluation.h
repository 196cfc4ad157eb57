#pragma once

#include "engine/character.h"
#include "engine/rating.h"
#include "engine/reference.h"
#include "engine/settings.h"
#include "engine/weapon.h"

#include <array>
#include <cstdint>

namespace hiltmark {

// What one weapon selector of the main window holds: no entry chosen (the hand
// is not rated), an empty hand ("-- None --" or "Fist": rated bare-handed,
// except the off hand of a class that bashes, which is rated as no choice), or
// a weapon of the weapon list.
struct HandChoice {
    enum class Kind { NoChoice, EmptyHand, Holding };

    Kind kind = Kind::NoChoice;
    const Weapon* weapon = nullptr; // set only for Holding

    static HandChoice noChoice() { return {}; }
    static HandChoice emptyHand() { return {Kind::EmptyHand, nullptr}; }
    static HandChoice holding(const Weapon& w) { return {Kind::Holding, &w}; }

    bool hasEntry() const { return kind != Kind::NoChoice; }
    // The weapon the entry carries, or nullptr for no choice and an empty hand.
    const Weapon* carried() const { return kind == Kind::Holding ? weapon : nullptr; }
};

// The weapon an empty hand is rated with: HandToHand with the Monk's bare-hand
// damage and delay (both 0 for every other class).
Weapon bareHandWeapon(const CharacterProfile& profile);

// The weapon a shield bash is rated with: Bash, damage 6, delay 100.
Weapon shieldBashWeapon();

// True when an empty off hand is rated as a shield bash: suppressBash off, the
// class Warrior, Paladin or Shadow Knight, and a one-handed primary weapon or
// one that allows a bash.
bool bashApplies(const Weapon* primaryWeapon, const CharacterProfile& profile,
                 const CalcSettings& settings);

// True when the off hand may hold something: the class is Warrior, Ranger,
// Bard, Rogue or Monk and the primary hand holds no two-handed weapon
// (HandToHand and NoType leave it free).
bool offHandAvailable(ClassMask classBit, WeaponType primaryType);

// Everything the main window's rating read-outs show for the two choices.
//
// A bare hand of a class other than Monk has delay 0 and rates as all zeros,
// so its DPM reads "0" and its five value fields are left empty, exactly as
// for a hand with no choice: the hand contributes nothing, which is true of an
// unarmed non-Monk in this damage model, and nothing reads "inf" or "nan".
struct Evaluation {
    HandRating primary;
    HandRating offHand;
    int primaryDpm = 0;
    int offHandDpm = 0;
    // The five value fields of a hand are filled only when it rated something
    // (minHit not 0); a bash never fills the off hand's.
    bool primaryShowsValues = false;
    bool offHandShowsValues = false;
    bool offHandRated = false;  // enables the off-hand DPM field and its label
    bool offHandIsBash = false; // the label reads "Bash:" instead of "Off hand:"
    int totalDpm = 0;
    int primaryShare = 0; // percent, truncated
    int offHandShare = 0;
    bool careerEnabled = false; // "Performance over career..." is enabled
};

// The primary hand's rating: the off hand's weapon, if it carries one, is the
// other-hand weapon.
// With terms, they receive the terms of the rating (left as they are when
// the hand is not rated).
HandRating ratePrimaryHand(HandChoice primary, HandChoice offHand, const CharacterProfile& profile,
                           const CalcSettings& settings, RatingTerms* terms = nullptr);

struct OffHandRating {
    HandRating rating;
    bool rated = false;
    bool bash = false;
};

// The off hand's rating, or the shield bash when the off hand is empty: no
// choice, or "-- None --" for a class that bashes.
OffHandRating rateOffHand(HandChoice primary, HandChoice offHand, const CharacterProfile& profile,
                          const CalcSettings& settings, RatingTerms* terms = nullptr);

// The two shares of a total in percent, each truncated; 0 and 0 for a total
// of 0. The two may add up to 99. A negative figure counts as 0, so each share
// lies between 0 and 100.
struct Shares {
    int primary = 0;
    int offHand = 0;
};
Shares handShares(int primaryDpm, int offHandDpm);

// The total of two hands' whole DPM figures: each counts at least 0, and the
// sum stops at the largest int.
int totalDpm(int primaryDpm, int offHandDpm);

// The whole read-out of the two hands.
Evaluation evaluateHands(HandChoice primary, HandChoice offHand, const CharacterProfile& profile,
                         const CalcSettings& settings);

// The total DPM of the choices at levels 1 to 60 (index 0 is level 1), rated
// on a copy of the profile; the caller's profile is not touched.
std::array<std::int32_t, careerLevels> careerSeries(HandChoice primary, HandChoice offHand,
                                                    const CharacterProfile& profile,
                                                    const CalcSettings& settings);

} // namespace hiltmark
