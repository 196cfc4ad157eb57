/*
 * Checks the arithmetic that turns a weapon, a character profile and a set of settings into one
 * hand's hit values, swings and damage per minute. Many tests call rate() and compare the result
 * with figures worked out by hand, often through expectRating(); the fixtures supply a level-60
 * Warrior or Rogue that a test changes before rating. The second weapon reaches the calculation
 * through the profile's raw otherHandWeapon pointer, so it has to outlive the call. Later tests
 * feed zero, negative, huge and undefined inputs, and the last part rates seeded random hands with
 * and without RatingTerms and recombines the terms into the rating.
 */
#include "engine/rating.h"

#include "test_records.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

namespace hiltmark {
namespace {

using test::characterOf;
using test::weaponOf;

// Always passes a real weapon, so the null case, in which rateHand leaves the caller's rating as
// it was, needs a direct call instead. The returned rating is a copy and stays valid after the
// weapon or profile changes.
HandRating rate(const Weapon& weapon, const CharacterProfile& profile, bool primaryHand,
                const CalcSettings& settings = {}) {
    HandRating rating;
    rateHand(&weapon, profile, primaryHand, settings, rating);
    return rating;
}

// Filled by position from braces, and all the members are doubles, so swapped figures still
// compile. The most frequent hit comes before the largest, and the backstab before the DPM.
struct Expected {
    double minHit, modeHit, maxHit, meanHit, swings, backstabHit, dpm;
};

// The backstab tolerance is wider than that of the other hit values because its expected figures
// are written out to seven decimals. A DPM built on such a figure needs a wider tolerance too,
// which is why dpmTolerance is a parameter.
void expectRating(const HandRating& r, const Expected& e, double dpmTolerance = 1e-9) {
    EXPECT_NEAR(r.minHit, e.minHit, 1e-9);
    EXPECT_NEAR(r.modeHit, e.modeHit, 1e-9);
    EXPECT_NEAR(r.maxHit, e.maxHit, 1e-9);
    EXPECT_NEAR(r.meanHit, e.meanHit, 1e-9);
    EXPECT_NEAR(r.swingsPerMinute, e.swings, 1e-9);
    EXPECT_NEAR(r.backstabHit, e.backstabHit, 1e-6);
    EXPECT_NEAR(r.dpm, e.dpm, dpmTolerance);
}

// A Warrior of level 60 with STR 200, no haste item, no unmaxed skills, and a
// one-handed slashing weapon of damage 20 and delay 30.
class WarriorRating : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so a test may change the warrior or
    // the sword freely without affecting the next one.
    CharacterProfile warrior = characterOf(ClassBit::Warrior, 60, 200);
    Weapon sword = weaponOf(WeaponType::OneHandSlash, 20, 30);
};

// Before the bonus the hits are 1, 2 x 20 = 40 and (200 + 240) x 0.01 x 20 = 88, weighted 0.45 /
// 0.45 / 0.1 to a mean of 27.25. The bonus of 11 is added to all four, and delay 30 gives 600 / 30
// = 20 swings. Many later expectations start from these numbers.
TEST_F(WarriorRating, PrimaryHand) {
    // Bonus 11, double attack (245 + 60) x 0.002 = 0.61: 38.25 x 0.6 x 20 x 1.61.
    expectRating(rate(sword, warrior, true), {12, 51, 99, 38.25, 20, 0, 738.99});
}

// Dual wield scales the swings and not the hits: 20 x 0.75 = 15 swings. Double attack still counts
// in this hand, so the DPM is 27.25 x 0.6 x 15 x 1.61 = 394.8525.
TEST_F(WarriorRating, OffHandWithNothingInThePrimary) {
    // Dual wield (240 + 60) x 0.0025 = 0.75, no bonus.
    expectRating(rate(sword, warrior, false), {1, 40, 88, 27.25, 15, 0, 394.8525});
}

// weightMagic belongs to the most frequent hit, so 0.3 goes with 40. The three hit values
// themselves stay at 1, 40 and 88, as weights move the mean alone. Rating the off hand keeps the
// damage bonus out of the sum.
TEST_F(WarriorRating, DamageCurveWeightsAndHitChanceFromTheSettings) {
    CalcSettings s;
    s.weightMin = 0.2;
    s.weightMagic = 0.3;
    s.weightMax = 0.5;
    s.hitChance = 0.8;
    // 0.3 x 40 + 0.2 x 1 + 0.5 x 88
    expectRating(rate(sword, warrior, false, s), {1, 40, 88, 56.2, 15, 0, 56.2 * 0.8 * 15 * 1.61});
}

// q is the proc chance 0.03 x 0.5 for resists, and double attack raises it to 0.015 x 1.61 =
// 0.02415. At 20 swings a minute, 10 swings fall within the 30 seconds, so the 300 damage is
// spread as 30 a swing. The power is there because a proc that lands while the effect is still
// running does not add a second full effect.
TEST_F(WarriorRating, DamageOverTimeProc) {
    sword.procDotDamage = 300;
    sword.procDotSeconds = 30;
    // q 0.015, n 10, 30 a swing: (1 - (1 - 0.02415)^10) x 30 = 6.5063.
    const HandRating r = rate(sword, warrior, true);
    // The same amount is added to the smallest, largest and mean hit. The tolerances of 5e-5 and
    // 5e-3 match expected figures rounded to four and two decimals.
    EXPECT_NEAR(r.meanHit - 38.25, 6.5063, 5e-5);
    EXPECT_NEAR(r.minHit - 12, 6.5063, 5e-5);
    EXPECT_NEAR(r.maxHit - 99, 6.5063, 5e-5);
    EXPECT_NEAR(r.dpm, 864.69, 5e-3);
}

// The swings within the duration are counted after dual wield: 15 a minute for 30 seconds is 7.5,
// and 300 / 7.5 = 40. Using the primary hand's 20 swings here would give 30 a swing and the wrong
// power.
TEST_F(WarriorRating, DamageOverTimeUsesTheOffHandSwingRate) {
    sword.procDotDamage = 300;
    sword.procDotSeconds = 30;
    // 15 swings: q' 0.02415, n 7.5, 40 a swing.
    const double extra = (1 - std::pow(1 - 0.02415, 7.5)) * 40;
    const HandRating r = rate(sword, warrior, false);
    EXPECT_NEAR(r.meanHit, 27.25 + extra, 1e-9);
    EXPECT_NEAR(r.dpm, (27.25 + extra) * 0.6 * 15 * 1.61, 1e-9);
}

TEST_F(WarriorRating, DirectDamageProcFromItsMinimumLevel) {
    sword.procDamage = 100;
    sword.procMinLevel = 46;
    // 0.03 x 0.5 x 100 = 1.5 on every hit value.
    expectRating(rate(sword, warrior, true),
                 {13.5, 52.5, 100.5, 39.75, 20, 0, 39.75 * 0.6 * 20 * 1.61});

    // The minimum level is inclusive: at 45 the rating equals that of a weapon without the proc,
    // exactly, and at 46 the 1.5 appears. Comparing with a plain weapon at the same level cancels
    // the skills and bonus that also change with level.
    CharacterProfile level45 = warrior;
    level45.level = 45;
    const Weapon plain = weaponOf(WeaponType::OneHandSlash, 20, 30);
    EXPECT_EQ(rate(sword, level45, true), rate(plain, level45, true));
    level45.level = 46;
    EXPECT_NEAR(rate(sword, level45, true).meanHit - rate(plain, level45, true).meanHit, 1.5,
                1e-12);
}

// The same inclusive limit for the other kind of proc: level 60 against a minimum of 60 gives the
// full 864.69, and a minimum of 61 in the next test brings the DPM back to 738.99.
TEST_F(WarriorRating, DamageOverTimeProcAtExactlyItsMinimumLevel) {
    sword.procDotDamage = 300;
    sword.procDotSeconds = 30;
    sword.procMinLevel = 60;
    EXPECT_NEAR(rate(sword, warrior, true).dpm, 864.69, 5e-3);
}

TEST_F(WarriorRating, ProcsBelowTheirMinimumLevelAddNothing) {
    sword.procDotDamage = 300;
    sword.procDotSeconds = 30;
    sword.procMinLevel = 61;
    expectRating(rate(sword, warrior, true), {12, 51, 99, 38.25, 20, 0, 738.99});
}

TEST_F(WarriorRating, WornHasteIsTheLargestNeverASum) {
    const double expectedSwings = 600.0 / 30 * 1.3;
    struct Row {
        double profileHaste, weaponHaste, otherHaste;
    };
    // The largest haste sits in turn on the profile, this weapon and the other hand's weapon, so
    // the test fails if one of the three is not looked at. The result is 20 x 1.3 = 26 swings;
    // adding 0.3 and 0.21 would give 30.2.
    for (const Row& row : {Row{0.3, 0.21, 0.0}, Row{0.21, 0.3, 0.0}, Row{0.21, 0.25, 0.3}}) {
        CharacterProfile p = warrior;
        p.haste = row.profileHaste;
        Weapon w = sword;
        w.haste = row.weaponHaste;
        Weapon other = weaponOf(WeaponType::OneHandBlunt, 10, 20);
        other.haste = row.otherHaste;
        p.otherHandWeapon = &other;
        EXPECT_NEAR(swingRate(w, p, {}), expectedSwings, 1e-12) << row.profileHaste;
        EXPECT_NEAR(rate(w, p, true).swingsPerMinute, expectedSwings, 1e-12);
    }
}

// A nonzero hasteSpellSeconds turns the weapon's haste from worn into a proc that runs part of the
// time. T is the delay in seconds, so 60 seconds hold 20 swings and P is about 0.4562. With R =
// 0.5 / 1.5, P x R is about 0.1521, and 0.1521 / (1 - 0.1521) gives 0.1793. The rate is then 20 x
// 1.17934 = 23.5868 instead of 30.
TEST_F(WarriorRating, SpellHasteAgainstWornHaste) {
    Weapon hasty = sword;
    hasty.haste = 0.5;
    // Worn: 30 swings.
    EXPECT_NEAR(swingRate(hasty, warrior, {}), 30, 1e-12);
    // As a 60-second spell: T 3, P = 1 - 0.97^20, R 1/3, effect 0.17934.
    hasty.hasteSpellSeconds = 60;
    EXPECT_NEAR(spellHasteEffect(30, 0.5, 60, 0.03), 0.17934, 5e-6);
    EXPECT_NEAR(swingRate(hasty, warrior, {}), 23.5868, 5e-5);
    EXPECT_NEAR(rate(hasty, warrior, true).swingsPerMinute, 23.5868, 5e-5);
}

// With a proc chance of 0 the spell is never up, so the rate must fall back to the unhastened 20.
// A result of 30 would mean that the spell's 0.5 was also taken as worn haste.
TEST_F(WarriorRating, SpellHasteAddsNothingToWornHaste) {
    Weapon hasty = sword;
    hasty.haste = 0.5;
    hasty.hasteSpellSeconds = 60;
    CalcSettings noProcs;
    noProcs.procChanceOneHand = 0;
    EXPECT_NEAR(swingRate(hasty, warrior, noProcs), 20, 1e-12);
}

// The caster's own delay of 20 does not enter: the result equals that of the previous tests, where
// the hasted weapon itself had delay 30.
TEST_F(WarriorRating, SpellHasteFromEitherHand) {
    Weapon hasty = weaponOf(WeaponType::OneHandBlunt, 10, 20);
    hasty.haste = 0.5;
    hasty.hasteSpellSeconds = 60;
    CharacterProfile p = warrior;
    p.otherHandWeapon = &hasty;
    // The other hand's proc runs on this hand's delay.
    EXPECT_NEAR(swingRate(sword, p, {}), 23.5868, 5e-5);

    // The larger spell haste wins, with its own seconds and type.
    Weapon weak = sword;
    // The weaker haste lasts longer, 120 seconds against 60, but the choice goes by the size of
    // the haste. The result therefore has to match the other hand's 0.5 for 60 seconds, with
    // nothing taken from this weapon's duration.
    weak.haste = 0.2;
    weak.hasteSpellSeconds = 120;
    EXPECT_NEAR(swingRate(weak, p, {}), 23.5868, 5e-5);
    // The proc chance follows the type of the weapon that holds the spell, 0.05 for a two-handed
    // one instead of 0.03, while the delay of 30 still comes from the hand being rated.
    Weapon twoHanded = weaponOf(WeaponType::TwoHandBlunt, 10, 20);
    twoHanded.haste = 0.5;
    twoHanded.hasteSpellSeconds = 60;
    p.otherHandWeapon = &twoHanded;
    EXPECT_NEAR(swingRate(weak, p, {}), 20 * (1 + spellHasteEffect(30, 0.5, 60, 0.05)), 1e-12);
}

TEST_F(WarriorRating, EqualSpellHastesInBothHandsCountWithThisHandsDuration) {
    // The other hand's spell haste takes over only when it is larger, so of
    // two equal hastes each hand counts its own seconds.
    Weapon shortProc = sword;
    // Both weapons have delay 30 and haste 0.5, so the seconds are the one thing that can change
    // the rate: about 21.9 swings for 30 seconds and 26.1 for 120.
    shortProc.haste = 0.5;
    shortProc.hasteSpellSeconds = 30;
    Weapon longProc = weaponOf(WeaponType::OneHandBlunt, 10, 30);
    longProc.haste = 0.5;
    longProc.hasteSpellSeconds = 120;
    const double shortRate = 20 * (1 + spellHasteEffect(30, 0.5, 30, 0.03));
    const double longRate = 20 * (1 + spellHasteEffect(30, 0.5, 120, 0.03));
    // Without a clear gap between the two rates, the checks below would pass whichever duration
    // was used.
    ASSERT_GT(longRate - shortRate, 1.0);

    CharacterProfile p = warrior;
    p.otherHandWeapon = &longProc;
    EXPECT_NEAR(swingRate(shortProc, p, {}), shortRate, 1e-12);
    EXPECT_NEAR(rate(shortProc, p, true).swingsPerMinute, shortRate, 1e-12);
    p.otherHandWeapon = &shortProc;
    EXPECT_NEAR(swingRate(longProc, p, {}), longRate, 1e-12);
}

// Both weapons' STR joins the character's before the skill is added: 490 x 0.01 x 20 = 98. The off
// hand is rated so that no damage bonus is mixed into the largest hit.
TEST_F(WarriorRating, OtherHandStrengthCountsForEachHand) {
    Weapon other = weaponOf(WeaponType::OneHandBlunt, 10, 20);
    other.modStr = 30;
    sword.modStr = 20;
    CharacterProfile p = warrior;
    p.otherHandWeapon = &other;
    // (200 + 20 + 30 + 240) x 0.01 x 20
    EXPECT_NEAR(rate(sword, p, false).maxHit, 98, 1e-9);
}

TEST_F(WarriorRating, StrengthIsASixteenBitSum) {
    warrior.str = 65535;
    sword.modStr = 2;
    // (65537 mod 65536) + 240 = 241.
    EXPECT_NEAR(rate(sword, warrior, false).maxHit, 241 * 0.01 * 20, 1e-9);
    // The wrap applies to the STR sum and not to STR plus skill: 65535 - 65 = 65470 fits in 16
    // bits, and adding 240 gives 65710, which passes 65535 and must stay whole. The largest hit is
    // then 13142, hence the looser tolerance.
    sword.modStr = -65; // 65470 + 240
    EXPECT_NEAR(rate(sword, warrior, false).maxHit, 65710 * 0.01 * 20, 1e-6);
}

TEST_F(WarriorRating, UnmaxedSkillDrivesTheLargestHit) {
    // A stored skill replaces the level's cap even when it is higher: 300 is used instead of 240,
    // so (200 + 300) x 0.01 x 20 = 100. The array is indexed by the WeaponSkill value.
    warrior.weaponSkills[static_cast<std::size_t>(WeaponSkill::SkillOneHandSlash)] = 300;
    EXPECT_NEAR(rate(sword, warrior, false).maxHit, 500 * 0.01 * 20, 1e-9);
}

TEST(Rating, LowLevelCapsOnModeAndMax) {
    struct Row {
        int level;
        double modeHit;
        double maxHit;
    };
    // Damage 15 and STR 200; the Warrior's 1H Slash cap is 5L + 5 up to 39.
    const Row rows[] = {
        {10, 20, 20},
        {11, 29, 29},
        {19, 29, 29},
        {20, 30, (200 + 105) * 0.01 * 15},
    };
    // Damage 15 makes the most frequent hit 2 x 15 = 30, just above the limit of 29, so the step
    // from level 19 to 20 shows on that hit too. At level 10 the uncapped largest hit would be
    // (200 + 55) x 0.15 = 38.25 and is held to 20.
    const Weapon w = weaponOf(WeaponType::OneHandSlash, 15, 30);
    for (const Row& row : rows) {
        const CharacterProfile p =
            characterOf(ClassBit::Warrior, static_cast<std::uint16_t>(row.level), 200);
        const HandRating off = rate(w, p, false);
        EXPECT_NEAR(off.modeHit, row.modeHit, 1e-9) << row.level;
        EXPECT_NEAR(off.maxHit, row.maxHit, 1e-9) << row.level;
        // The cap applies before the bonus (1 at these levels).
        const HandRating primary = rate(w, p, true);
        EXPECT_NEAR(primary.modeHit, row.modeHit + 1, 1e-9) << row.level;
        EXPECT_NEAR(primary.maxHit, row.maxHit + 1, 1e-9) << row.level;
    }
}

TEST(Rating, DamageBonusTable) {
    struct Row {
        int level;
        WeaponType type;
        int delay;
        int bonus;
    };
    // The rows sit on both sides of the steps in delay: 39 and 40 for one-handed and hand-to-hand
    // weapons, 27 and 28 for two-handed ones, then 42 and 43. Moving a limit by one breaks a row.
    // Bash, NoType and a number outside the weapon types get 0.
    const Row rows[] = {
        {60, WeaponType::TwoHandSlash, 45, 22}, // B1 11, B2 11 + 8, + (45 - 34) / 3
        {1, WeaponType::OneHandSlash, 30, 1},
        {0, WeaponType::OneHandBlunt, 30, 1},
        {25, WeaponType::OneHandPiercing, 30, 1},
        {60, WeaponType::OneHandSlash, 39, 11},
        {60, WeaponType::OneHandSlash, 40, 12},
        {60, WeaponType::HandToHand, 26, 11},
        {60, WeaponType::HandToHand, 40, 12},
        {60, WeaponType::TwoHandBlunt, 27, 12},
        {60, WeaponType::TwoHandBlunt, 28, 19},
        {60, WeaponType::TwoHandBlunt, 39, 19},
        {60, WeaponType::TwoHandPiercing, 40, 20},
        {60, WeaponType::TwoHandPiercing, 42, 20},
        {60, WeaponType::TwoHandSlash, 43, 22},
        {60, WeaponType::TwoHandSlash, 37, 19},
        {1, WeaponType::TwoHandSlash, 30, 2},
        {1, WeaponType::TwoHandSlash, 50, 7},  // 2 + (50 - 34) / 3
        {34, WeaponType::TwoHandSlash, 30, 4}, // B1 3, + 1
        {60, WeaponType::Bash, 100, 0},
        {60, WeaponType::NoType, 30, 0},
        {60, static_cast<WeaponType>(12), 30, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(damageBonus(row.level, row.type, row.delay), row.bonus)
            << row.level << " " << static_cast<int>(row.type) << " " << row.delay;
    }
    // Extreme arguments stay defined.
    EXPECT_GT(damageBonus(INT_MAX, WeaponType::TwoHandSlash, INT_MAX), 0);
    // Subtracting from INT_MIN would overflow, which is undefined for signed integers, so extreme
    // arguments have to be bounded before the arithmetic. The result is then the lowest two-handed
    // bonus, the same 2 as level 1 with delay 30.
    EXPECT_EQ(damageBonus(INT_MIN, WeaponType::TwoHandSlash, INT_MIN), 2);
}

TEST(Rating, TwoHandedDamageBonusByLevelAndDelay) {
    // Both steps of the two-handed bonus grow with the level: B1 from 25 on in
    // steps of three levels, B2's own part from 27 on in steps of four.
    const int delays[] = {27, 28, 39, 40, 42, 43, 45, 52};
    struct Row {
        int level;
        int bonus[8];
    };
    // Level 40 worked through: B1 is (40 - 25) / 3 = 5, and delay 27 gives 5 + 1 = 6. From delay
    // 28 the added part is (40 - 27) / 4 = 3, making 8. Delays 40 and 42 add 1 more, and from 43
    // on (delay - 34) / 3 is added instead: 8 + 3 = 11 at 43 and 8 + 6 = 14 at 52. The divisions
    // are whole-number ones.
    const Row rows[] = {
        {30, {2, 2, 2, 3, 3, 5, 5, 8}},        {35, {4, 5, 5, 6, 6, 8, 8, 11}},
        {40, {6, 8, 8, 9, 9, 11, 11, 14}},     {45, {7, 10, 10, 11, 11, 13, 13, 16}},
        {50, {9, 13, 13, 14, 14, 16, 16, 19}}, {55, {11, 17, 17, 18, 18, 20, 20, 23}},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < 8; ++i) {
            for (WeaponType type : {WeaponType::TwoHandSlash, WeaponType::TwoHandBlunt,
                                    WeaponType::TwoHandPiercing}) {
                EXPECT_EQ(damageBonus(row.level, type, delays[i]), row.bonus[i])
                    << "level " << row.level << " delay " << delays[i];
            }
        }
    }
}

TEST(Rating, ProcChanceByType) {
    CalcSettings s;
    s.procChanceOneHand = 0.04;
    s.procChanceTwoHand = 0.07;
    // The expectation leans on the numbering of WeaponType: below 6, even values take the
    // one-handed chance and odd ones the two-handed. From 6 on there is no proc chance.
    // Renumbering the types breaks this test even if the ratings stay right.
    for (int t = 0; t <= 9; ++t) {
        const auto type = static_cast<WeaponType>(t);
        const double expected = t >= 6 ? 0.0 : (t % 2 == 1 ? 0.07 : 0.04);
        EXPECT_EQ(procChance(type, s), expected) << t;
    }
}

// The Warrior has both skills, so their absence here comes from the weapon type. Dual wield would
// cut the 6 swings to 4.5, and double attack would multiply the DPM by 1.61.
TEST(Rating, BashGetsNeitherDualWieldNorDoubleAttack) {
    const CharacterProfile warrior = characterOf(ClassBit::Warrior, 60, 200);
    const Weapon bash = weaponOf(WeaponType::Bash, 6, 100);
    // Bash skill 240: mean 0.45 x 12 + 0.45 + 0.1 x 26.4 = 8.49, 6 swings, no bonus.
    expectRating(rate(bash, warrior, false), {1, 12, 26.4, 8.49, 6, 0, 8.49 * 0.6 * 6});
}

class RogueRating : public ::testing::Test {
protected:
    CharacterProfile rogue = characterOf(ClassBit::Rogue, 60, 200);
    Weapon dagger = weaponOf(WeaponType::OneHandPiercing, 10, 20);
};

// The extra counts on the largest backstab alone: 0.1 x (184 + 55.1334) + 0.45 x 184 + 0.45 x 90 =
// 147.21334. Backstabs run at 600 / 100 = 6 a minute and add 0.6 x 237.0134774 x 6 = 853.2485 to
// the swings' 723.051. Suppressing them removes that share and zeroes backstabHit, and leaves the
// ordinary hits as they are.
TEST_F(RogueRating, BackstabInThePrimaryHand) {
    // Piercing 250, Backstab 230: smallest 90, most frequent 184, extra 55.1334,
    // 147.21334 x 1.61; six backstabs a minute.
    const HandRating r = rate(dagger, rogue, true);
    expectRating(r, {12, 31, 56, 24.95, 30, 237.0134774, 1576.2995186}, 1e-6);

    CalcSettings suppressed;
    suppressed.suppressBackstab = true;
    expectRating(rate(dagger, rogue, true, suppressed), {12, 31, 56, 24.95, 30, 0, 723.051}, 1e-9);
}

// Readiness scales the backstab's share of the DPM and not backstabHit. Subtracting the suppressed
// rating removes the ordinary swings, which do follow the changed weights, and leaves 0.5 x
// 853.2485 = 426.6243.
TEST_F(RogueRating, BackstabWeightsAndReadiness) {
    CalcSettings s;
    s.weightMin = 0.2;
    s.weightMagic = 0.3;
    s.weightMax = 0.5;
    s.backstabReadiness = 0.5;
    s.suppressBackstab = true;
    const double withoutBackstab = rate(dagger, rogue, true, s).dpm;
    s.suppressBackstab = false;
    const HandRating r = rate(dagger, rogue, true, s);
    // The fixed 0.1 / 0.45 / 0.45 weights, whatever the settings say.
    EXPECT_NEAR(r.backstabHit, 237.0134774, 1e-6);
    EXPECT_NEAR(r.dpm - withoutBackstab, 0.5 * 0.6 * 237.0134774 * 6, 1e-6);
}

TEST_F(RogueRating, BackstabBelowLevel55AndBelowDamage10) {
    // Up to level 50 the smallest backstab is the level itself, and damage 9 is just below the
    // point where the extra starts. The weighted hit is 14.4 + 64.8 + 22.5 = 101.7. Haste raises
    // the 6 backstabs to 6 x 1.25 = 7.5.
    rogue.level = 50;
    dagger.damage = 9;
    // Smallest 50, most frequent 2 x 200 x 0.04 x 9 = 144, no extra; no double attack
    // factor below 55; hastened like the swings (worn haste 0.25).
    rogue.haste = 0.25;
    const HandRating r = rate(dagger, rogue, true);
    const double hit = 0.1 * 144 + 0.45 * 144 + 0.45 * 50;
    EXPECT_NEAR(r.backstabHit, hit, 1e-9);
    CalcSettings suppressed;
    suppressed.suppressBackstab = true;
    EXPECT_NEAR(r.dpm - rate(dagger, rogue, true, suppressed).dpm, 0.6 * hit * 7.5, 1e-9);

    // One level higher the smallest backstab jumps from 50 to 76.5. The stored skill of 100
    // replaces the level's cap, so the most frequent one is 2 x 100 x 0.04 x 12 = 96. The factor 3
    // in the extra is 12 - 9; at damage 10 it is 1, which gives (0.104667 + 0.171) x 200 =
    // 55.1334.
    rogue.level = 51; // (3 x 51) x 0.5
    dagger.damage = 12;
    rogue.backstabSkill = 100;
    const double extra = (3 * 0.104667 + 0.171) * 200;
    EXPECT_NEAR(rate(dagger, rogue, true).backstabHit, 0.1 * (96 + extra) + 0.45 * 96 + 0.45 * 76.5,
                1e-9);
}

TEST_F(RogueRating, DoubleAttackCountsForBackstabsFromLevel55) {
    // Level 54: Backstab 212, smallest 81; level 55: Backstab 215, smallest 82.5,
    // double attack (220 + 55) x 0.002 = 0.55.
    rogue.level = 54;
    EXPECT_NEAR(rate(dagger, rogue, true).backstabHit,
                0.1 * (169.6 + 55.1334) + 0.45 * 169.6 + 0.45 * 81, 1e-9);
    rogue.level = 55;
    EXPECT_NEAR(rate(dagger, rogue, true).backstabHit,
                (0.1 * (172 + 55.1334) + 0.45 * 172 + 0.45 * 82.5) * 1.55, 1e-9);
}

TEST_F(RogueRating, BackstabsAreHastenedAsIfTheDelayWere100) {
    dagger.haste = 0.5;
    dagger.hasteSpellSeconds = 60;
    CalcSettings suppressed;
    suppressed.suppressBackstab = true;
    // A delay of 100 makes T 10 seconds, so a 60-second spell covers 6 backstab intervals, not the
    // 30 that the dagger's own delay of 20 would give. Using the swings' haste here would count
    // too many backstabs.
    const double backstabs = 6 * (1 + spellHasteEffect(100, 0.5, 60, 0.03));
    EXPECT_NEAR(rate(dagger, rogue, true).dpm - rate(dagger, rogue, true, suppressed).dpm,
                0.6 * 237.0134774 * backstabs, 1e-6);
}

TEST_F(RogueRating, NoBackstabOutsideItsRule) {
    CalcSettings suppressed;
    suppressed.suppressBackstab = true;
    const Weapon twoHanded = weaponOf(WeaponType::TwoHandPiercing, 10, 20);
    const Weapon slash = weaponOf(WeaponType::OneHandSlash, 10, 20);
    // Copying the Rogue and giving the Warrior a backstab skill of 200 leaves the class as the
    // reason for the missing backstab, rather than a skill of 0.
    CharacterProfile warrior = rogue;
    warrior.classBit = ClassBit::Warrior;
    warrior.backstabSkill = 200;

    struct Case {
        const char* what;
        HandRating rating;
        double dpmWithoutBackstab;
    };
    const HandRating off = rate(dagger, rogue, false);
    const HandRating two = rate(twoHanded, rogue, true);
    const HandRating sl = rate(slash, rogue, true);
    const HandRating war = rate(dagger, warrior, true);
    const HandRating sup = rate(dagger, rogue, true, suppressed);
    // The expected DPM is rebuilt from the rating's own mean hit and swings, so a backstab share
    // left in the DPM shows up even where backstabHit reads 0.
    const Case cases[] = {
        {"off hand", off, off.meanHit * 0.6 * off.swingsPerMinute * 1.61},
        {"two-handed piercing", two, two.meanHit * 0.6 * two.swingsPerMinute * 1.61},
        {"slashing", sl, sl.meanHit * 0.6 * sl.swingsPerMinute * 1.61},
        {"warrior", war,
         war.meanHit * 0.6 * war.swingsPerMinute * (1 + doubleAttackChance(warrior))},
        {"suppressed", sup, 723.051},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rating.backstabHit, 0.0) << c.what;
        EXPECT_NEAR(c.rating.dpm, c.dpmWithoutBackstab, 1e-9) << c.what;
    }
}

