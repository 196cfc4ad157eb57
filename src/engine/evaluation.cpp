#include "engine/evaluation.h"

#include <climits>

namespace hiltmark {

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

bool bashApplies(const Weapon* primaryWeapon, const CharacterProfile& profile,
                 const CalcSettings& settings) {
    if (settings.suppressBash || primaryWeapon == nullptr) {
        return false;
    }
    const ClassMask c = profile.classBit;
    if (c != ClassBit::Warrior && c != ClassBit::Paladin && c != ClassBit::ShadowKnight) {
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

bool offHandAvailable(ClassMask classBit, WeaponType primaryType) {
    const bool classMayDualWield = classBit == ClassBit::Warrior || classBit == ClassBit::Ranger ||
                                   classBit == ClassBit::Bard || classBit == ClassBit::Rogue ||
                                   classBit == ClassBit::Monk;
    return classMayDualWield && !isTwoHanded(primaryType);
}

HandRating ratePrimaryHand(HandChoice primary, HandChoice offHand, const CharacterProfile& profile,
                           const CalcSettings& settings) {
    HandRating rating;
    if (!primary.hasEntry()) {
        return rating;
    }
    CharacterProfile copy = profile;
    copy.otherHandWeapon = offHand.carried();
    if (const Weapon* w = primary.carried()) {
        rateHand(w, copy, true, settings, rating);
    } else {
        const Weapon bare = bareHandWeapon(copy);
        rateHand(&bare, copy, true, settings, rating);
    }
    return rating;
}

OffHandRating rateOffHand(HandChoice primary, HandChoice offHand, const CharacterProfile& profile,
                          const CalcSettings& settings) {
    OffHandRating out;
    CharacterProfile copy = profile;
    if (offHand.hasEntry()) {
        copy.otherHandWeapon = primary.carried();
        if (const Weapon* w = offHand.carried()) {
            rateHand(w, copy, false, settings, out.rating);
        } else {
            const Weapon bare = bareHandWeapon(copy);
            rateHand(&bare, copy, false, settings, out.rating);
        }
        out.rated = true;
    } else if (bashApplies(primary.carried(), profile, settings)) {
        copy.otherHandWeapon = primary.carried();
        const Weapon bash = shieldBashWeapon();
        rateHand(&bash, copy, false, settings, out.rating);
        out.rated = true;
        out.bash = true;
    }
    return out;
}

Shares handShares(int primaryDpm, int offHandDpm) {
    const long long total = static_cast<long long>(primaryDpm) + offHandDpm;
    if (total == 0) {
        return {};
    }
    return {static_cast<int>(static_cast<long long>(primaryDpm) * 100 / total),
            static_cast<int>(static_cast<long long>(offHandDpm) * 100 / total)};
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
    e.offHandShowsValues = !off.bash && off.rating.minHit != 0.0;

    const long long total = static_cast<long long>(e.primaryDpm) + e.offHandDpm;
    e.totalDpm = total > INT_MAX ? INT_MAX : (total < INT_MIN ? INT_MIN : static_cast<int>(total));
    const Shares shares = handShares(e.primaryDpm, e.offHandDpm);
    e.primaryShare = shares.primary;
    e.offHandShare = shares.offHand;
    e.careerEnabled = total != 0;
    return e;
}

std::array<std::int32_t, careerLevels> careerSeries(HandChoice primary, HandChoice offHand,
                                                    const CharacterProfile& profile,
                                                    const CalcSettings& settings) {
    std::array<std::int32_t, careerLevels> out{};
    CharacterProfile copy = profile;
    for (int level = 1; level <= careerLevels; ++level) {
        copy.level = static_cast<std::uint16_t>(level);
        const long long sum = static_cast<long long>(truncateDpm(
                                  ratePrimaryHand(primary, offHand, copy, settings).dpm)) +
                              truncateDpm(rateOffHand(primary, offHand, copy, settings).rating.dpm);
        out[level - 1] = sum > INT_MAX ? INT_MAX : static_cast<std::int32_t>(sum);
    }
    return out;
}

} // namespace hiltmark
