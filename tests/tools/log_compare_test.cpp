#include "test_records.h"
#include "tools/log_compare.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hiltmark {
namespace {

using test::anyClassWeapon;
using test::characterOf;

// Newcombe's worked examples of the score interval (Statistics in Medicine,
// 1998, table I), to four decimals.
TEST(WilsonInterval, TextbookExamples) {
    struct Case {
        std::uint64_t successes, trials;
        double low, high;
    };
    for (const Case& c :
         {Case{81, 263, 0.2553, 0.3662}, Case{15, 148, 0.0624, 0.1605}, Case{0, 20, 0.0, 0.1611},
          Case{1, 29, 0.0061, 0.1718}, Case{29, 29, 0.8830, 1.0}}) {
        const Interval i = wilsonInterval(c.successes, c.trials);
        EXPECT_NEAR(i.low, c.low, 5e-5) << c.successes << "/" << c.trials;
        EXPECT_NEAR(i.high, c.high, 5e-5) << c.successes << "/" << c.trials;
    }
    EXPECT_EQ(wilsonInterval(0, 0), (Interval{0.0, 1.0}));
}

TEST(StudentT, QuantilesFromTheTableAndBeyondIt) {
    EXPECT_DOUBLE_EQ(studentT975(1), 12.7062);
    EXPECT_DOUBLE_EQ(studentT975(9), 2.2622);
    EXPECT_DOUBLE_EQ(studentT975(30), 2.0423);
    // Printed tables: 40, 60 and 120 degrees of freedom.
    EXPECT_NEAR(studentT975(40), 2.0211, 1e-4);
    EXPECT_NEAR(studentT975(60), 2.0003, 1e-4);
    EXPECT_NEAR(studentT975(120), 1.9799, 1e-4);
    EXPECT_NEAR(studentT975(1000000), normal95, 1e-5);
}

// Student's own example (Biometrika, 1908): the extra hours of sleep of ten
// patients, here in tenths of an hour; mean 1.58 h, 95 % interval 0.70 to 2.46.
TEST(MeanEstimate, StudentsSleepData) {
    const std::vector<HitTally> cells = {{12, 1}, {24, 1}, {13, 2}, {0, 1}, {10, 1},
                                         {18, 1}, {8, 1},  {46, 1}, {14, 1}};
    const MeanEstimate e = meanEstimate(cells);
    EXPECT_EQ(e.count, 10u);
    EXPECT_DOUBLE_EQ(e.mean, 15.8);
    EXPECT_NEAR(e.standardDeviation, 12.300, 5e-4);
    EXPECT_NEAR(e.interval.low, 7.001, 5e-3);
    EXPECT_NEAR(e.interval.high, 24.599, 5e-3);

    const MeanEstimate one = meanEstimate({{7, 1}});
    EXPECT_EQ(one.interval, (Interval{7.0, 7.0}));
    EXPECT_EQ(meanEstimate({}).count, 0u);
}

// Forty hits of 10 to 49 in one fight of 60 seconds with 21 rounds (one every
// three seconds), 42 swings of which two missed; a short fight of two more
// swings, a miss and a parry, that does not count for the round rate.
SkillSample steadyFight() {
    SkillSample s;
    s.skill = 0;
    for (std::uint32_t d = 10; d < 50; ++d) {
        s.hits.push_back({d, 1});
    }
    s.misses = 2;
    s.avoided = 2;
    s.fights = {{60, 42, 40, 1180, 21}, {5, 2, 0, 0, 2}};
    return s;
}

TEST(MeasureSkill, RatesOverTheLongFights) {
    const SkillMeasure m = measureSkill(steadyFight());
    EXPECT_EQ(m.landed, 40u);
    EXPECT_EQ(m.swings, 44u);
    EXPECT_DOUBLE_EQ(m.hitRate, 40.0 / 44.0);
    EXPECT_EQ(m.hitRateInterval, wilsonInterval(40, 44));
    EXPECT_EQ(m.fights, 2u);
    EXPECT_EQ(m.longFights, 1u); // the 5-second fight is too short to count
    // 21 rounds are 20 round times in 60 seconds.
    EXPECT_DOUBLE_EQ(m.roundsPerMinute, 20.0);
    EXPECT_LT(m.roundsInterval.low, 20.0);
    EXPECT_GT(m.roundsInterval.high, 20.0);
    EXPECT_DOUBLE_EQ(m.roundsResolution.low, 20.0 * 60.0 / 61.0);
    EXPECT_DOUBLE_EQ(m.roundsResolution.high, 20.0 * 60.0 / 59.0);
    EXPECT_DOUBLE_EQ(m.swingsPerRound, 2.0);
    EXPECT_DOUBLE_EQ(m.swingsPerRoundInterval.low, 2.0);
    EXPECT_EQ(m.smallest, 10u);
    EXPECT_EQ(m.largest, 49u);
    EXPECT_EQ(m.mostFrequent, 10u); // all equal: the first seen
    EXPECT_DOUBLE_EQ(m.mean.mean, 29.5);
    // 1180 damage in 21 rounds, at 20 rounds a minute.
    EXPECT_DOUBLE_EQ(m.dpm, 1180.0 / 21.0 * 20.0);
    EXPECT_TRUE(m.dpmInterval.contains(m.dpm));
    EXPECT_TRUE(m.enoughHits());

    const SkillMeasure strict = measureSkill(steadyFight(), 61);
    EXPECT_FALSE(strict.hasLongFight());
    EXPECT_EQ(strict.roundsPerMinute, 0.0);
}

TEST(PredictSkills, SwingsPerRoundFromDoubleAttackAndDualWield) {
    const CharacterProfile warrior = characterOf(ClassBit::Warrior, 60, 200);
    const Weapon sword = anyClassWeapon("Sword", WeaponType::OneHandSlash, 20, 30);
    const Weapon club = anyClassWeapon("Club", WeaponType::OneHandBlunt, 20, 30);
    const CalcSettings settings;

    auto one = predictSkills(HandChoice::holding(sword), HandChoice::noChoice(),
                             characterOf(ClassBit::Monk, 60, 200), settings);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].skill, 0);
    EXPECT_DOUBLE_EQ(one[0].roundsPerMinute, 20.0);
    EXPECT_NEAR(one[0].swingsPerRound,
                1.0 + doubleAttackChance(characterOf(ClassBit::Monk, 60, 200)), 1e-12);

    // Two swords: both hands slash; the off hand swings at the dual wield
    // chance, each hand doubles at the double attack chance.
    auto both =
        predictSkills(HandChoice::holding(sword), HandChoice::holding(sword), warrior, settings);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_TRUE(both[0].primaryHand && both[0].offHand);
    EXPECT_NEAR(both[0].swingsPerRound, 1.61 + 0.75 * 1.61, 1e-9);
    EXPECT_DOUBLE_EQ(both[0].smallest, 1.0); // the off hand has no damage bonus
    EXPECT_DOUBLE_EQ(both[0].largest, 99.0); // the primary hand's
    EXPECT_NEAR(both[0].mean, (38.25 * 32.2 + 27.25 * 24.15) / (32.2 + 24.15), 1e-9);
    EXPECT_NEAR(both[0].dpm, 738.99 + 394.8525, 1e-6);

    // A sword and a club are two skills of the log.
    auto two =
        predictSkills(HandChoice::holding(sword), HandChoice::holding(club), warrior, settings);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].skill, 0);
    EXPECT_EQ(two[1].skill, 1);
    EXPECT_NEAR(two[1].swingsPerRound, 0.75 * 1.61, 1e-9);
    EXPECT_DOUBLE_EQ(two[0].mean, 38.25);

    // A Shadow Knight bashes with an empty off hand: six bashes a minute, no
    // double attack.
    const CharacterProfile knight = characterOf(ClassBit::ShadowKnight, 60, 200);
    auto bash = predictSkills(HandChoice::holding(sword), HandChoice::noChoice(), knight, settings);
    ASSERT_EQ(bash.size(), 2u);
    EXPECT_EQ(bash[1].skill, 4);
    EXPECT_TRUE(bash[1].bash);
    EXPECT_DOUBLE_EQ(bash[1].roundsPerMinute, 6.0);
    EXPECT_DOUBLE_EQ(bash[1].swingsPerRound, 1.0);
}

