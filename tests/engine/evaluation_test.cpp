/*
 * Tests how the choice made for each hand turns into hit values, swings per minute, whole DPM
 * figures and shares of the total. evaluateHands takes the two choices, a profile and settings,
 * puts in bare hands or a shield bash where a hand holds no weapon, and rates both hands. Some
 * cases rate the same weapon directly through rateHand and expect an equal HandRating, which
 * separates the choice of weapon from the arithmetic. The career series is held to the same
 * standard: its entry for a level must equal the total evaluateHands gives at that level.
 */
#include "engine/evaluation.h"

#include "test_records.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace hiltmark {
namespace {

// allowsBash matters for two-handed weapons: left false, such a weapon in the primary hand rules
// out the shield bash. One-handed weapons permit the bash either way.
Weapon makeWeapon(WeaponType type, int damage, int delay, bool allowsBash = false) {
    Weapon w = test::anyClassWeapon("Test weapon", type, damage, delay);
    w.allowsBash = allowsBash;
    return w;
}

// Gives the rating that evaluateHands should arrive at for one hand. The profile comes by value,
// so setting the weapon of the other hand does not touch the caller's profile. Pass nullptr when
// the other hand has no weapon that should count.
HandRating direct(const Weapon& weapon, CharacterProfile profile, const Weapon* other,
                  bool primaryHand) {
    profile.otherHandWeapon = other;
    HandRating r;
    rateHand(&weapon, profile, primaryHand, CalcSettings{}, r);
    return r;
}

TEST(EvaluationTest, MonkFistIsRatedAsBareHandWithBonusAndHandToHandSkill) {
    const CharacterProfile monk = test::characterOf(ClassBit::Monk, 50, 100);
    // The bare hand is an ordinary Weapon made from the profile. For a Monk of level 50 it has
    // damage 14 and delay 30, so it can go through the same rating as a held weapon.
    const Weapon bare = bareHandWeapon(monk);
    EXPECT_EQ(bare.type, WeaponType::HandToHand);
    EXPECT_EQ(bare.damage, 14);
    EXPECT_EQ(bare.delay, 30);

    const Evaluation e =
        evaluateHands(HandChoice::emptyHand(), HandChoice::noChoice(), monk, CalcSettings{});
    // Bonus (50 - 25) / 3 = 8 on every hit value; maximum from STR 100 plus
    // the hand-to-hand cap 225.
    EXPECT_DOUBLE_EQ(e.primary.minHit, 9.0);
    // Twice the damage plus the bonus: 2 x 14 + 8 = 36. The maximum on the next line comes to 45.5
    // + 8 = 53.5.
    EXPECT_DOUBLE_EQ(e.primary.modeHit, 36.0);
    EXPECT_DOUBLE_EQ(e.primary.maxHit, 325 * 0.01 * 14 + 8);
    // 600 / 30 = 20 swings. The Monk's chance of a double attack is not part of this figure.
    EXPECT_DOUBLE_EQ(e.primary.swingsPerMinute, 20.0);
    EXPECT_EQ(e.primary, direct(bare, monk, nullptr, true));
    EXPECT_TRUE(e.primaryShowsValues);
    // A Monk has no bash, and nothing is chosen for the off hand.
    EXPECT_FALSE(e.offHandRated);
    EXPECT_EQ(e.offHandDpm, 0);
}

TEST(EvaluationTest, OffHandFistGetsTheDualWieldFactorAndThePrimaryWeapon) {
    const CharacterProfile monk = test::characterOf(ClassBit::Monk, 50, 100);
    Weapon staff = makeWeapon(WeaponType::OneHandBlunt, 10, 30);
    // The STR on the staff has to reach the other hand: it lifts the fist's maximum from 45.5 to
    // 345 x 0.01 x 14 = 48.3.
    staff.modStr = 20;
    const Evaluation e =
        evaluateHands(HandChoice::holding(staff), HandChoice::emptyHand(), monk, CalcSettings{});
    EXPECT_TRUE(e.offHandRated);
    EXPECT_FALSE(e.offHandIsBash);
    EXPECT_TRUE(e.offHandShowsValues);
    // No bonus in the off hand; the primary weapon's STR counts.
    EXPECT_DOUBLE_EQ(e.offHand.minHit, 1.0);
    EXPECT_DOUBLE_EQ(e.offHand.maxHit, (100 + 20 + 225) * 0.01 * 14);
    // Dual wield cap 252 at level 50: (252 + 50) x 0.0025.
    EXPECT_DOUBLE_EQ(e.offHand.swingsPerMinute, 20.0 * 0.755);
    EXPECT_EQ(e.offHand, direct(bareHandWeapon(monk), monk, &staff, false));
}

TEST(EvaluationTest, PaladinWithOneHandedPrimaryIsRatedWithAShieldBash) {
    const CharacterProfile paladin = test::characterOf(ClassBit::Paladin, 50, 150);
    Weapon mace = makeWeapon(WeaponType::OneHandBlunt, 12, 30);
    // The bash has no haste of its own. This value reaches it only because the mace is passed
    // along as the weapon in the other hand.
    mace.haste = 0.2;
    const Evaluation e =
        evaluateHands(HandChoice::holding(mace), HandChoice::noChoice(), paladin, CalcSettings{});
    EXPECT_TRUE(e.offHandRated);
    EXPECT_TRUE(e.offHandIsBash);
    // Being rated and showing values are separate: a bash adds to the total, but its weapon values
    // are not shown.
    EXPECT_FALSE(e.offHandShowsValues);
    // Bash: damage 6, delay 100, with the mace's haste and no dual wield.
    EXPECT_DOUBLE_EQ(e.offHand.swingsPerMinute, 6.0 * 1.2);
    EXPECT_EQ(e.offHand, direct(shieldBashWeapon(), paladin, &mace, false));
    EXPECT_GT(e.offHandDpm, 0);
    EXPECT_EQ(e.offHandDpm, truncateDpm(e.offHand.dpm));
    // The total adds the two truncated figures, so it always agrees with the numbers given for the
    // hands.
    EXPECT_EQ(e.totalDpm, e.primaryDpm + e.offHandDpm);
}

TEST(EvaluationTest, BashDependsOnClassPrimaryTypeAllowsBashAndSuppression) {
    struct Case {
        ClassMask classBit;
        WeaponType type;
        bool allowsBash;
        bool suppressBash;
        bool bash;
    };
    // A bash needs three things at once: a Warrior, Paladin or Shadow Knight, a primary weapon
    // that is one-handed or has allowsBash set, and suppressBash off. The rows for Ranger, Rogue
    // and Monk show that allowsBash does not help a class that has no bash.
    const Case cases[] = {
        {ClassBit::Warrior, WeaponType::OneHandSlash, false, false, true},
        {ClassBit::ShadowKnight, WeaponType::OneHandPiercing, false, false, true},
        {ClassBit::Paladin, WeaponType::TwoHandBlunt, false, false, false},
        {ClassBit::Paladin, WeaponType::TwoHandBlunt, true, false, true},
        {ClassBit::Warrior, WeaponType::TwoHandSlash, false, false, false},
        {ClassBit::Warrior, WeaponType::OneHandSlash, false, true, false},
        {ClassBit::Ranger, WeaponType::OneHandSlash, false, false, false},
        {ClassBit::Ranger, WeaponType::TwoHandSlash, true, false, false},
        {ClassBit::Rogue, WeaponType::OneHandPiercing, true, false, false},
        {ClassBit::Monk, WeaponType::OneHandBlunt, true, false, false},
    };
    for (const Case& c : cases) {
        // Adds the row's values to any failure below, since the checks read the same for each row.
        SCOPED_TRACE(testing::Message()
                     << "class " << c.classBit << " type " << static_cast<int>(c.type)
                     << " allowsBash " << c.allowsBash << " suppress " << c.suppressBash);
        const Weapon w = makeWeapon(c.type, 20, 30, c.allowsBash);
        CalcSettings settings;
        settings.suppressBash = c.suppressBash;
        const Evaluation e = evaluateHands(HandChoice::holding(w), HandChoice::noChoice(),
                                           test::characterOf(c.classBit, 60, 150), settings);
        EXPECT_EQ(e.offHandRated, c.bash);
        EXPECT_EQ(e.offHandIsBash, c.bash);
        if (!c.bash) {
            EXPECT_EQ(e.offHandDpm, 0);
        }
    }
}

TEST(EvaluationTest, ShieldBashOfALevel60Warrior) {
    // Bash skill 240, STR 200, damage 6, delay 100: hits 1, 12, 26.4, mean
    // 8.49; six swings without dual wield or double attack; 8.49 x 0.6 x 6.
    const CharacterProfile warrior = test::characterOf(ClassBit::Warrior, 60, 200);
    const Weapon sword = makeWeapon(WeaponType::OneHandSlash, 20, 30);
    const Evaluation e =
        evaluateHands(HandChoice::holding(sword), HandChoice::noChoice(), warrior, CalcSettings{});
    ASSERT_TRUE(e.offHandIsBash);
    EXPECT_DOUBLE_EQ(e.offHand.minHit, 1.0);
    EXPECT_DOUBLE_EQ(e.offHand.modeHit, 12.0);
    // (200 + 240) x 0.01 x 6 = 26.4. The sum in floating point may be off in the last digits,
    // hence the small tolerance.
    EXPECT_NEAR(e.offHand.maxHit, 26.4, 1e-9);
    EXPECT_NEAR(e.offHand.meanHit, 8.49, 1e-9);
    EXPECT_DOUBLE_EQ(e.offHand.swingsPerMinute, 6.0);
    EXPECT_NEAR(e.offHand.dpm, 30.564, 1e-9);
    EXPECT_EQ(e.offHandDpm, 30);
    // The sword alone rates 738, and 738 + 30 = 768. The shares are cut, not rounded: 73800 / 768
    // = 96.09 becomes 96 and 3000 / 768 = 3.9 becomes 3, so together they may fall short of 100.
    EXPECT_EQ(e.totalDpm, 768);
    EXPECT_EQ(e.primaryShare, 96);
    EXPECT_EQ(e.offHandShare, 3);
}

TEST(EvaluationTest, NoneInTheOffHandOfABashClassRatesAsAnEmptyOffHand) {
    // "-- None --" leaves the off hand empty; a Warrior, Paladin or Shadow
    // Knight bashes with an empty off hand whichever way it became empty.
    const Weapon sword = makeWeapon(WeaponType::OneHandSlash, 20, 30);
    const Weapon maul = makeWeapon(WeaponType::TwoHandBlunt, 30, 45);
    const Weapon shieldMaul = makeWeapon(WeaponType::TwoHandBlunt, 30, 45, true);
    for (ClassMask c : {ClassBit::Warrior, ClassBit::Paladin, ClassBit::ShadowKnight}) {
        const CharacterProfile p = test::characterOf(c, 60, 200);
        // The primaries cover both outcomes: the sword and the maul with allowsBash permit a bash,
        // while the plain maul, the empty hand and no choice do not. The two kinds of empty off
        // hand must agree in each case.
        for (const HandChoice primary :
             {HandChoice::holding(sword), HandChoice::holding(maul),
              HandChoice::holding(shieldMaul), HandChoice::emptyHand(), HandChoice::noChoice()}) {
            const Evaluation none =
                evaluateHands(primary, HandChoice::emptyHand(), p, CalcSettings{});
            const Evaluation empty =
                evaluateHands(primary, HandChoice::noChoice(), p, CalcSettings{});
            EXPECT_EQ(none.offHand, empty.offHand) << c;
            EXPECT_EQ(none.offHandRated, empty.offHandRated) << c;
            EXPECT_EQ(none.offHandIsBash, empty.offHandIsBash) << c;
            EXPECT_EQ(none.primary, empty.primary) << c;
            EXPECT_EQ(none.totalDpm, empty.totalDpm) << c;
        }
        // Equality alone would also hold if neither choice gave a bash, so this checks that one
        // really takes place.
        EXPECT_TRUE(
            evaluateHands(HandChoice::holding(sword), HandChoice::emptyHand(), p, CalcSettings{})
                .offHandIsBash);
    }
    // Every other class rates "-- None --" bare-handed, a Monk's fists included.
    const CharacterProfile monk = test::characterOf(ClassBit::Monk, 60, 200);
    const Evaluation fist =
        evaluateHands(HandChoice::holding(sword), HandChoice::emptyHand(), monk, CalcSettings{});
    EXPECT_TRUE(fist.offHandRated);
    EXPECT_FALSE(fist.offHandIsBash);
    EXPECT_GT(fist.offHandDpm, 0);
    const Evaluation ranger =
        evaluateHands(HandChoice::holding(sword), HandChoice::emptyHand(),
                      test::characterOf(ClassBit::Ranger, 60, 200), CalcSettings{});
    // Only the flags are checked here, not the DPM: bare hands have no damage in any class but the
    // Monk.
    EXPECT_TRUE(ranger.offHandRated);
    EXPECT_FALSE(ranger.offHandIsBash);
}

TEST(EvaluationTest, FiguresStayInTheirRangeWithNegativeDamage) {
    // A weapon of negative damage rates as one of damage 0: the hand keeps the
    // damage bonus and the total and the shares stay between 0 and 100 %.
    const CharacterProfile warrior = test::characterOf(ClassBit::Warrior, 60, 200);
    // Must rate exactly like the weapon of damage 0 below. A negative figure for one hand would
    // push the other hand's share above 100.
    const Weapon negative = makeWeapon(WeaponType::OneHandSlash, -2000000, 30);
    const Weapon zero = makeWeapon(WeaponType::OneHandSlash, 0, 30);
    const Weapon sword = makeWeapon(WeaponType::OneHandSlash, 20, 30);
    const Evaluation e = evaluateHands(HandChoice::holding(sword), HandChoice::holding(negative),
                                       warrior, CalcSettings{});
    const Evaluation z = evaluateHands(HandChoice::holding(sword), HandChoice::holding(zero),
                                       warrior, CalcSettings{});
    EXPECT_EQ(e.offHandDpm, z.offHandDpm);
    EXPECT_EQ(e.totalDpm, z.totalDpm);
    for (int share : {e.primaryShare, e.offHandShare}) {
        EXPECT_GE(share, 0);
        EXPECT_LE(share, 100);
    }
    // Shares of whatever a caller passes stay between 0 and 100.
    const int pairs[][2] = {{738, -394}, {-738, 394}, {-5, -7}, {INT_MIN, INT_MAX}};
    for (const auto& pair : pairs) {
        const Shares shares = handShares(pair[0], pair[1]);
        for (int share : {shares.primary, shares.offHand}) {
            EXPECT_GE(share, 0) << pair[0] << " " << pair[1];
            EXPECT_LE(share, 100) << pair[0] << " " << pair[1];
        }
        // Limiting each share on its own would not be enough, as two shares of 100 would pass the
        // checks above.
        EXPECT_LE(shares.primary + shares.offHand, 100);
    }
}

TEST(EvaluationTest, CareerSeriesNeverWraps) {
    // Each level's total is a sum of two whole figures; at the extremes it
    // stops at the largest integer instead of wrapping, and is never negative.
    const CharacterProfile warrior = test::characterOf(ClassBit::Warrior, 60, 200);
    // Delay 1 means 600 swings a minute, so a damage of INT_MAX goes far beyond what an int can
    // hold in either hand. Signed overflow is undefined in C++, so the figures have to be limited
    // before they are converted or added.
    for (int damage : {INT_MIN, -1000000, INT_MAX}) {
        const Weapon w = makeWeapon(WeaponType::OneHandSlash, damage, 1);
        const auto series =
            careerSeries(HandChoice::holding(w), HandChoice::holding(w), warrior, CalcSettings{});
        for (int level = 1; level <= careerLevels; ++level) {
            // The series starts at level 1, so the entry for a level is at level - 1.
            EXPECT_GE(series[level - 1], 0) << damage << " level " << level;
            if (damage > 0 && level >= 20) { // no cap on the curve from level 20
                EXPECT_EQ(series[level - 1], INT_MAX) << "level " << level;
            }
        }
    }
}

TEST(EvaluationTest, AnEmptyPrimaryHandGivesNoBash) {
    // The class alone is not enough: without a weapon in the primary hand there is nothing that
    // permits the bash, even for a Warrior.
    const Evaluation e =
        evaluateHands(HandChoice::emptyHand(), HandChoice::noChoice(),
                      test::characterOf(ClassBit::Warrior, 60, 150), CalcSettings{});
    EXPECT_FALSE(e.offHandRated);
}

TEST(EvaluationTest, TotalsAndSharesOfTwoHands) {
    // 738.99 in the primary hand and 394.85 in the off hand.
    const CharacterProfile warrior = test::characterOf(ClassBit::Warrior, 60, 200);
    const Weapon sword = makeWeapon(WeaponType::OneHandSlash, 20, 30);
    const Evaluation e = evaluateHands(HandChoice::holding(sword), HandChoice::holding(sword),
                                       warrior, CalcSettings{});
    // Each hand is cut to a whole number before adding, giving 738 + 394 = 1132. Adding first
    // would give 1133.84 and a total of 1133. The shares follow from the whole figures: 73800 /
    // 1132 = 65.2 and 39400 / 1132 = 34.8, cut to 65 and 34.
    EXPECT_EQ(e.primaryDpm, 738);
    EXPECT_EQ(e.offHandDpm, 394);
    EXPECT_EQ(e.totalDpm, 1132);
    EXPECT_EQ(e.primaryShare, 65);
    EXPECT_EQ(e.offHandShare, 34);
    EXPECT_TRUE(e.careerEnabled);
    EXPECT_TRUE(e.primaryShowsValues);
    EXPECT_TRUE(e.offHandShowsValues);
}

TEST(EvaluationTest, SharesOfEdgeTotals) {
    // A total of 0 gives two shares of 0 instead of a division by zero.
    EXPECT_EQ(handShares(0, 0).primary, 0);
    EXPECT_EQ(handShares(0, 0).offHand, 0);
    EXPECT_EQ(handShares(100, 0).primary, 100);
    EXPECT_EQ(handShares(0, 7).offHand, 100);
    // No overflow in p x 100 for large figures.
    EXPECT_EQ(handShares(2000000000, 2000000000).primary, 50);
}

TEST(EvaluationTest, NothingChosenRatesAllZeros) {
    // No choice differs from an empty hand: it is not rated at all. The Warrior does not bash
    // either, as there is no primary weapon.
    const Evaluation e =
        evaluateHands(HandChoice::noChoice(), HandChoice::noChoice(),
                      test::characterOf(ClassBit::Warrior, 50, 110), CalcSettings{});
    EXPECT_EQ(e.primary, HandRating{});
    EXPECT_EQ(e.offHand, HandRating{});
    EXPECT_EQ(e.primaryDpm, 0);
    EXPECT_EQ(e.offHandDpm, 0);
    EXPECT_EQ(e.totalDpm, 0);
    EXPECT_EQ(e.primaryShare, 0);
    EXPECT_EQ(e.offHandShare, 0);
    EXPECT_FALSE(e.primaryShowsValues);
    EXPECT_FALSE(e.offHandShowsValues);
    EXPECT_FALSE(e.offHandRated);
    // With a total of 0 there is no career to show. The same holds for the bare hands in the next
    // test.
    EXPECT_FALSE(e.careerEnabled);
}

TEST(EvaluationTest, BareHandsOfANonMonkRateAsZerosWithoutInfinity) {
    const CharacterProfile rogue = test::characterOf(ClassBit::Rogue, 50, 110);
    const Evaluation e =
        evaluateHands(HandChoice::emptyHand(), HandChoice::emptyHand(), rogue, CalcSettings{});
    // A Rogue's bare hand has damage 0 and delay 0. Dividing by that delay would give infinity,
    // and multiplying infinity by the damage would give NaN. isfinite rejects both, so the zero
    // delay must be caught before the division.
    for (const HandRating* r : {&e.primary, &e.offHand}) {
        EXPECT_TRUE(std::isfinite(r->dpm));
        EXPECT_TRUE(std::isfinite(r->swingsPerMinute));
    }
    EXPECT_EQ(e.primaryDpm, 0);
    EXPECT_EQ(e.offHandDpm, 0);
    EXPECT_FALSE(e.primaryShowsValues);
    EXPECT_FALSE(e.offHandShowsValues);
    // The empty off hand still counts as rated: its DPM field is enabled.
    EXPECT_TRUE(e.offHandRated);
    EXPECT_EQ(e.totalDpm, 0);
    EXPECT_FALSE(e.careerEnabled);
}

TEST(EvaluationTest, CareerSeriesRatesEveryLevelAndLeavesTheProfileAlone) {
    CharacterProfile warrior = test::characterOf(ClassBit::Warrior, 37, 200);
    warrior.hasteItemName = "Cloak of Flames";
    warrior.haste = 0.21;
    Weapon sword = makeWeapon(WeaponType::OneHandSlash, 20, 30);
    sword.procDamage = 100;
    // The minimum level lies inside the series, so a rating made once and scaled by skill would
    // not do: each level has to be rated with that level in the profile.
    sword.procMinLevel = 46;
    const Weapon dagger = makeWeapon(WeaponType::OneHandPiercing, 8, 20);
    const auto series = careerSeries(HandChoice::holding(sword), HandChoice::holding(dagger),
                                     warrior, CalcSettings{});
    for (int level = 1; level <= careerLevels; ++level) {
        // A fresh copy for each level, so nothing carries over from one round to the next. The
        // copy loses the haste item's name but keeps the haste, which is what the rating needs.
        CharacterProfile at = warrior;
        at.level = static_cast<std::uint16_t>(level);
        const Evaluation e = evaluateHands(HandChoice::holding(sword), HandChoice::holding(dagger),
                                           at, CalcSettings{});
        EXPECT_EQ(series[level - 1], e.totalDpm) << "level " << level;
    }
    // Level 1 against level 60. This fails for a series that repeats one figure throughout.
    EXPECT_LT(series[0], series[59]);
    // Rating the levels must not leave its marks on the caller's profile: not the last level
    // rated, not a lost item name, and not a pointer to a weapon that may be gone later.
    EXPECT_EQ(warrior.level, 37);
    EXPECT_EQ(warrior.hasteItemName, "Cloak of Flames");
    EXPECT_EQ(warrior.otherHandWeapon, nullptr);
}

TEST(EvaluationTest, CareerSeriesOfNothingChosenIsAllZeros) {
    const auto series = careerSeries(HandChoice::noChoice(), HandChoice::noChoice(),
                                     test::characterOf(ClassBit::Warrior, 50, 110), CalcSettings{});
    // The series can be asked for even when careerEnabled is false; it then holds 0 at each level.
    for (std::int32_t v : series) {
        EXPECT_EQ(v, 0);
    }
}

} // namespace
} // namespace hiltmark
