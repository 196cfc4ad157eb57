#include "engine/character.h"

#include <algorithm>
#include <cstddef>

namespace hiltmark {

CharacterProfile::CharacterProfile(const CharacterProfile& other)
    : classBit(other.classBit), level(other.level), str(other.str), haste(other.haste),
      hasteItemName(), doubleAttackSkill(other.doubleAttackSkill),
      dualWieldSkill(other.dualWieldSkill), weaponSkills(other.weaponSkills),
      backstabSkill(other.backstabSkill), otherHandWeapon(other.otherHandWeapon) {}

CharacterProfile& CharacterProfile::operator=(const CharacterProfile& other) {
    // hasteItemName stays: see the header.
    classBit = other.classBit;
    level = other.level;
    str = other.str;
    haste = other.haste;
    doubleAttackSkill = other.doubleAttackSkill;
    dualWieldSkill = other.dualWieldSkill;
    weaponSkills = other.weaponSkills;
    backstabSkill = other.backstabSkill;
    otherHandWeapon = other.otherHandWeapon;
    return *this;
}

namespace {

bool isSlot(WeaponSkill skill) {
    const auto index = static_cast<std::int32_t>(skill);
    return index >= 0 && index < weaponSkillSlots;
}

} // namespace

std::int16_t CharacterProfile::unmaxedSkill(WeaponSkill skill) const {
    if (isSlot(skill)) {
        return weaponSkills[static_cast<std::size_t>(skill)];
    }
    switch (skill) {
    case WeaponSkill::SkillDoubleAttack:
        return doubleAttackSkill;
    case WeaponSkill::SkillDualWield:
        return dualWieldSkill;
    case WeaponSkill::SkillBackstab:
        return backstabSkill;
    default:
        return 0;
    }
}

void CharacterProfile::setUnmaxedSkill(WeaponSkill skill, std::int16_t value) {
    if (isSlot(skill)) {
        weaponSkills[static_cast<std::size_t>(skill)] = value;
        return;
    }
    switch (skill) {
    case WeaponSkill::SkillDoubleAttack:
        doubleAttackSkill = value;
        break;
    case WeaponSkill::SkillDualWield:
        dualWieldSkill = value;
        break;
    case WeaponSkill::SkillBackstab:
        backstabSkill = value;
        break;
    default:
        break;
    }
}

std::string_view skillName(WeaponSkill skill) {
    switch (skill) {
    case WeaponSkill::SkillOneHandSlash:
        return "One Hand Slash";
    case WeaponSkill::SkillTwoHandSlash:
        return "Two Hand Slash";
    case WeaponSkill::SkillOneHandBlunt:
        return "One Hand Blunt";
    case WeaponSkill::SkillTwoHandBlunt:
        return "Two Hand Blunt";
    case WeaponSkill::SkillPiercing:
        return "Piercing";
    case WeaponSkill::SkillHandToHand:
        return "Hand to Hand";
    case WeaponSkill::SkillBash:
        return "Bash";
    case WeaponSkill::SkillDoubleAttack:
        return "Double Attack";
    case WeaponSkill::SkillDualWield:
        return "Dual Wield";
    case WeaponSkill::SkillBackstab:
        return "Backstab";
    default:
        return "no skill";
    }
}

WeaponSkill skillForType(WeaponType type) {
    switch (type) {
    case WeaponType::OneHandSlash:
        return WeaponSkill::SkillOneHandSlash;
    case WeaponType::TwoHandSlash:
        return WeaponSkill::SkillTwoHandSlash;
    case WeaponType::OneHandBlunt:
        return WeaponSkill::SkillOneHandBlunt;
    case WeaponType::TwoHandBlunt:
        return WeaponSkill::SkillTwoHandBlunt;
    case WeaponType::OneHandPiercing:
    case WeaponType::TwoHandPiercing:
        return WeaponSkill::SkillPiercing;
    case WeaponType::HandToHand:
        return WeaponSkill::SkillHandToHand;
    case WeaponType::Bash:
        return WeaponSkill::SkillBash;
    default:
        return WeaponSkill::SkillNone;
    }
}

namespace {

// A cap curve is a row of pieces, each valid up to and including its last
// level: (slope x L + offset) / divisor, in integer arithmetic. Only the
// Monk's curves A and B need a divisor, for the steps between level 50 and 60.
struct Piece {
    int lastLevel;
    int slope;
    int offset;
    int divisor = 1;
};

constexpr int anyLevel = 65535;

struct Curve {
    Piece pieces[5];
    int count;
};

enum CurveId { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, Backstab, None };

// clang-format off
constexpr Curve curves[] = {
    // A: 240 at 50 rising in even steps to 252 at 60, truncated:
    // 241 242 243 244 246 247 248 249 250 for levels 51 to 59.
    {{{47, 5, 5}, {50, 0, 240}, {59, 6, 900, 5}, {anyLevel, 0, 252}}, 4},
    // B: 225 at 50 rising in even steps to 252 at 60, truncated:
    // 227 230 233 235 238 241 243 246 249 for levels 51 to 59.
    {{{44, 5, 5}, {50, 0, 225}, {59, 27, 900, 10}, {anyLevel, 0, 252}}, 4},
    {{{39, 5, 5}, {50, 0, 200}, {anyLevel, 4, 0}}, 3},                            // C
    {{{39, 5, 5}, {50, 0, 200}, {59, 3, 50}, {anyLevel, 0, 227}}, 4},             // D
    {{{39, 5, 5}, {50, 0, 200}, {54, 5, -50}, {anyLevel, 0, 225}}, 4},            // E
    {{{39, 5, 5}, {50, 0, 200}, {56, 5, -50}, {anyLevel, 0, 235}}, 4},            // F
    {{{41, 5, 5}, {50, 0, 210}, {anyLevel, 4, 10}}, 3},                           // G
    {{{39, 5, 5}, {50, 0, 200}, {anyLevel, 2, 100}}, 3},                          // H
    {{{39, 5, 5}, {50, 0, 200}, {anyLevel, 1, 150}}, 3},                          // I
    {{{8, 0, 0}, {39, 5, 5}, {50, 0, 200}, {anyLevel, 4, 0}}, 4},                 // J
    {{{5, 0, 0}, {34, 5, 5}, {50, 0, 175}, {anyLevel, 3, 25}}, 4},                // K
    {{{12, 0, 0}, {39, 5, 5}, {50, 0, 200}, {anyLevel, 4, 0}}, 4},                // L
    {{{16, 0, 0}, {39, 5, 5}, {50, 0, 200}, {anyLevel, 4, 0}}, 4},                // M
    {{{16, 0, 0}, {39, 5, 5}, {50, 0, 200}, {58, 3, 50}, {anyLevel, 0, 225}}, 5}, // N
    {{{12, 0, 0}, {34, 6, 6}, {50, 0, 210}, {58, 4, 10}, {anyLevel, 0, 245}}, 5}, // O
    {{{35, 7, 7}, {anyLevel, 0, 252}}, 2},                                        // P
    {{{14, 0, 0}, {40, 5, 5}, {50, 0, 205}, {anyLevel, 4, 5}}, 4},                // Q
    {{{19, 0, 0}, {39, 5, 5}, {50, 0, 200}, {58, 4, 0}, {anyLevel, 0, 235}}, 5},  // R
    {{{14, 0, 0}, {39, 5, 5}, {50, 0, 200}, {59, 4, 0}, {anyLevel, 0, 245}}, 5},  // S
    {{{9, 0, 0}, {39, 5, 5}, {50, 0, 200}, {anyLevel, 3, 50}}, 4},                // Backstab
};

// Rows: the seven rated classes in bit order. Columns: the eight weapon skill
// slots (the last one unused), then Double Attack, Dual Wield and Backstab.
constexpr CurveId classCurves[7][11] = {
    // 1HS 2HS   1HB   2HB   Pierce H2H  Bash  unused DA DW  Backstab
    {C,    C,    C,    C,    C,    None, J,    None, Q,    L,    None}, // Warrior
    {D,    D,    D,    D,    I,    None, K,    None, R,    None, None}, // Paladin
    {D,    D,    D,    D,    I,    None, K,    None, R,    None, None}, // Shadow Knight
    {F,    F,    F,    F,    H,    None, None, None, R,    M,    None}, // Ranger
    {E,    None, E,    None, I,    None, None, None, None, N,    None}, // Bard
    {C,    None, C,    None, G,    None, None, None, S,    O,    Backstab}, // Rogue
    {None, None, A,    A,    None, B,    None, None, G,    P,    None}, // Monk
};
// clang-format on

int classRow(ClassMask classBit) {
    switch (classBit) {
    case ClassBit::Warrior:
        return 0;
    case ClassBit::Paladin:
        return 1;
    case ClassBit::ShadowKnight:
        return 2;
    case ClassBit::Ranger:
        return 3;
    case ClassBit::Bard:
        return 4;
    case ClassBit::Rogue:
        return 5;
    case ClassBit::Monk:
        return 6;
    default:
        return -1;
    }
}

std::uint16_t evaluate(const Curve& curve, int level) {
    for (int i = 0; i < curve.count; ++i) {
        const Piece& piece = curve.pieces[i];
        if (level <= piece.lastLevel) {
            // The rising curves pass 65535 only at absurd levels; they stop
            // there rather than wrap round to small caps.
            const int value = (piece.slope * level + piece.offset) / piece.divisor;
            return static_cast<std::uint16_t>(std::clamp(value, 0, 65535));
        }
    }
    return 0;
}

} // namespace

std::uint16_t skillCap(ClassMask classBit, WeaponSkill skill, std::uint16_t level) {
    const int row = classRow(classBit);
    const auto column = static_cast<std::int32_t>(skill);
    if (row < 0 || column < 0 || column > static_cast<std::int32_t>(WeaponSkill::SkillBackstab)) {
        return 0;
    }
    const CurveId id = classCurves[row][column];
    if (id == None) {
        return 0;
    }
    return evaluate(curves[id], level);
}

int effectiveSkill(const CharacterProfile& profile, WeaponSkill skill, bool useUnmaxed) {
    if (skill == WeaponSkill::SkillNone || skill == WeaponSkill::SkillUnused) {
        return 0;
    }
    if (skill == WeaponSkill::SkillBackstab && profile.classBit != ClassBit::Rogue) {
        return 0;
    }
    if (useUnmaxed) {
        const std::int16_t unmaxed = profile.unmaxedSkill(skill);
        if (unmaxed != 0) {
            return unmaxed;
        }
    }
    return skillCap(profile.classBit, skill, profile.level);
}

double doubleAttackChance(const CharacterProfile& profile) {
    const int skill = effectiveSkill(profile, WeaponSkill::SkillDoubleAttack, true);
    if (skill == 0) {
        return 0.0;
    }
    return static_cast<double>(skill + profile.level) * 0.002;
}

double dualWieldChance(const CharacterProfile& profile) {
    const int skill = effectiveSkill(profile, WeaponSkill::SkillDualWield, true);
    if (skill == 0) {
        return 0.0;
    }
    return static_cast<double>(skill + profile.level) * 0.0025;
}

std::int32_t handToHandDamage(const CharacterProfile& profile) {
    if (profile.classBit != ClassBit::Monk) {
        return 0;
    }
    // 4 at levels 0 to 4, one more every five levels, 14 from level 50 on.
    return std::min(4 + profile.level / 5, 14);
}

std::int32_t handToHandDelay(const CharacterProfile& profile) {
    if (profile.classBit != ClassBit::Monk) {
        return 0;
    }
    const int level = profile.level;
    if (level < 25) {
        return 36;
    }
    if (level < 55) {
        // 35 at 25 to 29, one less every five levels, 30 at 50 to 54.
        return 35 - (level - 25) / 5;
    }
    return level < 60 ? 28 : 26;
}

} // namespace hiltmark