// With skill 0 the largest hit equals the most frequent one, 40 + 11 = 51. The damage bonus
// depends on level, type and delay, so the class still gets it in the primary hand. The mean is
// 33.45.
TEST(Rating, ClassOutsideTheSevenRatesWithoutSkills) {
    const CharacterProfile cleric = characterOf(ClassBit::Cleric, 60, 200);
    const Weapon w = weaponOf(WeaponType::OneHandSlash, 20, 30);
    // Skill 0: largest hit 200 x 0.01 x 20; no double attack; no dual wield.
    const double mean = 0.45 * 40 + 0.45 + 0.1 * 40 + 11;
    expectRating(rate(w, cleric, true), {12, 51, 51, mean, 20, 0, mean * 0.6 * 20});
    const HandRating off = rate(w, cleric, false);
    EXPECT_EQ(off.swingsPerMinute, 0.0);
    EXPECT_EQ(off.dpm, 0.0);
}

TEST(Rating, WeaponThatCannotSwingRatesAsZeros) {
    const CharacterProfile warrior = characterOf(ClassBit::Warrior, 60, 200);
    Weapon bare = weaponOf(WeaponType::HandToHand, 0, 0);
    for (int delay : {0, -30}) {
        bare.delay = delay;
        // Starting from fives shows that the zeros are written by rateHand and are not left over.
        // A weapon that cannot swing clears the rating, unlike a null weapon.
        HandRating rating{5, 5, 5, 5, 5, 5, 5};
        rateHand(&bare, warrior, true, {}, rating);
        EXPECT_EQ(rating, HandRating{}) << delay;
        EXPECT_EQ(swingRate(bare, warrior, {}), 0.0);
    }
    // Backstabs run on a fixed delay of 100 and procs have their own damage, so both could still
    // add something to a weapon with delay 0. The whole rating has to be zero all the same.
    Weapon edited = weaponOf(WeaponType::OneHandPiercing, 30, 0);
    edited.procDamage = 100;
    edited.procDotDamage = 50;
    edited.procDotSeconds = 10;
    CharacterProfile rogue = characterOf(ClassBit::Rogue, 60, 200);
    EXPECT_EQ(rate(edited, rogue, true), HandRating{});
}