TEST(PredictSkills, ProcsAreNoPartOfALandedHit) {
    Weapon sword = anyClassWeapon("Sword", WeaponType::OneHandSlash, 20, 30);
    sword.procDamage = 100;
    auto p = predictSkills(HandChoice::holding(sword), HandChoice::noChoice(),
                           characterOf(ClassBit::Warrior, 60, 200), CalcSettings{});
    ASSERT_EQ(p.size(), 2u); // and the bash of the empty off hand
    EXPECT_EQ(p[0].skill, 0);
    EXPECT_DOUBLE_EQ(p[0].mean, 38.25);
    EXPECT_DOUBLE_EQ(p[0].smallest, 12.0);
    EXPECT_NEAR(p[0].dpm, 738.99, 1e-6);
    EXPECT_GT(p[0].ratingDpm, p[0].dpm);
}

TEST(PredictSkills, HandToHandHasNoSkillOfTheLog) {
    EXPECT_TRUE(predictSkills(HandChoice::emptyHand(), HandChoice::emptyHand(),
                              characterOf(ClassBit::Monk, 60, 200), CalcSettings{})
                    .empty());
}

SkillPrediction modelOfSteadyFight() {
    SkillPrediction p;
    p.skill = 0;
    p.roundsPerMinute = 20.0;
    p.unhastedRounds = 16.0;
    p.wornHaste = 0.25;
    p.swingsPerRound = 2.0;
    p.hitChance = 0.95;
    p.smallest = 10.0;
    p.mostFrequent = 30.0;
    p.largest = 49.0;
    p.mean = 29.5;
    p.dpm = 1121.0;
    return p;
}

