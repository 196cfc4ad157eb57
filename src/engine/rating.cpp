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

// The swing rate of the weapon as if its delay were the one given; the
// backstab rate uses it with delay 100 instead of rating a modified copy.
double swingRateAt(const Weapon& weapon, int delay, const CharacterProfile& profile,
                   const CalcSettings& settings) {
    if (delay <= 0) {
        return 0.0;
    }
    const Weapon* other = profile.otherHandWeapon;

    // Only the largest worn haste counts.
    double worn = profile.haste;
    if (weapon.hasteSpellSeconds == 0 && weapon.haste > worn) {
        worn = weapon.haste;
    }
    if (other != nullptr && other->hasteSpellSeconds == 0 && other->haste > worn) {
        worn = other->haste;
    }

    double spellHaste = 0.0;
    int seconds = 0;
    double chance = 0.0;
    if (weapon.hasteSpellSeconds != 0) {
        spellHaste = weapon.haste;
        seconds = weapon.hasteSpellSeconds;
        chance = procChance(weapon.type, settings);
    }
    if (other != nullptr && other->hasteSpellSeconds != 0 && other->haste > spellHaste) {
        spellHaste = other->haste;
        seconds = other->hasteSpellSeconds;
        chance = procChance(other->type, settings);
    }
    const double effect = seconds != 0 ? spellHasteEffect(delay, spellHaste, seconds, chance) : 0.0;

    return 600.0 / delay * (effect + worn + 1);
}

bool allFinite(const HandRating& r) {
    return std::isfinite(r.minHit) && std::isfinite(r.maxHit) && std::isfinite(r.modeHit) &&
           std::isfinite(r.meanHit) && std::isfinite(r.swingsPerMinute) &&
           std::isfinite(r.backstabHit) && std::isfinite(r.dpm);
}

} // namespace

double swingRate(const Weapon& weapon, const CharacterProfile& profile,
                 const CalcSettings& settings) {
    return swingRateAt(weapon, weapon.delay, profile, settings);
}

void rateHand(const Weapon* weapon, const CharacterProfile& profile, bool primaryHand,
              const CalcSettings& settings, HandRating& rating) {
    if (weapon == nullptr) {
        return;
    }
    // A weapon that cannot swing (delay 0 or below: the bare hand of a class
    // other than Monk, or a hand-edited record) deals no damage at all. It
    // rates as all zeros, so the hand shows DPM 0 and no hit values, instead
    // of dividing by its delay.
    if (weapon->delay <= 0) {
        rating = HandRating{};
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

    HandRating r;
    // 2. and 3.
    r.swingsPerMinute = swingRate(*weapon, profile, settings);
    if (!primaryHand && type != WeaponType::Bash) {
        r.swingsPerMinute *= dualWieldChance(profile);
    }
    // A haste below -100 % (or a negative Dual Wield skill) cannot make a hand
    // swing backwards: it stops swinging.
    r.swingsPerMinute = std::max(0.0, r.swingsPerMinute);

    // 4. The damage curve.
    const int skill = effectiveSkill(profile, skillForType(type), true);
    r.minHit = 1;
    // A hit never heals: a curve point below 0 (negative damage, or a negative
    // skill) counts as 0, so such a weapon rates as one of damage 0.
    r.modeHit = std::max(0.0, 2 * damage);
    r.maxHit = std::max(0.0, static_cast<double>(str + skill) * 0.01 * damage);
    if (level <= 19) {
        const double cap = level <= 10 ? 20 : 29;
        r.modeHit = std::min(r.modeHit, cap);
        r.maxHit = std::min(r.maxHit, cap);
    }
    r.meanHit = settings.weightMagic * r.modeHit + settings.weightMin * r.minHit +
                settings.weightMax * r.maxHit;

    // Every addition is at least 0; a negative proc (negative damage, a resist
    // above 100 %) counts as none.
    auto addToHits = [&r](double extra) {
        extra = std::max(0.0, extra);
        r.minHit += extra;
        r.modeHit += extra;
        r.maxHit += extra;
        r.meanHit += extra;
    };

    // 5. Damage bonus.
    if (primaryHand) {
        const int bonus = damageBonus(level, type, weapon->delay);
        if (bonus != 0) {
            addToHits(bonus);
        }
    }

    const double landing = procChance(type, settings) * (1 - settings.resistChance);

    // 6. Direct damage proc.
    if (weapon->procDamage != 0 && level >= weapon->procMinLevel) {
        const double extra = landing * weapon->procDamage;
        if (extra != 0) {
            addToHits(extra);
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
            addToHits(extra);
        }
    }

    // 8. and 9.
    r.dpm = r.meanHit * settings.hitChance * r.swingsPerMinute;
    if (type != WeaponType::Bash) {
        r.dpm *= 1 + doubleAttack;
    }

    // 10. Backstab.
    if (profile.classBit == ClassBit::Rogue && primaryHand && type == WeaponType::OneHandPiercing &&
        !settings.suppressBackstab) {
        const double smallest = level <= 50 ? level : (3 * level) * 0.5;
        const int backstabSkill = effectiveSkill(profile, WeaponSkill::SkillBackstab, true);
        const double mostFrequent = std::max(0.0, 2 * (backstabSkill * 0.04 * damage));
        const double extra = weapon->damage <= 9 ? 0.0 : ((damage - 9) * 0.104667 + 0.171) * str;
        const double largest = mostFrequent + extra;
        r.backstabHit = 0.1 * largest + 0.45 * mostFrequent + 0.45 * smallest;
        // One backstab every ten seconds, hastened like the weapon's swings.
        const double backstabsPerMinute = swingRateAt(*weapon, 100, profile, settings);
        if (level >= 55) {
            r.backstabHit *= 1 + doubleAttack;
        }
        r.dpm +=
            settings.backstabReadiness * settings.hitChance * r.backstabHit * backstabsPerMinute;
    }

    // A negative hit chance, readiness or Double Attack skill leaves the hand
    // at 0, never below.
    r.dpm = std::max(0.0, r.dpm);

    // Absurd hand-edited values (a haste of 1e300, say) can still overflow;
    // such a rating is treated like one that cannot swing.
    rating = allFinite(r) ? r : HandRating{};
}

int truncateDpm(double dpm) {
    return truncateToInt(dpm);
}

} // namespace hiltmark