TEST(Rating, NoWeaponLeavesTheRatingUntouched) {
    // Distinct nonzero values reveal a reset as well as a swapped or changed member. A caller that
    // reuses a rating for a null weapon therefore keeps the earlier figures unless it clears them
    // itself.
    const HandRating before{1, 2, 3, 4, 5, 6, 7};
    HandRating rating = before;
    rateHand(nullptr, characterOf(ClassBit::Warrior, 60, 200), true, {}, rating);
    EXPECT_EQ(rating, before);
}

// Spreading the 300 damage over the swings within 30 seconds would divide by 0 here. The effect
// adds nothing and the mean hit stays finite at 26.99, which is still reported although the DPM is
// 0.
TEST(Rating, DamageOverTimeInAHandThatNeverSwings) {
    // A Paladin has no Dual Wield: the off hand makes no swings and lands no effect.
    Weapon w = weaponOf(WeaponType::OneHandSlash, 20, 30);
    w.procDotDamage = 300;
    w.procDotSeconds = 30;
    const HandRating r = rate(w, characterOf(ClassBit::Paladin, 60, 200), false);
    EXPECT_EQ(r.swingsPerMinute, 0.0);
    EXPECT_EQ(r.dpm, 0.0);
    EXPECT_NEAR(r.meanHit, 0.45 * 40 + 0.45 + 0.1 * (427 * 0.01 * 20), 1e-9);
}

