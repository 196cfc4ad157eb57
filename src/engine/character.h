#pragma once

#include "engine/weapon.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hiltmark {

// Slots 0 to 7 index CharacterProfile::weaponSkills; slot 7 is stored and
// loaded but never read. The last three name the skills that have a field of
// their own in the profile; they are accepted by skillCap and effectiveSkill.
enum class WeaponSkill : std::int32_t {
    SkillOneHandSlash = 0,
    SkillTwoHandSlash = 1,
    SkillOneHandBlunt = 2,
    SkillTwoHandBlunt = 3,
    SkillPiercing = 4,
    SkillHandToHand = 5,
    SkillBash = 6,
    SkillUnused = 7,
    SkillDoubleAttack = 8,
    SkillDualWield = 9,
    SkillBackstab = 10,
    SkillNone = -1,
};

inline constexpr int weaponSkillSlots = 8;

struct CharacterProfile {
    ClassMask classBit = ClassBit::Warrior;
    std::uint16_t level = 0;
    std::uint16_t str = 0;
    double haste = 0.0;
    // A copy starts with an empty name and an assignment keeps the target's
    // name, so restoring a profile from a copy after a series of ratings keeps
    // the name of its haste item.
    std::string hasteItemName;
    std::int16_t doubleAttackSkill = 0;
    std::int16_t dualWieldSkill = 0;
    std::array<std::int16_t, weaponSkillSlots> weaponSkills{};
    std::int16_t backstabSkill = 0;
    // Only set on the copies made for one rating; never saved.
    const Weapon* otherHandWeapon = nullptr;

    CharacterProfile() = default;
    CharacterProfile(const CharacterProfile& other);
    CharacterProfile& operator=(const CharacterProfile& other);
    CharacterProfile(CharacterProfile&&) = default;
    CharacterProfile& operator=(CharacterProfile&&) = default;

    // The unmaxed value stored for a skill (0 means maxed), for the eight slots
    // and the three skills of their own; 0 for SkillNone.
    std::int16_t unmaxedSkill(WeaponSkill skill) const;
    void setUnmaxedSkill(WeaponSkill skill, std::int16_t value);
};

// The skill a weapon of the type trains; SkillNone for NoType.
WeaponSkill skillForType(WeaponType type);

// The skill's name as messages and explanations show it ("One Hand Slash",
// "Double Attack"); "no skill" for SkillNone and SkillUnused.
std::string_view skillName(WeaponSkill skill);

// The maxed value of a skill for a class (one ClassMask bit) at a level; 0
// where the class has no such skill, and for any bit other than the seven
// rated classes.
std::uint16_t skillCap(ClassMask classBit, WeaponSkill skill, std::uint16_t level);

// With useUnmaxed set and an unmaxed value stored, that value (even above the
// cap); otherwise the cap. Backstab of a class other than Rogue is always 0,
// and SkillNone gives 0.
int effectiveSkill(const CharacterProfile& profile, WeaponSkill skill, bool useUnmaxed);

double doubleAttackChance(const CharacterProfile& profile);
double dualWieldChance(const CharacterProfile& profile);

// A Monk's bare hands at the profile's level; 0 for every other class.
std::int32_t handToHandDamage(const CharacterProfile& profile);
std::int32_t handToHandDelay(const CharacterProfile& profile);

} // namespace hiltmark