TEST(CompareSkill, VerdictsAndRatios) {
    const SkillComparison c = compareSkill(measureSkill(steadyFight()), modelOfSteadyFight());
    ASSERT_EQ(c.figures.size(), 8u);
    for (const ComparedFigure& f : c.figures) {
        EXPECT_EQ(f.verdict, Verdict::Fits) << f.label;
    }
    EXPECT_EQ(c.figures[0].label, "rounds per minute");
    EXPECT_DOUBLE_EQ(c.figures[0].ratio, 1.0);
    EXPECT_FALSE(c.figures[3].interval.has_value());
    EXPECT_NEAR(*c.impliedHaste, 0.25, 1e-12);
    EXPECT_NEAR(*c.impliedWornHaste, 0.25, 1e-12);
    EXPECT_NEAR(*c.impliedSpellHaste, 0.0, 1e-12);
    EXPECT_NEAR(*c.dpmWithMeasuredRates, 29.5 * 40.0 / 44.0 * 20.0 * 2.0, 1e-9);
    EXPECT_TRUE(c.hitRateUsable);

    SkillPrediction slower = modelOfSteadyFight();
    slower.roundsPerMinute = 10.0;
    slower.hitChance = 0.6;
    slower.largest = 40.0;
    slower.smallest = 20.0;
    slower.mean = 40.0;
    const SkillComparison d = compareSkill(measureSkill(steadyFight()), slower);
    EXPECT_EQ(d.figures[0].verdict, Verdict::Above);
    EXPECT_DOUBLE_EQ(d.figures[0].ratio, 2.0);
    EXPECT_EQ(d.figures[2].verdict, Verdict::Above);
    EXPECT_EQ(d.figures[3].verdict, Verdict::Below); // a hit of 10 under the model's 20
    EXPECT_EQ(d.figures[5].verdict, Verdict::Above); // 49 over the model's 40
    EXPECT_EQ(d.figures[6].verdict, Verdict::Below);
}