TEST(Rating, ExtremeLevelsGiveFiniteRatings) {
    Weapon dot = weaponOf(WeaponType::OneHandPiercing, 25, 22);
    dot.procDamage = 120;
    dot.procDotDamage = 500;
    dot.procDotSeconds = 24;
    Weapon hasty = weaponOf(WeaponType::TwoHandBlunt, 40, 45);
    hasty.haste = 0.4;
    hasty.hasteSpellSeconds = 30;
    const Weapon bash = weaponOf(WeaponType::Bash, 6, 100);
    for (ClassMask classBit : {ClassBit::Rogue, ClassBit::Monk, ClassBit::Warrior}) {
        for (int level : {0, 1, 65535}) {
            CharacterProfile p = characterOf(classBit, static_cast<std::uint16_t>(level), 65535);
            for (const Weapon* w : std::initializer_list<const Weapon*>{&dot, &hasty, &bash}) {
                for (bool primary : {true, false}) {
                    // The profile is shared by the inner loops, so the pointer is set again on
                    // each pass; otherwise the two-handed weapon would stay in the other hand for
                    // the following weapons.
                    p.otherHandWeapon = w == &dot ? &hasty : nullptr;
                    const HandRating r = rate(*w, p, primary);
                    for (double v : {r.minHit, r.maxHit, r.modeHit, r.meanHit, r.swingsPerMinute,
                                     r.backstabHit, r.dpm}) {
                        EXPECT_TRUE(std::isfinite(v)) << classBit << " L" << level;
                    }
                }
            }
        }
    }
    // Level 0: the first curve pieces give 5, the bonus 1.
    const HandRating r = rate(weaponOf(WeaponType::OneHandSlash, 20, 30),
                              characterOf(ClassBit::Warrior, 0, 100), true);
    // With skill 5 the largest hit would be (100 + 5) x 0.01 x 20 = 21, just over the limit of 20
    // for low levels. The DPM below has no double attack factor at this level.
    EXPECT_NEAR(r.maxHit, 20 + 1, 1e-9); // capped at 20 before the bonus
    EXPECT_NEAR(r.dpm, r.meanHit * 0.6 * 20, 1e-9);
}

