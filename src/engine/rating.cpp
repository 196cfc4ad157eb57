#include "engine/rating.h"

#include "engine/text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace hiltmark {

double procChance(WeaponType type, const CalcSettings& settings) {
    switch (type) {
    case WeaponType::OneHandSlash:
    case WeaponType::OneHandBlunt:
    case WeaponType::OneHandPiercing:
        return settings.procChanceOneHand;
    case WeaponType::TwoHandSlash:
    case WeaponType::TwoHandBlunt:
    case WeaponType::TwoHandPiercing:
        return settings.procChanceTwoHand;
    default:
        return 0.0;
    }
}

int damageBonus(int level, WeaponType type, int delay) {
    // Wide arithmetic, so that no level or delay can overflow.
    const long long l = level;
    const long long d = delay;
    const long long b1 = std::max(1LL, (l - 25) / 3);
    long long bonus = 0;
    switch (type) {
    case WeaponType::OneHandSlash:
    case WeaponType::OneHandBlunt:
    case WeaponType::OneHandPiercing:
    case WeaponType::HandToHand:
        bonus = d < 40 ? b1 : b1 + 1;
        break;
    case WeaponType::TwoHandSlash:
    case WeaponType::TwoHandBlunt:
    case WeaponType::TwoHandPiercing: {
        const long long b2 = b1 + std::max(1LL, (l - 27) / 4);
        if (d < 28) {
            bonus = b1 + 1;
        } else if (d < 40) {
            bonus = b2;
        } else if (d < 43) {
            bonus = b2 + 1;
        } else {
            bonus = b2 + std::max(1LL, (d - 34) / 3);
        }
        break;
    }
    default:
        return 0;
    }
    return static_cast<int>(
        std::clamp(bonus, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

double spellHasteEffect(int delay, double haste, int seconds, double chance) {
    if (delay <= 0) {
        return 0.0;
    }
    const double swingSeconds = delay * 0.1;
    const double reduction = hasteToDelayReduction(haste);
    const double running = 1 - std::pow(1 - chance, seconds / swingSeconds);
    const double share = reduction * running;
    // A share of 1 or more would leave no delay at all; such a haste (or a
    // proc chance outside 0 to 1 that makes the power undefined) has no
    // sensible average and counts for nothing.
    if (!(share < 1)) {
        return 0.0;
    }
    const double effect = 1 / (1 - share) - 1;
    return std::isfinite(effect) ? effect : 0.0;
}

namespace {

struct SwingParts {
    double unhasted = 0.0;
    double worn = 0.0;
    HasteSource wornFrom = HasteSource::Nothing;
    double spellHaste = 0.0;
    int seconds = 0;
    double chance = 0.0;
    HasteSource spellFrom = HasteSource::Nothing;
    double effect = 0.0;
    double rate = 0.0;
};

// The swing rate of the weapon as if its delay were the one given, with the
// hastes that make it; the backstab rate uses it with delay 100 instead of
// rating a modified copy.
SwingParts swingRateAt(const Weapon& weapon, int delay, const CharacterProfile& profile,
                       const CalcSettings& settings) {
    SwingParts s;
    if (delay <= 0) {
        return s;
    }
    const Weapon* other = profile.otherHandWeapon;

    // Only the largest worn haste counts.
    s.worn = profile.haste;
    s.wornFrom = profile.haste != 0 ? HasteSource::HasteItem : HasteSource::Nothing;
    if (weapon.hasteSpellSeconds == 0 && weapon.haste > s.worn) {
        s.worn = weapon.haste;
        s.wornFrom = HasteSource::ThisWeapon;
    }
    if (other != nullptr && other->hasteSpellSeconds == 0 && other->haste > s.worn) {
        s.worn = other->haste;
        s.wornFrom = HasteSource::OtherHandWeapon;
    }

    // Of two "spell" hastes the larger counts; of two equal ones this hand's.
    if (weapon.hasteSpellSeconds != 0) {
        s.spellHaste = weapon.haste;
        s.seconds = weapon.hasteSpellSeconds;
        s.chance = procChance(weapon.type, settings);
        s.spellFrom = HasteSource::ThisWeapon;
    }
    if (other != nullptr && other->hasteSpellSeconds != 0 && other->haste > s.spellHaste) {
        s.spellHaste = other->haste;
        s.seconds = other->hasteSpellSeconds;
        s.chance = procChance(other->type, settings);
        s.spellFrom = HasteSource::OtherHandWeapon;
    }
    s.effect = s.seconds != 0 ? spellHasteEffect(delay, s.spellHaste, s.seconds, s.chance) : 0.0;

    s.unhasted = 600.0 / delay;
    s.rate = s.unhasted * (s.effect + s.worn + 1);
    return s;
}

bool allFinite(const HandRating& r) {
    return std::isfinite(r.minHit) && std::isfinite(r.maxHit) && std::isfinite(r.modeHit) &&
           std::isfinite(r.meanHit) && std::isfinite(r.swingsPerMinute) &&
           std::isfinite(r.backstabHit) && std::isfinite(r.dpm);
}

} // namespace

double swingRate(const Weapon& weapon, const CharacterProfile& profile,
                 const CalcSettings& settings) {
    return swingRateAt(weapon, weapon.delay, profile, settings).rate;
}

namespace {

// The rating itself. The terms are filled as it goes, in a record of its own
// that is handed to the caller at the end; without keepTerms the record never
// leaves the function, so the compiler drops it and the plain rating stays as
// fast as it was.
template <bool keepTerms>
void rateHandKeeping(const Weapon* weapon, const CharacterProfile& profile, bool primaryHand,
                     const CalcSettings& settings, HandRating& rating, RatingTerms* terms) {
    if (weapon == nullptr) {
        return;
    }
    RatingTerms t;
    t.delay = weapon->delay;
    auto handOver = [&] {
        if constexpr (keepTerms) {
            *terms = t;
        }
    };

    // A weapon that cannot swing (delay 0 or below: the bare hand of a class
    // other than Monk, or a hand-edited record) deals no damage at all. It
    // rates as all zeros, so the hand shows DPM 0 and no hit values, instead
    // of dividing by its delay.
    if (weapon->delay <= 0) {
        rating = HandRating{};
        t.outcome = RatingTerms::Outcome::CannotSwing;
        handOver();
        return;
    }

    const int level = profile.level;
    const double damage = weapon->damage;
    const WeaponType type = weapon->type;
    const Weapon* other = profile.otherHandWeapon;
    const double doubleAttack = doubleAttackChance(profile);

    // 1. Both hands' STR modifications count, in 16 bits as the game keeps it.
    std::uint16_t str = static_cast<std::uint16_t>(profile.str + weapon->modStr);
    if (other != nullptr) {
        str = static_cast<std::uint16_t>(str + other->modStr);
    }
    t.baseStr = profile.str;
    t.weaponStr = weapon->modStr;
    t.otherHandStr = other != nullptr ? other->modStr : 0;
    t.str = str;

    HandRating r;
    // 2. and 3.
    const SwingParts swing = swingRateAt(*weapon, weapon->delay, profile, settings);
    t.unhastedSwings = swing.unhasted;
    t.wornHaste = swing.worn;
    t.wornHasteFrom = swing.wornFrom;
    t.spellHaste = swing.spellHaste;
    t.spellHasteSeconds = swing.seconds;
    t.spellHasteChance = swing.chance;
    t.spellHasteFrom = swing.spellFrom;
    t.spellHasteEffect = swing.effect;
    t.hastenedSwings = swing.rate;
    r.swingsPerMinute = swing.rate;
    if (!primaryHand && type != WeaponType::Bash) {
        t.dualWield = true;
        t.dualWieldChance = dualWieldChance(profile);
        r.swingsPerMinute *= t.dualWieldChance;
    }
    // A haste below -100 % (or a negative Dual Wield skill) cannot make a hand
    // swing backwards: it stops swinging.
    r.swingsPerMinute = std::max(0.0, r.swingsPerMinute);
    t.swingsPerMinute = r.swingsPerMinute;
    t.hitChance = settings.hitChance;

    // 4. The damage curve. A hit never heals: a curve point below 0 (negative
    // damage, or a negative skill) counts as 0, so such a weapon rates as one
    // of damage 0.
    t.skill = skillForType(type);
    t.skillValue = effectiveSkill(profile, t.skill, true);
    r.minHit = 1;
    const double mode = 2 * damage;
    const double max = static_cast<double>(str + t.skillValue) * 0.01 * damage;
    t.damage = weapon->damage;
    t.formulaMode = mode;
    t.formulaMax = max;
    t.hitsFloored = mode < 0 || max < 0;
    r.modeHit = std::max(0.0, mode);
    r.maxHit = std::max(0.0, max);
    if (level <= 19) {
        t.levelCap = level <= 10 ? 20 : 29;
        r.modeHit = std::min<double>(r.modeHit, t.levelCap);
        r.maxHit = std::min<double>(r.maxHit, t.levelCap);
    }
    r.meanHit = settings.weightMagic * r.modeHit + settings.weightMin * r.minHit +
                settings.weightMax * r.maxHit;
    t.curveMin = r.minHit;
    t.curveMode = r.modeHit;
    t.curveMax = r.maxHit;
    t.weightMin = settings.weightMin;
    t.weightMagic = settings.weightMagic;
    t.weightMax = settings.weightMax;
    t.curveMean = r.meanHit;

    // Every addition is at least 0; a negative proc (negative damage, a resist
    // above 100 %) counts as none.
    auto addToHits = [&r, &t](double extra) {
        if (extra < 0) {
            t.hitsFloored = true;
            extra = 0;
        }
        r.minHit += extra;
        r.modeHit += extra;
        r.maxHit += extra;
        r.meanHit += extra;
        return extra;
    };

    // 5. Damage bonus.
    if (primaryHand) {
        const int bonus = damageBonus(level, type, weapon->delay);
        if (bonus != 0) {
            t.damageBonus = addToHits(bonus);
        }
    }

    const double landing = procChance(type, settings) * (1 - settings.resistChance);
    t.procLandingChance = landing;

    // 6. Direct damage proc.
    if (weapon->procDamage != 0 && level >= weapon->procMinLevel) {
        const double extra = landing * weapon->procDamage;
        if (extra != 0) {
            t.procDirect = addToHits(extra);
        }
    }

    // 7. Damage over time: a refreshed effect counts for the share of time it
    // runs, shared out over the swings. A hand that never swings (an off hand
    // without Dual Wield) lands no effect, so there is nothing to share out.
    if (level >= weapon->procMinLevel && weapon->procDotDamage != 0 &&
        weapon->procDotSeconds != 0 && r.swingsPerMinute > 0) {
        const double perSwingChance = landing + doubleAttack * landing;
        const double swingsPerApplication = r.swingsPerMinute * weapon->procDotSeconds / 60;
        const double perSwing = static_cast<double>(weapon->procDotDamage) * 60 /
                                weapon->procDotSeconds / r.swingsPerMinute;
        const double extra = (1 - std::pow(1 - perSwingChance, swingsPerApplication)) * perSwing;
        if (extra != 0 && std::isfinite(extra)) {
            t.procOverTime = addToHits(extra);
        }
    }
    t.meanHit = r.meanHit;

    // 8. and 9.
    const double perHit = settings.hitChance * r.swingsPerMinute;
    t.doubleAttack = type != WeaponType::Bash;
    t.doubleAttackChance = doubleAttack;
    const double factor = t.doubleAttack ? perHit * (1 + doubleAttack) : perHit;
    r.dpm = r.meanHit * settings.hitChance * r.swingsPerMinute;
    if (t.doubleAttack) {
        r.dpm *= 1 + doubleAttack;
    }
    t.swingDpm = r.dpm;
    t.curveDpm = t.curveMean * factor;
    t.bonusDpm = t.damageBonus * factor;
    t.procDirectDpm = t.procDirect * factor;
    t.procOverTimeDpm = t.procOverTime * factor;

    // 10. Backstab.
    if (profile.classBit == ClassBit::Rogue && primaryHand && type == WeaponType::OneHandPiercing &&
        !settings.suppressBackstab) {
        t.backstab = true;
        t.backstabSmallest = level <= 50 ? level : (3 * level) * 0.5;
        t.backstabSkill = effectiveSkill(profile, WeaponSkill::SkillBackstab, true);
        const double mostFrequent = 2 * (t.backstabSkill * 0.04 * damage);
        t.hitsFloored = t.hitsFloored || mostFrequent < 0;
        t.backstabMostFrequent = std::max(0.0, mostFrequent);
        t.backstabExtra = weapon->damage <= 9 ? 0.0 : ((damage - 9) * 0.104667 + 0.171) * str;
        t.backstabLargest = t.backstabMostFrequent + t.backstabExtra;
        r.backstabHit =
            0.1 * t.backstabLargest + 0.45 * t.backstabMostFrequent + 0.45 * t.backstabSmallest;
        t.backstabWeighted = r.backstabHit;
        // One backstab every ten seconds, hastened like the weapon's swings.
        t.backstabsPerMinute = swingRateAt(*weapon, 100, profile, settings).rate;
        if (level >= 55) {
            t.backstabDoubleAttack = true;
            r.backstabHit *= 1 + doubleAttack;
        }
        t.backstabHit = r.backstabHit;
        t.backstabReadiness = settings.backstabReadiness;
        t.backstabDpm =
            settings.backstabReadiness * settings.hitChance * r.backstabHit * t.backstabsPerMinute;
        r.dpm += t.backstabDpm;
    }

    // A negative hit chance, readiness or Double Attack skill leaves the hand
    // at 0, never below.
    if (r.dpm < 0) {
        t.dpmFloored = true;
        r.dpm = 0;
    }
    t.dpm = r.dpm;

    // Absurd hand-edited values (a haste of 1e300, say) can still overflow;
    // such a rating is treated like one that cannot swing.
    if (allFinite(r)) {
        rating = r;
    } else {
        rating = HandRating{};
        t = RatingTerms{};
        t.delay = weapon->delay;
        t.outcome = RatingTerms::Outcome::OutOfRange;
    }
    handOver();
}

} // namespace

void rateHand(const Weapon* weapon, const CharacterProfile& profile, bool primaryHand,
              const CalcSettings& settings, HandRating& rating, RatingTerms* terms) {
    if (terms != nullptr) {
        rateHandKeeping<true>(weapon, profile, primaryHand, settings, rating, terms);
    } else {
        rateHandKeeping<false>(weapon, profile, primaryHand, settings, rating, nullptr);
    }
}

int truncateDpm(double dpm) {
    return truncateToInt(dpm);
}

} // namespace hiltmark
