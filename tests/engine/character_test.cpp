/*
 * Checks skill caps by class and level, the character profile, and the chances and bare-hand
 * values worked out from it. Two tables drive the main cap test: classRows gives a curve letter
 * for each class and skill, and curvePoints gives the expected caps for each letter. Later tests
 * make their own profile, often through profileOf, and may store an unmaxed skill in it.
 * effectiveSkill then chooses between that stored value and the cap, and the two chance functions
 * build on the same choice.
 */
#include "engine/character.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace hiltmark {
namespace {

using Points = std::vector<std::pair<int, int>>; // level, cap

// Every curve at the ends of its pieces (and a little beyond), read off the
// curve definitions by hand. 'Z' is the Rogue's Backstab curve.
const std::map<char, Points>& curvePoints() {
    // Built once, on the first call, and returned by reference, so callers can loop over an entry
    // without copying it. Points sit on both sides of each bend. Curve A starts at 5 and gains 5 a
    // level, so level 47 gives 5 + 47 x 5 = 240, then stays flat to level 50 and moves again at
    // 51. Where a skill starts late, the last level with 0 comes first, as with curve J: 0 at
    // level 8 and 50 at level 9.
    static const std::map<char, Points> points = {
        {'A',
         {{0, 5},
          {1, 10},
          {47, 240},
          {48, 240},
          {50, 240},
          {51, 241},
          {55, 246},
          {59, 250},
          {60, 252},
          {65, 252}}},
        {'B',
         {{0, 5},
          {44, 225},
          {45, 225},
          {50, 225},
          {51, 227},
          {55, 238},
          {59, 249},
          {60, 252},
          {100, 252}}},
        {'C', {{0, 5}, {39, 200}, {40, 200}, {50, 200}, {51, 204}, {60, 240}, {65, 260}}},
        {'D', {{0, 5}, {39, 200}, {50, 200}, {51, 203}, {59, 227}, {60, 227}, {65, 227}}},
        {'E', {{0, 5}, {39, 200}, {50, 200}, {51, 205}, {54, 220}, {55, 225}, {70, 225}}},
        {'F', {{0, 5}, {50, 200}, {51, 205}, {56, 230}, {57, 235}, {70, 235}}},
        {'G', {{0, 5}, {41, 210}, {42, 210}, {50, 210}, {51, 214}, {60, 250}}},
        {'H', {{0, 5}, {39, 200}, {50, 200}, {51, 202}, {60, 220}}},
        {'I', {{0, 5}, {50, 200}, {51, 201}, {60, 210}}},
        {'J', {{0, 0}, {8, 0}, {9, 50}, {39, 200}, {50, 200}, {51, 204}, {60, 240}}},
        {'K', {{5, 0}, {6, 35}, {34, 175}, {35, 175}, {50, 175}, {51, 178}, {60, 205}}},
        {'L', {{12, 0}, {13, 70}, {39, 200}, {50, 200}, {51, 204}, {60, 240}}},
        {'M', {{16, 0}, {17, 90}, {39, 200}, {51, 204}}},
        {'N', {{16, 0}, {17, 90}, {50, 200}, {51, 203}, {58, 224}, {59, 225}, {65, 225}}},
        {'O',
         {{12, 0},
          {13, 84},
          {34, 210},
          {35, 210},
          {50, 210},
          {51, 214},
          {58, 242},
          {59, 245},
          {65, 245}}},
        {'P', {{0, 7}, {35, 252}, {36, 252}, {60, 252}}},
        {'Q', {{14, 0}, {15, 80}, {40, 205}, {41, 205}, {50, 205}, {51, 209}, {60, 245}}},
        {'R',
         {{19, 0}, {20, 105}, {39, 200}, {50, 200}, {51, 204}, {58, 232}, {59, 235}, {65, 235}}},
        {'S', {{14, 0}, {15, 80}, {39, 200}, {50, 200}, {51, 204}, {59, 236}, {60, 245}}},
        {'Z', {{9, 0}, {10, 55}, {39, 200}, {50, 200}, {51, 203}, {60, 230}}},
    };
    return points;
}

// The order is tied to the strings in classRows: position n here is character n there. A skill
// added, removed or moved here needs the same change in each string, because the index into the
// string is not range checked.
constexpr WeaponSkill tableSkills[] = {
    WeaponSkill::SkillOneHandSlash, WeaponSkill::SkillTwoHandSlash, WeaponSkill::SkillOneHandBlunt,
    WeaponSkill::SkillTwoHandBlunt, WeaponSkill::SkillPiercing,     WeaponSkill::SkillHandToHand,
    WeaponSkill::SkillBash,         WeaponSkill::SkillDualWield,    WeaponSkill::SkillDoubleAttack,
    WeaponSkill::SkillBackstab,
};

struct ClassRow {
    ClassMask classBit;
    // Curve letters in the order of tableSkills; '-' for none.
    std::string_view curves;
};

// Reading the Warrior row against tableSkills: curve C for the four slash and blunt skills and for
// piercing, none for hand to hand, J for bash, L for dual wield, Q for double attack and none for
// backstab.
const ClassRow classRows[] = {
    {ClassBit::Warrior, "CCCCC-JLQ-"},      {ClassBit::Paladin, "DDDDI-K-R-"},
    {ClassBit::ShadowKnight, "DDDDI-K-R-"}, {ClassBit::Ranger, "FFFFH--MR-"},
    {ClassBit::Bard, "E-E-I--N--"},         {ClassBit::Rogue, "C-C-G--OSZ"},
    {ClassBit::Monk, "--AA-B-PG-"},
};

TEST(SkillCap, EveryClassAndSkillFollowsItsCurve) {
    for (const ClassRow& row : classRows) {
        for (std::size_t column = 0; column < std::size(tableSkills); ++column) {
            const char curve = row.curves[column];
            const WeaponSkill skill = tableSkills[column];
            if (curve == '-') {
                // Without a curve the cap is 0 from level 0 up to 65535, the highest level a
                // std::uint16_t can hold.
                for (int level : {0, 1, 13, 50, 60, 65, 65535}) {
                    EXPECT_EQ(skillCap(row.classBit, skill, static_cast<std::uint16_t>(level)), 0)
                        << row.classBit << " skill " << static_cast<int>(skill) << " L" << level;
                }
                continue;
            }
            // at() throws for a letter that has no points, so a mistyped letter in classRows fails
            // the test instead of being passed over.
            for (const auto& [level, cap] : curvePoints().at(curve)) {
                EXPECT_EQ(skillCap(row.classBit, skill, static_cast<std::uint16_t>(level)), cap)
                    << row.classBit << " skill " << static_cast<int>(skill) << " curve " << curve
                    << " L" << level;
            }
        }
    }
}

TEST(SkillCap, EveryCurveIsNonDecreasing) {
    for (const ClassRow& row : classRows) {
        for (WeaponSkill skill : tableSkills) {
            int previous = 0;
            // The counter is an int because a std::uint16_t would wrap from 65535 to 0 and the
            // loop would never end. Going through each level also covers those between the points
            // in curvePoints.
            for (int level = 0; level <= 65535; ++level) {
                const int cap = skillCap(row.classBit, skill, static_cast<std::uint16_t>(level));
                // With previous starting at 0, this rules out negative caps too. The assertion
                // ends the test at the first drop, which avoids a flood of failures from the
                // levels after it.
                ASSERT_GE(cap, previous)
                    << row.classBit << " skill " << static_cast<int>(skill) << " L" << level;
                previous = cap;
            }
        }
    }
}

TEST(SkillCap, OtherClassBitsAndSkillsHaveNoCap) {
    // skillCap wants exactly one class bit. Warrior and Rogue each have caps at level 60, yet the
    // two bits together match neither and give 0.
    const ClassMask others[] = {0, ClassBit::Cleric, ClassBit::Necromancer,
                                ClassBit::Warrior | ClassBit::Rogue, 0x8000};
    for (ClassMask classBit : others) {
        for (WeaponSkill skill : tableSkills) {
            EXPECT_EQ(skillCap(classBit, skill, 60), 0) << classBit;
        }
    }
    // The classes that do have curves still get 0 for these skills, at a level where their other
    // caps are far above it.
    for (const ClassRow& row : classRows) {
        EXPECT_EQ(skillCap(row.classBit, WeaponSkill::SkillUnused, 60), 0);
        EXPECT_EQ(skillCap(row.classBit, WeaponSkill::SkillNone, 60), 0);
        EXPECT_EQ(skillCap(row.classBit, static_cast<WeaponSkill>(11), 60), 0);
    }
}

TEST(SkillForType, TypesAndTheirSkills) {
    // Both piercing types map to the one piercing skill, so they share a cap. A type number
    // outside the known ones falls back to SkillNone, whose cap is 0.
    const std::pair<WeaponType, WeaponSkill> rows[] = {
        {WeaponType::OneHandSlash, WeaponSkill::SkillOneHandSlash},
        {WeaponType::TwoHandSlash, WeaponSkill::SkillTwoHandSlash},
        {WeaponType::OneHandBlunt, WeaponSkill::SkillOneHandBlunt},
        {WeaponType::TwoHandBlunt, WeaponSkill::SkillTwoHandBlunt},
        {WeaponType::OneHandPiercing, WeaponSkill::SkillPiercing},
        {WeaponType::TwoHandPiercing, WeaponSkill::SkillPiercing},
        {WeaponType::HandToHand, WeaponSkill::SkillHandToHand},
        {WeaponType::Bash, WeaponSkill::SkillBash},
        {WeaponType::NoType, WeaponSkill::SkillNone},
        {static_cast<WeaponType>(42), WeaponSkill::SkillNone},
    };
    for (const auto& [type, skill] : rows) {
        EXPECT_EQ(skillForType(type), skill) << static_cast<int>(type);
    }
}

// Everything else keeps its default. The stored skills therefore stay 0, which effectiveSkill
// takes as not set, and the class cap applies.
CharacterProfile profileOf(ClassMask classBit, std::uint16_t level) {
    CharacterProfile p;
    p.classBit = classBit;
    p.level = level;
    return p;
}

TEST(CharacterProfile, NewProfile) {
    const CharacterProfile p;
    EXPECT_EQ(p.classBit, ClassBit::Warrior);
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.str, 0);
    EXPECT_EQ(p.haste, 0.0);
    EXPECT_TRUE(p.hasteItemName.empty());
    EXPECT_EQ(p.otherHandWeapon, nullptr);
    // Zero matters here: a new profile that held another number would have it used in place of the
    // cap.
    for (std::int16_t skill : p.weaponSkills) {
        EXPECT_EQ(skill, 0);
    }
}