TEST(Rating, AbsurdValuesStayFinite) {
    Weapon w = weaponOf(WeaponType::OneHandSlash, 20, 30);
    // 20 x 1e308 is beyond the largest double, so the swing rate becomes infinite. Such a hand is
    // rated as zeros instead of passing infinity on.
    w.haste = 1e308;
    CharacterProfile p = characterOf(ClassBit::Warrior, 60, 200);
    EXPECT_EQ(rate(w, p, true), HandRating{});

    // Proc chances outside 0 to 1 make the powers undefined; they add nothing.
    w.haste = 0.5;
    w.hasteSpellSeconds = 20;
    w.procDotDamage = 100;
    w.procDotSeconds = 15;
    CalcSettings s;
    // The spell haste would raise 1 - 3.5 = -2.5 to the power 20 / 3, which has no real value. The
    // undefined part has to drop out by itself, so that the hand keeps its ordinary damage and the
    // DPM stays above 0.
    s.procChanceOneHand = 3.5;
    s.resistChance = 0;
    const HandRating r = rate(w, p, true, s);
    EXPECT_TRUE(std::isfinite(r.dpm));
    EXPECT_GT(r.dpm, 0.0);
}

TEST(Rating, NegativeFiguresCountAsZero) {
    // The files accept a sign on every number, but a hit never heals and a hand
    // never swings backwards: each such figure counts as 0, so the hand rates
    // as it would with 0 in its place and no figure falls below 0.
    using Change = void (*)(Weapon&, CharacterProfile&, CalcSettings&);
    struct Row {
        const char* what;
        Change negative;
        Change zero;
    };
    // The second function sets up the hand the first must match; an empty one means the unchanged
    // sword. A resist of 3 would turn a 100-damage proc into 0.03 x (1 - 3) x 100 = -6 on each
    // hit. The haste row compares with a hit chance of 0 because stopped swings leave the hit
    // values alone and take the DPM to 0.
    const Row rows[] = {
        {"damage", [](Weapon& w, CharacterProfile&, CalcSettings&) { w.damage = -40; },
         [](Weapon& w, CharacterProfile&, CalcSettings&) { w.damage = 0; }},
        {"proc damage", [](Weapon& w, CharacterProfile&, CalcSettings&) { w.procDamage = -5000; },
         [](Weapon&, CharacterProfile&, CalcSettings&) {}},
        {"damage over time",
         [](Weapon& w, CharacterProfile&, CalcSettings&) {
             w.procDotDamage = -90000;
             w.procDotSeconds = 30;
         },
         [](Weapon&, CharacterProfile&, CalcSettings&) {}},
        {"resist above 100 %",
         [](Weapon& w, CharacterProfile&, CalcSettings& s) {
             w.procDamage = 100;
             s.resistChance = 3;
         },
         [](Weapon&, CharacterProfile&, CalcSettings& s) { s.resistChance = 3; }},
        {"haste below -100 %",
         [](Weapon& w, CharacterProfile& p, CalcSettings&) {
             p.haste = -3.0;
             w.haste = -3.0;
         },
         [](Weapon&, CharacterProfile&, CalcSettings& s) { s.hitChance = 0; }},
        {"hit chance", [](Weapon&, CharacterProfile&, CalcSettings& s) { s.hitChance = -0.6; },
         [](Weapon&, CharacterProfile&, CalcSettings& s) { s.hitChance = 0; }},
        {"backstab damage",
         [](Weapon& w, CharacterProfile& p, CalcSettings&) {
             p.classBit = ClassBit::Rogue;
             w.type = WeaponType::OneHandPiercing;
             w.damage = -200;
         },
         [](Weapon& w, CharacterProfile& p, CalcSettings&) {
             p.classBit = ClassBit::Rogue;
             w.type = WeaponType::OneHandPiercing;
             w.damage = 0;
         }},
    };
    // Builds the weapon, profile and settings anew for each call, so a change from one row cannot
    // carry over into the next.
    auto rateWith = [](Change change, bool primary) {
        Weapon w = weaponOf(WeaponType::OneHandSlash, 20, 30);
        CharacterProfile p = characterOf(ClassBit::Warrior, 60, 200);
        CalcSettings s;
        change(w, p, s);
        return rate(w, p, primary, s);
    };
    for (const Row& row : rows) {
        for (bool primary : {true, false}) {
            const HandRating r = rateWith(row.negative, primary);
            const HandRating zero = rateWith(row.zero, primary);
            const char* hand = primary ? " primary" : " off hand";
            EXPECT_GE(r.dpm, 0.0) << row.what << hand;
            EXPECT_NEAR(r.dpm, zero.dpm, 1e-9) << row.what << hand;
            EXPECT_NEAR(r.meanHit, zero.meanHit, 1e-9) << row.what << hand;
            EXPECT_NEAR(r.modeHit, zero.modeHit, 1e-9) << row.what << hand;
            EXPECT_NEAR(r.maxHit, zero.maxHit, 1e-9) << row.what << hand;
            EXPECT_NEAR(r.backstabHit, zero.backstabHit, 1e-9) << row.what << hand;
            // Swings are checked for sign alone and not against the zero case: in the haste row
            // that hand still swings and has its DPM removed by the hit chance.
            EXPECT_GE(r.swingsPerMinute, 0.0) << row.what << hand;
        }
    }
}