TEST(CompareSkill, RowsAndNotesAsShown) {
    const SkillComparison c = compareSkill(measureSkill(steadyFight()), modelOfSteadyFight());
    const std::vector<FigureRow> rows = comparisonRows(c);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[2].label, "hit rate");
    EXPECT_EQ(rows[2].measured, "90.9%");
    EXPECT_EQ(rows[2].predicted, "95.00%");
    EXPECT_EQ(rows[2].verdict, "fits");
    EXPECT_EQ(rows[3].interval, "");
    EXPECT_EQ(rows[3].measured, "10");
    EXPECT_EQ(rows[0].ratio, "1.00");
    EXPECT_EQ(comparisonHeading(c), "slash, off hand");

    const std::vector<std::string> notes = comparisonNotes(c);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0], "40 landed hits of 44 swings (4 missed or avoided). Fights: 2, of which 1 "
                        "lasted at least 30 s.");
    EXPECT_NE(notes[1].find("from 19.67 to 20.34"), std::string::npos) << notes[1];
    EXPECT_NE(notes[2].find("a haste of 25.0%"), std::string::npos) << notes[2];
    EXPECT_NE(notes[3].find("the model gives 1073 DPM"), std::string::npos) << notes[3];
}

TEST(CompareSkill, TooSmallASample) {
    // Too few landed hits: no verdict at all.
    SkillSample few = steadyFight();
    few.hits.resize(29);
    const SkillComparison c = compareSkill(measureSkill(few), modelOfSteadyFight());
    for (const ComparedFigure& f : c.figures) {
        EXPECT_EQ(f.verdict, Verdict::TooSmall) << f.label;
    }
    EXPECT_FALSE(c.hitRateUsable);
    EXPECT_EQ(comparisonNotes(c)[1],
              "Too small a sample: 29 landed hits; at least 30 are needed for a verdict.");

    // Enough hits but no fight long enough: only the figures of time lack a
    // verdict, and nothing is implied.
    SkillSample shortFights = steadyFight();
    shortFights.fights = {{29, 30, 28, 800, 10}, {20, 12, 12, 380, 7}};
    const SkillComparison d = compareSkill(measureSkill(shortFights), modelOfSteadyFight());
    EXPECT_EQ(d.figures[0].verdict, Verdict::TooSmall);
    EXPECT_EQ(d.figures[1].verdict, Verdict::TooSmall);
    EXPECT_EQ(d.figures[2].verdict, Verdict::Fits);
    EXPECT_EQ(d.figures[7].verdict, Verdict::TooSmall);
    EXPECT_FALSE(d.impliedHaste.has_value());
    EXPECT_FALSE(d.dpmWithMeasuredRates.has_value());
    EXPECT_TRUE(d.hitRateUsable);
    EXPECT_EQ(comparisonNotes(d).back(),
              "Too small a sample for the round rate, the swings per round and the DPM: no fight "
              "lasted 30 s.");
}

TEST(CompareSkills, EveryPredictedSkillAndTheUsableHitRate) {
    SkillPrediction bash = modelOfSteadyFight();
    bash.skill = 4;
    const std::vector<SkillComparison> all =
        compareSkills({steadyFight()}, {modelOfSteadyFight(), bash});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].measure.skill, 4);
    EXPECT_EQ(all[1].measure.landed, 0u);
    EXPECT_EQ(all[1].figures[2].verdict, Verdict::TooSmall);
    EXPECT_DOUBLE_EQ(*usableHitRate(all), 40.0 / 44.0);
    EXPECT_FALSE(usableHitRate({all[1]}).has_value());
    EXPECT_DOUBLE_EQ(hitChanceOf(40.0 / 44.0), 0.91);
    EXPECT_DOUBLE_EQ(hitChanceOf(0.614), 0.61);
}

} // namespace
} // namespace hiltmark