// The two ways of copying differ on purpose in one field: a copy-constructed profile starts with
// an empty hasteItemName, while an assigned one keeps the name it already had. A field added to
// the profile has to be carried by both, and belongs in the comparison below.
TEST(CharacterProfile, CopyDropsAndAssignmentKeepsTheHasteItemName) {
    const Weapon other;
    CharacterProfile source = profileOf(ClassBit::Rogue, 47);
    source.str = 180;
    source.haste = 0.21;
    source.hasteItemName = "Boots";
    source.doubleAttackSkill = 1;
    source.dualWieldSkill = 2;
    // Each slot gets a different value, 10, 11 and so on, so a copy that missed or swapped slots
    // would show up.
    for (int i = 0; i < weaponSkillSlots; ++i) {
        source.weaponSkills[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(10 + i);
    }
    source.backstabSkill = 3;
    source.otherHandWeapon = &other;

    // Captures source by reference and compares with its current contents, so it has to run before
    // source is changed further down.
    auto expectSameButName = [&](const CharacterProfile& p) {
        EXPECT_EQ(p.classBit, source.classBit);
        EXPECT_EQ(p.level, source.level);
        EXPECT_EQ(p.str, source.str);
        EXPECT_EQ(p.haste, source.haste);
        EXPECT_EQ(p.doubleAttackSkill, source.doubleAttackSkill);
        EXPECT_EQ(p.dualWieldSkill, source.dualWieldSkill);
        EXPECT_EQ(p.weaponSkills, source.weaponSkills);
        EXPECT_EQ(p.backstabSkill, source.backstabSkill);
        EXPECT_EQ(p.otherHandWeapon, source.otherHandWeapon);
    };

    const CharacterProfile copy(source);
    expectSameButName(copy);
    EXPECT_TRUE(copy.hasteItemName.empty());

    CharacterProfile target;
    target.hasteItemName = "Cloak";
    // "Boots" must not come across: the target keeps its own "Cloak".
    target = source;
    expectSameButName(target);
    EXPECT_EQ(target.hasteItemName, "Cloak");

    // Restoring from a copy after a series of ratings keeps the name.
    source.level = 1;
    // The copy has level 47 and an empty name. If assignment carried the name over, "Boots" would
    // be lost here.
    source = copy;
    EXPECT_EQ(source.level, 47);
    EXPECT_EQ(source.hasteItemName, "Boots");
}

// The skills below weaponSkillSlots are stored in the array at their own number, so slot 3 holds
// 103. Double attack, dual wield and backstab have separate fields. They are set after the array
// is filled, and the loop below still finds 100 + slot in each slot, which shows that none of them
// writes into the array.
TEST(CharacterProfile, UnmaxedSkillsLiveInTheirOwnFields) {
    CharacterProfile p;
    for (int slot = 0; slot < weaponSkillSlots; ++slot) {
        p.setUnmaxedSkill(static_cast<WeaponSkill>(slot), static_cast<std::int16_t>(100 + slot));
    }
    p.setUnmaxedSkill(WeaponSkill::SkillDoubleAttack, 201);
    p.setUnmaxedSkill(WeaponSkill::SkillDualWield, 202);
    p.setUnmaxedSkill(WeaponSkill::SkillBackstab, 203);
    // There is no field for SkillNone, so the 999 is discarded: the values checked below are
    // unchanged and reading it back gives 0.
    p.setUnmaxedSkill(WeaponSkill::SkillNone, 999);

    for (int slot = 0; slot < weaponSkillSlots; ++slot) {
        EXPECT_EQ(p.weaponSkills[static_cast<std::size_t>(slot)], 100 + slot);
        EXPECT_EQ(p.unmaxedSkill(static_cast<WeaponSkill>(slot)), 100 + slot);
    }
    EXPECT_EQ(p.doubleAttackSkill, 201);
    EXPECT_EQ(p.dualWieldSkill, 202);
    EXPECT_EQ(p.backstabSkill, 203);
    EXPECT_EQ(p.unmaxedSkill(WeaponSkill::SkillDoubleAttack), 201);
    EXPECT_EQ(p.unmaxedSkill(WeaponSkill::SkillDualWield), 202);
    EXPECT_EQ(p.unmaxedSkill(WeaponSkill::SkillBackstab), 203);
    EXPECT_EQ(p.unmaxedSkill(WeaponSkill::SkillNone), 0);
}

TEST(EffectiveSkill, UnmaxedValueReplacesTheCapWhenAsked) {
    CharacterProfile p = profileOf(ClassBit::Warrior, 40);
    // The stored value is still 0, so the cap is used even though the unmaxed value is asked for.
    // A Warrior of level 40 is on the flat part of curve C, at 200.
    EXPECT_EQ(effectiveSkill(p, WeaponSkill::SkillOneHandSlash, true), 200);
    p.weaponSkills[0] = 300; // above the cap: used unchanged
    EXPECT_EQ(effectiveSkill(p, WeaponSkill::SkillOneHandSlash, true), 300);
    EXPECT_EQ(effectiveSkill(p, WeaponSkill::SkillOneHandSlash, false), 200);
    // Stored below the cap this time: 17 is used when asked for, and otherwise curve Q gives 205
    // at level 40.
    p.doubleAttackSkill = 17;
    EXPECT_EQ(effectiveSkill(p, WeaponSkill::SkillDoubleAttack, true), 17);
    EXPECT_EQ(effectiveSkill(p, WeaponSkill::SkillDoubleAttack, false), 205);
    p.weaponSkills[7] = 55; // stored but never read
    EXPECT_EQ(effectiveSkill(p, WeaponSkill::SkillUnused, true), 0);
    EXPECT_EQ(effectiveSkill(p, WeaponSkill::SkillNone, true), 0);
}

TEST(EffectiveSkill, BackstabOnlyForRogues) {
    // Curve Z gives 200 at level 50 and 203 at 51, until the stored 150 takes its place.
    CharacterProfile rogue = profileOf(ClassBit::Rogue, 50);
    EXPECT_EQ(effectiveSkill(rogue, WeaponSkill::SkillBackstab, true), 200);
    rogue.level = 51;
    EXPECT_EQ(effectiveSkill(rogue, WeaponSkill::SkillBackstab, true), 203);
    rogue.backstabSkill = 150;
    EXPECT_EQ(effectiveSkill(rogue, WeaponSkill::SkillBackstab, true), 150);

    for (ClassMask classBit : {ClassBit::Monk, ClassBit::Warrior, ClassBit::Bard}) {
        CharacterProfile p = profileOf(classBit, 60);
        // The class decides first: a stored backstab skill cannot give the skill to a class that
        // has no curve for it.
        p.backstabSkill = 150;
        EXPECT_EQ(effectiveSkill(p, WeaponSkill::SkillBackstab, true), 0) << classBit;
        EXPECT_EQ(effectiveSkill(p, WeaponSkill::SkillBackstab, false), 0) << classBit;
    }
}

TEST(EffectiveSkill, ClassOutsideTheSevenHasNoSkills) {
    CharacterProfile p = profileOf(ClassBit::Cleric, 60);
    for (WeaponSkill skill : tableSkills) {
        EXPECT_EQ(effectiveSkill(p, skill, true), 0) << static_cast<int>(skill);
    }
    // A skill of 0 makes the chance 0 outright. If the level were still added, level 60 would give
    // 60 x 0.002 = 0.12 for double attack.
    EXPECT_EQ(doubleAttackChance(p), 0.0);
    EXPECT_EQ(dualWieldChance(p), 0.0);
}

TEST(Chances, FollowSkillAndLevel) {
    struct Row {
        ClassMask classBit;
        int level;
        double doubleAttack;
        double dualWield;
    };
    // The chance is (skill + level) x 0.002 for double attack and x 0.0025 for dual wield, but 0
    // while the skill is 0. At level 13 a Warrior has dual wield 70 and no double attack, which
    // starts at 15 with a skill of 80, giving 95 x 0.002 = 0.19.
    const Row rows[] = {
        {ClassBit::Warrior, 12, 0.0, 0.0},    // no Dual Wield or Double Attack yet
        {ClassBit::Warrior, 13, 0.0, 0.2075}, // (70 + 13) x 0.0025
        {ClassBit::Warrior, 15, (80 + 15) * 0.002, (80 + 15) * 0.0025},
        {ClassBit::Warrior, 60, 0.61, 0.75}, // (245 + 60) x 0.002, (240 + 60) x 0.0025
        {ClassBit::Rogue, 60, 0.61, (245 + 60) * 0.0025},
        {ClassBit::Paladin, 60, (235 + 60) * 0.002, 0.0},
        {ClassBit::ShadowKnight, 60, (235 + 60) * 0.002, 0.0},
        {ClassBit::Monk, 0, 5 * 0.002, 7 * 0.0025}, // curve G starts at 5, P at 7
    };
    for (const Row& row : rows) {
        const CharacterProfile p = profileOf(row.classBit, static_cast<std::uint16_t>(row.level));
        // The expected values are decimal products, which doubles hold only approximately, so the
        // comparison allows for the last few bits.
        EXPECT_DOUBLE_EQ(doubleAttackChance(p), row.doubleAttack)
            << row.classBit << " L" << row.level;
        EXPECT_DOUBLE_EQ(dualWieldChance(p), row.dualWield) << row.classBit << " L" << row.level;
    }
}

TEST(Chances, ClassesWithoutTheSkillNeverGetOne) {
    for (int level = 0; level <= 100; ++level) {
        const auto l = static_cast<std::uint16_t>(level);
        // Compared exactly: a missing skill must give 0 itself, not a small chance that grows with
        // the level.
        EXPECT_EQ(doubleAttackChance(profileOf(ClassBit::Bard, l)), 0.0) << level;
        EXPECT_EQ(dualWieldChance(profileOf(ClassBit::Paladin, l)), 0.0) << level;
        EXPECT_EQ(dualWieldChance(profileOf(ClassBit::ShadowKnight, l)), 0.0) << level;
    }
}

TEST(Chances, UseTheUnmaxedSkill) {
    CharacterProfile p = profileOf(ClassBit::Warrior, 60);
    // The chance functions use stored skills without being asked to: (100 + 60) x 0.002 = 0.32
    // instead of 0.61 at the cap, and (40 + 60) x 0.0025 = 0.25 instead of 0.75.
    p.doubleAttackSkill = 100;
    p.dualWieldSkill = 40;
    EXPECT_DOUBLE_EQ(doubleAttackChance(p), 160 * 0.002);
    EXPECT_DOUBLE_EQ(dualWieldChance(p), 100 * 0.0025);
}

TEST(HandToHand, MonkBareHandsByLevel) {
    struct Row {
        int level;
        int damage;
        int delay;
    };
    // Damage is 4 plus one for each full five levels, up to 14 at level 50: level 24 gives 4 + 4 =
    // 8 and level 25 gives 9. Delay stays at 36 through level 24, drops to 35 at 25 and by one
    // more each five levels to 30 at level 50, then by two at 55 and at 60. Beyond 60 both stay
    // put.
    const Row rows[] = {
        {0, 4, 36},   {4, 4, 36},   {5, 5, 36},   {9, 5, 36},      {10, 6, 36},  {15, 7, 36},
        {20, 8, 36},  {24, 8, 36},  {25, 9, 35},  {29, 9, 35},     {30, 10, 34}, {35, 11, 33},
        {40, 12, 32}, {45, 13, 31}, {49, 13, 31}, {50, 14, 30},    {54, 14, 30}, {55, 14, 28},
        {59, 14, 28}, {60, 14, 26}, {65, 14, 26}, {65535, 14, 26},
    };
    for (const Row& row : rows) {
        const CharacterProfile monk =
            profileOf(ClassBit::Monk, static_cast<std::uint16_t>(row.level));
        EXPECT_EQ(handToHandDamage(monk), row.damage) << row.level;
        EXPECT_EQ(handToHandDelay(monk), row.delay) << row.level;
    }
    // Other classes get a delay of 0 as well as no damage, so code that divides by the delay has
    // to deal with 0 first.
    for (ClassMask classBit : {ClassBit::Warrior, ClassBit::Rogue, ClassBit::Cleric}) {
        EXPECT_EQ(handToHandDamage(profileOf(classBit, 60)), 0);
        EXPECT_EQ(handToHandDelay(profileOf(classBit, 60)), 0);
    }
}

} // namespace
} // namespace hiltmark