// Delay 0 makes the number of swings in the spell infinite, and a haste of -1 makes 1 + haste
// zero. A negative duration with chance 1 would raise 0 to a negative power, so that result is
// checked for being finite.
TEST(SpellHasteEffect, GuardedAgainstDivisionByZero) {
    EXPECT_EQ(spellHasteEffect(0, 0.5, 60, 0.03), 0.0);
    EXPECT_EQ(spellHasteEffect(-10, 0.5, 60, 0.03), 0.0);
    EXPECT_EQ(spellHasteEffect(30, 0.5, 60, 0.0), 0.0);
    EXPECT_EQ(spellHasteEffect(30, -1.0, 60, 0.03), 0.0);
    EXPECT_EQ(spellHasteEffect(30, 0.5, 50, 3.0), 0.0); // (-2) to the power 16.67
    EXPECT_TRUE(std::isfinite(spellHasteEffect(30, 0.5, -60, 1.0)));
    // A proc that always fires gives the whole haste.
    EXPECT_NEAR(spellHasteEffect(30, 0.5, 60, 1.0), 0.5, 1e-12);
}

// Converting a double outside the range of int is undefined in C++, so the limits and NaN must be
// handled before the cast. -1.9 gives -1, where rounding down would give -2, and 2147483646.9 lies
// just inside the limit and is truncated normally.
TEST(TruncateDpm, TowardZeroAndClamped) {
    const std::pair<double, int> rows[] = {
        {738.99, 738},
        {-1.9, -1},
        {0.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e20, INT_MAX},
        {-1e20, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {2147483646.9, 2147483646},
    };
    for (const auto& [dpm, expected] : rows) {
        EXPECT_EQ(truncateDpm(dpm), expected) << dpm;
    }
}

} // namespace
} // namespace hiltmark

