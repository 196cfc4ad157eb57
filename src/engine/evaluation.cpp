/*
 * Rates the two hands of a character together. For each hand it settles what strikes, be it a
 * carried weapon, bare fists or a shield bash, and hands that to rateHand with a copy of the
 * profile that names the other hand's weapon. evaluateHands gathers both results with their total
 * and shares, and careerSeries repeats the same sum level by level. The caller's profile is never
 * changed.
 */
#include "engine/evaluation.h"

#include <algorithm>
#include <climits>

namespace hiltmark {

namespace {

bool mayBash(ClassMask c) {
    return c == ClassBit::Warrior || c == ClassBit::Paladin || c == ClassBit::ShadowKnight;
}

} // namespace

// Damage and delay follow the profile's level, so a Monk of level 50 gets 14 and 30. For any other
// class both are 0.
Weapon bareHandWeapon(const CharacterProfile& profile) {
    Weapon w;
    w.type = WeaponType::HandToHand;
    w.damage = handToHandDamage(profile);
    w.delay = handToHandDelay(profile);
    return w;
}

Weapon shieldBashWeapon() {
    Weapon w;
    w.type = WeaponType::Bash;
    w.damage = 6;
    w.delay = 100;
    return w;
}

// The setting and the class can each rule a bash out. After that a one-handed slashing, blunt or
// piercing primary is enough, and any other type needs its own allowsBash mark.
bool bashApplies(const Weapon* primaryWeapon, const CharacterProfile& profile,
                 const CalcSettings& settings) {
    if (settings.suppressBash || primaryWeapon == nullptr) {
        return false;
    }
    if (!mayBash(profile.classBit)) {
        return false;
    }
    switch (primaryWeapon->type) {
    case WeaponType::OneHandSlash:
    case WeaponType::OneHandBlunt:
    case WeaponType::OneHandPiercing:
        return true;
    default:
        return primaryWeapon->allowsBash;
    }
}

// rateOffHand does not ask this: an off-hand entry passed there goes to rateHand whatever the
// class or the primary type.
bool offHandAvailable(ClassMask classBit, WeaponType primaryType) {
    const bool classMayDualWield = classBit == ClassBit::Warrior || classBit == ClassBit::Ranger ||
                                   classBit == ClassBit::Bard || classBit == ClassBit::Rogue ||
                                   classBit == ClassBit::Monk;
    return classMayDualWield && !isTwoHanded(primaryType);
}

HandRating ratePrimaryHand(HandChoice primary, HandChoice offHand, const CharacterProfile& profile,
                           const CalcSettings& settings, RatingTerms* terms) {
    HandRating rating;
    // Without an entry the rating keeps its default values and rateHand is not called.
    if (!primary.hasEntry()) {
        return rating;
    }
    CharacterProfile copy = profile;
    // Set on the copy because the pointer is meant for this one rating and must not stay in the
    // caller's profile.
    copy.otherHandWeapon = offHand.carried();
    if (const Weapon* w = primary.carried()) {
        rateHand(w, copy, true, settings, rating, terms);
    } else {
        const Weapon bare = bareHandWeapon(copy);
        rateHand(&bare, copy, true, settings, rating, terms);
    }
    return rating;
}

OffHandRating rateOffHand(HandChoice primary, HandChoice offHand, const CharacterProfile& profile,
                          const CalcSettings& settings, RatingTerms* terms) {
    // "-- None --" leaves the off hand as empty as no choice does: a class
    // that bashes bashes with it. (Such a class has no fists to rate.)
    if (offHand.kind == HandChoice::Kind::EmptyHand && mayBash(profile.classBit)) {
        offHand = HandChoice::noChoice();
    }
    OffHandRating out;
    CharacterProfile copy = profile;
    if (offHand.hasEntry()) {
        copy.otherHandWeapon = primary.carried();
        if (const Weapon* w = offHand.carried()) {
            rateHand(w, copy, false, settings, out.rating, terms);
        } else {
            const Weapon bare = bareHandWeapon(copy);
            rateHand(&bare, copy, false, settings, out.rating, terms);
        }
        // Tells a hand that was rated, even at 0, from one that had nothing to rate.
        out.rated = true;
    } else if (bashApplies(primary.carried(), profile, settings)) {
        copy.otherHandWeapon = primary.carried();
        const Weapon bash = shieldBashWeapon();
        rateHand(&bash, copy, false, settings, out.rating, terms);
        out.rated = true;
        out.bash = true;
    }
    return out;
}

Shares handShares(int primaryDpm, int offHandDpm) {
    // A hand's DPM is never below 0; a negative figure counts as 0, so each
    // share lies between 0 and 100.
    primaryDpm = std::max(0, primaryDpm);
    offHandDpm = std::max(0, offHandDpm);
    // Summed and multiplied in 64 bits, as two large figures, or one times 100, can pass the range
    // of int.
    const long long total = static_cast<long long>(primaryDpm) + offHandDpm;
    if (total == 0) {
        return {};
    }
    // Both shares are cut, not rounded, so they may add up to 99: 1 and 2 give 33 and 66.
    return {static_cast<int>(static_cast<long long>(primaryDpm) * 100 / total),
            static_cast<int>(static_cast<long long>(offHandDpm) * 100 / total)};
}

// Negative figures count as 0, and a sum too large for int stops at INT_MAX instead of
// overflowing.
int totalDpm(int primaryDpm, int offHandDpm) {
    const long long total =
        static_cast<long long>(std::max(0, primaryDpm)) + std::max(0, offHandDpm);
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

Evaluation evaluateHands(HandChoice primary, HandChoice offHand, const CharacterProfile& profile,
                         const CalcSettings& settings) {
    Evaluation e;
    e.primary = ratePrimaryHand(primary, offHand, profile, settings);
    e.primaryDpm = truncateDpm(e.primary.dpm);
    e.primaryShowsValues = e.primary.minHit != 0.0;

    const OffHandRating off = rateOffHand(primary, offHand, profile, settings);
    e.offHand = off.rating;
    e.offHandDpm = truncateDpm(off.rating.dpm);
    e.offHandRated = off.rated;
    e.offHandIsBash = off.bash;
    // A bash still counts in the total and the shares; only its hit values are held back.
    e.offHandShowsValues = !off.bash && off.rating.minHit != 0.0;

    // Total and shares come from the truncated figures, so the total matches the sum of the two
    // hands' whole numbers.
    e.totalDpm = totalDpm(e.primaryDpm, e.offHandDpm);
    const Shares shares = handShares(e.primaryDpm, e.offHandDpm);
    e.primaryShare = shares.primary;
    e.offHandShare = shares.offHand;
    e.careerEnabled = e.totalDpm != 0;
    return e;
}

std::array<std::int32_t, careerLevels> careerSeries(HandChoice primary, HandChoice offHand,
                                                    const CharacterProfile& profile,
                                                    const CalcSettings& settings) {
    std::array<std::int32_t, careerLevels> out{};
    CharacterProfile copy = profile;
    for (int level = 1; level <= careerLevels; ++level) {
        // Only the level changes between rounds; unmaxed skills, STR and haste stay as the profile
        // has them. Level 1 goes to index 0.
        copy.level = static_cast<std::uint16_t>(level);
        out[level - 1] =
            totalDpm(truncateDpm(ratePrimaryHand(primary, offHand, copy, settings).dpm),
                     truncateDpm(rateOffHand(primary, offHand, copy, settings).rating.dpm));
    }
    return out;
}

} // namespace hiltmark