namespace hiltmark {
namespace {

// Seeded random hands: every class, level and weapon type, hastes worn and
// "spell", procs, unmaxed skills, other-hand weapons and odd settings.
struct RandomHand {
    Weapon weapon;
    Weapon other;
    // The other weapon is filled in either way and counts when this is true. The profile's pointer
    // to it is not set here: copying a RandomHand would leave such a pointer aimed at the source's
    // weapon.
    bool hasOther = false;
    CharacterProfile profile;
    CalcSettings settings;
    bool primaryHand = true;
};

std::vector<RandomHand> randomHands(std::size_t count) {
    // The fixed seed repeats the same hands from run to run, though the standard leaves the
    // distributions' algorithms to each library, so another one may give other hands. The lambdas
    // share this one generator, so adding or moving a draw changes the hands that follow.
    std::mt19937 random(20240601);
    auto uniform = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto real = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto randomWeapon = [&](Weapon& w) {
        w.type = static_cast<WeaponType>(uniform(0, 7));
        // Damage starts at 1 and delay at 10, so these hands can swing and have no negative hits.
        // The test below relies on that when it asserts a Rated outcome with nothing floored.
        w.damage = uniform(1, 60);
        w.delay = uniform(10, 60);
        if (uniform(0, 2) == 0) {
            w.haste = real(0, 0.6);
            // The first factor is 0 half the time, which makes the haste a worn one; otherwise it
            // is a spell of 6 to 180 seconds.
            w.hasteSpellSeconds = static_cast<std::int16_t>(uniform(0, 1) * uniform(6, 180));
        }
        if (uniform(0, 2) == 0) {
            w.procDamage = uniform(1, 400);
        }
        if (uniform(0, 2) == 0) {
            w.procDotDamage = uniform(1, 900);
            w.procDotSeconds = uniform(6, 60);
        }
        w.procMinLevel = static_cast<std::int16_t>(uniform(0, 60));
        w.modStr = static_cast<std::int16_t>(uniform(0, 20));
    };
    std::vector<RandomHand> hands(count);
    for (RandomHand& h : hands) {
        randomWeapon(h.weapon);
        h.hasOther = uniform(0, 1) == 1;
        randomWeapon(h.other);
        h.profile.classBit = static_cast<ClassMask>(1 << uniform(0, 6));
        h.profile.level = static_cast<std::uint16_t>(uniform(1, 65));
        h.profile.str = static_cast<std::uint16_t>(uniform(50, 300));
        h.profile.haste = uniform(0, 1) * real(0, 0.45);
        if (uniform(0, 3) == 0) {
            h.profile.doubleAttackSkill = static_cast<std::int16_t>(uniform(1, 250));
            h.profile.dualWieldSkill = static_cast<std::int16_t>(uniform(1, 250));
            h.profile.backstabSkill = static_cast<std::int16_t>(uniform(1, 250));
            for (auto& skill : h.profile.weaponSkills) {
                skill = static_cast<std::int16_t>(uniform(0, 250));
            }
        }
        if (uniform(0, 2) == 0) {
            // The three weights are drawn separately and need not add up to 1, so the terms must
            // recombine without relying on that sum.
            h.settings.weightMin = real(0, 0.6);
            h.settings.weightMagic = real(0, 0.6);
            h.settings.weightMax = real(0, 0.6);
            h.settings.hitChance = real(0.2, 1);
            h.settings.resistChance = real(0, 1);
            h.settings.procChanceOneHand = real(0, 0.2);
            h.settings.procChanceTwoHand = real(0, 0.2);
            h.settings.backstabReadiness = real(0, 1);
        }
        h.primaryHand = uniform(0, 1) == 1;
    }
    return hands;
}

TEST(RatingTerms, RecombineToTheHandsFiguresForRandomHands) {
    int backstabs = 0;
    int spellHastes = 0;
    int dots = 0;
    for (RandomHand& h : randomHands(3000)) {
        // Set here, where the hand has its final place in the vector, so the pointer stays valid
        // while this hand is rated.
        h.profile.otherHandWeapon = h.hasOther ? &h.other : nullptr;
        HandRating plain;
        rateHand(&h.weapon, h.profile, h.primaryHand, h.settings, plain);
        HandRating rating;
        RatingTerms t;
        rateHand(&h.weapon, h.profile, h.primaryHand, h.settings, rating, &t);
        // Asking for the terms must not change the result. The comparison is exact, so both calls
        // have to go through the same arithmetic.
        ASSERT_EQ(rating, plain);
        ASSERT_EQ(t.outcome, RatingTerms::Outcome::Rated);
        ASSERT_FALSE(t.hitsFloored);
        ASSERT_FALSE(t.dpmFloored);

        // Rounding errors grow with the size of the DPM, so the 1e-9 tolerance is scaled by it,
        // and never falls below 1e-9 for small figures.
        const double scale = std::max(1.0, rating.dpm);
        EXPECT_EQ(t.dpm, rating.dpm);
        EXPECT_EQ(t.meanHit, rating.meanHit);
        EXPECT_EQ(t.swingsPerMinute, rating.swingsPerMinute);
        EXPECT_EQ(t.backstabHit, rating.backstabHit);

        // Swings.
        EXPECT_DOUBLE_EQ(t.unhastedSwings, 600.0 / h.weapon.delay);
        EXPECT_NEAR(t.unhastedSwings * (1 + t.wornHaste + t.spellHasteEffect), t.hastenedSwings,
                    1e-9);
        EXPECT_EQ(t.hastenedSwings, swingRate(h.weapon, h.profile, h.settings));
        EXPECT_NEAR(t.hastenedSwings * (t.dualWield ? t.dualWieldChance : 1.0), t.swingsPerMinute,
                    1e-9);
        // Indexed by the value of HasteSource, so the order must follow the enumerators: nothing,
        // the profile's haste item, this weapon, the other hand's weapon. The same table serves
        // spell hastes, since a weapon keeps both kinds in the one haste field.
        const double worn[] = {0.0, h.profile.haste, h.weapon.haste,
                               h.hasOther ? h.other.haste : 0.0};
        EXPECT_EQ(t.wornHaste, worn[static_cast<int>(t.wornHasteFrom)]);
        if (t.spellHasteFrom != HasteSource::Nothing) {
            ++spellHastes;
            EXPECT_EQ(t.spellHaste, worn[static_cast<int>(t.spellHasteFrom)]);
            EXPECT_DOUBLE_EQ(t.spellHasteEffect,
                             spellHasteEffect(h.weapon.delay, t.spellHaste, t.spellHasteSeconds,
                                              t.spellHasteChance));
        }

        // The spread of a hit.
        EXPECT_NEAR(t.weightMin * t.curveMin + t.weightMagic * t.curveMode +
                        t.weightMax * t.curveMax,
                    t.curveMean, 1e-9);
        EXPECT_NEAR(t.curveMean + t.damageBonus + t.procDirect + t.procOverTime, t.meanHit, 1e-9);
        EXPECT_NEAR(t.curveMode + t.damageBonus + t.procDirect + t.procOverTime, rating.modeHit,
                    1e-9);
        EXPECT_NEAR(t.curveMax + t.damageBonus + t.procDirect + t.procOverTime, rating.maxHit,
                    1e-9);
        dots += t.procOverTime > 0 ? 1 : 0;

        // The swings' DPM, then the backstab's.
        const double factor =
            t.hitChance * t.swingsPerMinute * (t.doubleAttack ? 1 + t.doubleAttackChance : 1.0);
        EXPECT_NEAR(t.meanHit * factor,
                    t.curveDpm + t.bonusDpm + t.procDirectDpm + t.procOverTimeDpm, 1e-9 * scale);
        if (t.backstab) {
            ++backstabs;
            // Backstabs have their own double attack flag because the chance applies to them from
            // level 55, while the swings may use it earlier.
            EXPECT_NEAR(t.backstabHit,
                        t.backstabWeighted *
                            (t.backstabDoubleAttack ? 1 + t.doubleAttackChance : 1.0),
                        1e-9);
            EXPECT_NEAR(t.backstabDpm,
                        t.backstabReadiness * t.hitChance * t.backstabHit * t.backstabsPerMinute,
                        1e-9 * scale);
        } else {
            EXPECT_EQ(t.backstabDpm, 0.0);
        }
        EXPECT_NEAR(t.curveDpm + t.bonusDpm + t.procDirectDpm + t.procOverTimeDpm + t.backstabDpm,
                    rating.dpm, 1e-9 * scale);
    }
    // The cases reach every branch the terms tell of.
    EXPECT_GT(backstabs, 20);
    EXPECT_GT(spellHastes, 200);
    EXPECT_GT(dots, 200);
}

TEST(RatingTerms, TellWhyAHandRatesNothing) {
    const CharacterProfile warrior = characterOf(ClassBit::Warrior, 60, 200);
    // The same rating and terms are reused for the three calls, so the test also shows that an
    // earlier outcome is replaced: the last hand reads Rated after one that was OutOfRange.
    // Negative damage is not a reason to rate nothing, because the bonus of 11 still counts.
    HandRating rating;
    RatingTerms t;
    const Weapon bare = weaponOf(WeaponType::HandToHand, 0, 0);
    rateHand(&bare, warrior, true, {}, rating, &t);
    EXPECT_EQ(t.outcome, RatingTerms::Outcome::CannotSwing);
    Weapon absurd = weaponOf(WeaponType::OneHandSlash, 20, 30);
    absurd.haste = 1e308;
    rateHand(&absurd, warrior, true, {}, rating, &t);
    EXPECT_EQ(t.outcome, RatingTerms::Outcome::OutOfRange);
    EXPECT_EQ(t.dpm, 0.0);
    const Weapon negative = weaponOf(WeaponType::OneHandSlash, -20, 30);
    rateHand(&negative, warrior, true, {}, rating, &t);
    EXPECT_EQ(t.outcome, RatingTerms::Outcome::Rated);
    EXPECT_TRUE(t.hitsFloored);
}

} // namespace
} // namespace hiltmark
