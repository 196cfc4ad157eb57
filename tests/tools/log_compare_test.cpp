#include "test_records.h"
#include "tools/log_compare.h"

#include <gtest/gtest.h>

#include "engine/text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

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
    const Interval t = studentMeanInterval(cells);
    EXPECT_NEAR(t.low, 7.001, 5e-3);
    EXPECT_NEAR(t.high, 24.599, 5e-3);
    const MeanEstimate e = meanEstimate(cells);
    EXPECT_EQ(e.count, 10u);
    EXPECT_DOUBLE_EQ(e.mean, 15.8);
    EXPECT_NEAR(e.standardDeviation, 12.300, 5e-4);

    const MeanEstimate one = meanEstimate({{7, 1}});
    EXPECT_EQ(one.interval, (Interval{7.0, 7.0}));
    EXPECT_EQ(meanEstimate({}).count, 0u);
}

// A few hits, one far above the rest, put Student's t interval below 0; the
// interval shown stays inside the range of the hits, the same each time.
TEST(MeanEstimate, StaysInsideTheRangeOfTheHits) {
    const std::vector<HitTally> few = {{20, 1}, {30, 1}, {48, 1}, {2, 1}, {180, 1}};
    ASSERT_LT(studentMeanInterval(few).low, 0.0);
    const MeanEstimate small = meanEstimate(few);
    EXPECT_TRUE(small.bootstrap);
    EXPECT_GE(small.interval.low, 2.0);
    EXPECT_LE(small.interval.high, 180.0);
    EXPECT_TRUE(small.interval.contains(small.mean));
    EXPECT_LT(small.interval.high - small.interval.low, 180.0 - 2.0);
    EXPECT_EQ(meanEstimate(few).interval, small.interval);

    // From 30 hits on Student's t, held to the smallest hit.
    const std::vector<HitTally> many = {{1, 29}, {10000, 1}};
    ASSERT_LT(studentMeanInterval(many).low, 1.0);
    const MeanEstimate large = meanEstimate(many);
    EXPECT_FALSE(large.bootstrap);
    EXPECT_DOUBLE_EQ(large.interval.low, 1.0);
    EXPECT_DOUBLE_EQ(large.interval.high, studentMeanInterval(many).high);
}

// Forty hits of 10 to 49 in one fight of 60 seconds with 21 rounds (one every
// three seconds) of two swings each, of which two missed; a short fight of
// two more swings, a miss and a parry, that does not count for the round rate.
SkillSample steadyFight() {
    SkillSample s;
    s.skill = 0;
    for (std::uint32_t d = 10; d < 50; ++d) {
        s.hits.push_back({d, 1});
    }
    s.misses = 2;
    s.avoided = 2;
    s.fights = {{60, 42, 40, 1180, 21, 60, 21 * 4}, {5, 2, 0, 0, 2, 5, 2}};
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
    EXPECT_EQ(m.swingsPerRoundInterval, (Interval{2.0, 2.0})); // every round the same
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
    EXPECT_FALSE(strict.hasRoundRate());
}

// The rate runs over the skill's own rounds: a fight whose other lines come
// well before and after them, and one whose bashes span 100 of its 116 s.
TEST(MeasureSkill, TheRoundRateSpansTheSkillsOwnRounds) {
    SkillSample s;
    s.hits = {{30, 31}};
    // 31 slashes 2 s apart in a fight that lasts 18 s longer before and 9 s
    // after them.
    s.fights = {{87, 31, 31, 930, 31, 60, 31}};
    const SkillMeasure m = measureSkill(s);
    EXPECT_DOUBLE_EQ(m.roundsPerMinute, 30.0);
    EXPECT_DOUBLE_EQ(m.dpm, 930.0 / 31.0 * 30.0);
    EXPECT_EQ(m.roundSeconds, 60u);
    EXPECT_EQ(m.longFightSeconds, 87u);

    SkillSample bash;
    bash.skill = 4;
    bash.hits = {{7, 9}};
    bash.misses = 14;
    bash.fights = {{116, 23, 9, 63, 23, 100, 23}};
    const SkillMeasure b = measureSkill(bash);
    EXPECT_NEAR(b.roundsPerMinute, 13.20, 5e-3);
    EXPECT_NEAR(b.roundsInterval.low, 8.72, 5e-3);
    EXPECT_NEAR(b.roundsInterval.high, 19.99, 5e-3);

    // A long fight with a single swing of the skill holds no round time.
    bash.fights = {{116, 1, 1, 7, 1, 0, 1}};
    EXPECT_TRUE(measureSkill(bash).hasLongFight());
    EXPECT_FALSE(measureSkill(bash).hasRoundRate());
}

// Four rounds of 3, 2, 2 and 2 swings: the mean 2.25 with Student's t on the
// rounds' counts (sd 0.5, t 3.1824 on three degrees of freedom).
TEST(MeasureSkill, SwingsPerRoundFromEachRoundsCount) {
    SkillSample s;
    s.skill = 1;
    s.hits = {{100, 9}};
    s.fights = {{5, 9, 9, 900, 4, 5, 9 + 4 + 4 + 4}};
    const SkillMeasure m = measureSkill(s, 5);
    EXPECT_DOUBLE_EQ(m.swingsPerRound, 2.25);
    EXPECT_NEAR(m.swingsPerRoundInterval.low, 2.25 - 3.1824 * 0.25, 1e-9);
    EXPECT_NEAR(m.swingsPerRoundInterval.high, 2.25 + 3.1824 * 0.25, 1e-9);

    // A round holds at least one swing: the low end stops at 1.
    s.fights = {{5, 5, 5, 500, 4, 5, 4 + 1 + 1 + 1}}; // rounds of 2, 1, 1, 1
    EXPECT_DOUBLE_EQ(measureSkill(s, 5).swingsPerRoundInterval.low, 1.0);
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
    // Their rounds are the seconds in which either swings, the off hand's 20
    // rounds at its dual wield chance of 0.75: 20 + 15 - 20 x 15 / 60.
    EXPECT_NEAR(both[0].roundsPerMinute, 30.0, 1e-9);
    EXPECT_NEAR(both[0].swingsPerRound, (32.2 + 24.15) / 30.0, 1e-9);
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
    // The club's rounds are those in which the off hand dual wields.
    EXPECT_NEAR(two[1].roundsPerMinute, 15.0, 1e-9);
    EXPECT_NEAR(two[1].swingsPerRound, 1.61, 1e-9);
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
    const Weapon plain = anyClassWeapon("Sword", WeaponType::OneHandSlash, 20, 30);
    Weapon direct = plain;
    direct.procDamage = 100;
    Weapon overTime = plain;
    overTime.procDotDamage = 300;
    overTime.procDotSeconds = 30;
    const CharacterProfile warrior = characterOf(ClassBit::Warrior, 60, 200);
    for (const Weapon* w : {&direct, &overTime}) {
        auto p =
            predictSkills(HandChoice::holding(*w), HandChoice::noChoice(), warrior, CalcSettings{});
        ASSERT_EQ(p.size(), 2u); // and the bash of the empty off hand
        EXPECT_EQ(p[0].skill, 0);
        EXPECT_DOUBLE_EQ(p[0].mean, 38.25);
        EXPECT_DOUBLE_EQ(p[0].smallest, 12.0);
        EXPECT_DOUBLE_EQ(p[0].mostFrequent, 51.0);
        EXPECT_DOUBLE_EQ(p[0].largest, 99.0);
        EXPECT_NEAR(p[0].dpm, 738.99, 1e-6);
        EXPECT_GT(p[0].ratingDpm, p[0].dpm);
    }
}

// Two hands of one skill: a round is a second in which either swings.
TEST(PredictSkills, BothHandsRoundsAreTheSecondsEitherSwings) {
    EXPECT_DOUBLE_EQ(eitherHandRounds(20.0, 0.0), 20.0);
    EXPECT_NEAR(eitherHandRounds(20.0, 30.0), 20.0 + 30.0 - 20.0 * 30.0 / 60.0, 1e-12);
    EXPECT_DOUBLE_EQ(eitherHandRounds(70.0, 10.0), 60.0);

    const Weapon sword = anyClassWeapon("Sword", WeaponType::OneHandSlash, 20, 30);
    const Weapon quick = anyClassWeapon("Quick", WeaponType::OneHandSlash, 10, 20);
    auto p = predictSkills(HandChoice::holding(sword), HandChoice::holding(quick),
                           characterOf(ClassBit::Warrior, 60, 200), CalcSettings{});
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0].hands.size(), 2u);
    EXPECT_TRUE(p[0].hands[0].primary);
    EXPECT_DOUBLE_EQ(p[0].hands[0].roundsPerMinute, 20.0);
    EXPECT_DOUBLE_EQ(p[0].hands[1].roundsPerMinute, 30.0 * 0.75);
    EXPECT_NEAR(p[0].roundsPerMinute, 20.0 + 22.5 - 20.0 * 22.5 / 60.0, 1e-12);
    EXPECT_NEAR(p[0].swingsPerRound,
                (p[0].hands[0].swingsPerMinute + p[0].hands[1].swingsPerMinute) /
                    p[0].roundsPerMinute,
                1e-12);

    // The haste the seconds imply: every hand's rounds 10 % faster.
    SkillSample s;
    s.hits = {{30, 40}};
    const double rate = eitherHandRounds(22.0, 22.5 * 1.1);
    s.fights = {
        {600, 400, 40, 1200, static_cast<std::uint64_t>(std::round(rate * 10.0)) + 1, 600, 400}};
    const SkillComparison c = compareSkill(measureSkill(s), p[0]);
    EXPECT_NEAR(*c.impliedHaste, 0.1, 2e-3);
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
    // Verdicts where there is an interval; the hits without one against the
    // model's range. Every hit was seen once: there is no most frequent hit.
    const Verdict expected[] = {Verdict::Fits,        Verdict::Fits,     Verdict::Fits,
                                Verdict::InsideRange, Verdict::NoRepeat, Verdict::InsideRange,
                                Verdict::Fits,        Verdict::Fits};
    for (std::size_t i = 0; i < c.figures.size(); ++i) {
        EXPECT_EQ(c.figures[i].verdict, expected[i]) << c.figures[i].label;
    }
    EXPECT_EQ(c.figures[0].label, "rounds per minute");
    EXPECT_DOUBLE_EQ(*c.figures[0].ratio, 1.0);
    EXPECT_FALSE(c.figures[3].interval.has_value());
    EXPECT_EQ(c.figures[3].verdictText, "inside the model's range 10 to 49");
    EXPECT_FALSE(c.figures[4].measured.has_value());
    EXPECT_EQ(c.figures[4].verdictText, "no hit seen twice");
    EXPECT_DOUBLE_EQ(c.figures[4].predicted, 30.0);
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
    SkillSample twice = steadyFight();
    twice.hits[5].count = 2; // 15 seen twice
    const SkillComparison d = compareSkill(measureSkill(twice), slower);
    EXPECT_EQ(d.figures[0].verdict, Verdict::Above);
    EXPECT_DOUBLE_EQ(*d.figures[0].ratio, 2.0);
    EXPECT_EQ(d.figures[0].verdictText, "above the model");
    EXPECT_EQ(d.figures[2].verdict, Verdict::Above);
    EXPECT_EQ(d.figures[3].verdictText, "below the model's smallest 20");
    EXPECT_EQ(d.figures[4].verdictText, "below the model's smallest 20"); // 15
    EXPECT_EQ(d.figures[5].verdictText, "above the model's largest 40");
    EXPECT_EQ(d.figures[6].verdict, Verdict::Below);
    EXPECT_EQ(d.figures[6].verdictText, "below the model");
}

TEST(CompareSkill, RowsAndNotesAsShown) {
    SkillPrediction model = modelOfSteadyFight();
    model.spellHasteEffect = 0.3;
    const SkillComparison c = compareSkill(measureSkill(steadyFight()), model);
    const std::vector<FigureRow> rows = comparisonRows(c);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[2].label, "hit rate");
    EXPECT_EQ(rows[2].measured, "90.9%");
    EXPECT_EQ(rows[2].predicted, "95.0%");
    EXPECT_EQ(rows[2].verdict, "fits");
    EXPECT_EQ(rows[3].interval, "");
    EXPECT_EQ(rows[3].measured, "10");
    EXPECT_EQ(rows[4].measured, nothingShown);
    EXPECT_EQ(rows[4].predicted, "30");
    EXPECT_EQ(rows[4].ratio, nothingShown);
    EXPECT_EQ(rows[0].ratio, "1.00");
    EXPECT_EQ(comparisonHeading(c), "slash, off hand");

    const std::vector<std::string> notes = comparisonNotes(c);
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0], "40 landed hits of 44 swings (4 missed or avoided). Fights: 2, of which 1 "
                        "lasted at least 30 s.");
    EXPECT_NE(notes[1].find("Student's t"), std::string::npos) << notes[1];
    EXPECT_EQ(notes[2], "The round rate is measured over the slash rounds alone in each fight of "
                        "at least 30 s, from the first to the last: 21 rounds, so 20 round "
                        "times, in 60 s (the fights last 60 s).");
    EXPECT_NE(notes[3].find("from 19.67 to 20.34"), std::string::npos) << notes[3];
    EXPECT_NE(notes[4].find("a haste of 25.0%: a worn haste of -5.0%"), std::string::npos)
        << notes[4];
    EXPECT_NE(notes[4].find("the model's spell haste of 30.0%"), std::string::npos) << notes[4];
    EXPECT_NE(notes[5].find("the model gives 1073 DPM"), std::string::npos) << notes[5];

    // A model's hit that is not whole reads as the verdict's range gives it;
    // its DPM to the measured DPM's whole number.
    model.largest = 49.4;
    model.dpm = 1121.4;
    const std::vector<FigureRow> fractional =
        comparisonRows(compareSkill(measureSkill(steadyFight()), model));
    EXPECT_EQ(fractional[3].predicted, "10");
    EXPECT_EQ(fractional[5].predicted, "49.40");
    EXPECT_EQ(fractional[5].verdict, "inside the model's range 10 to 49.40");
    EXPECT_EQ(fractional[7].predicted, "1121");
}

// One swing that landed: Wilson's interval, not the whole range.
TEST(CompareSkill, OneSwingsHitRate) {
    SkillSample one;
    one.hits = {{25, 1}};
    const std::vector<FigureRow> rows = comparisonRows(compareSkill(measureSkill(one), {}));
    EXPECT_EQ(rows[2].measured, "100.0%");
    EXPECT_EQ(rows[2].interval, "20.7% - 100.0%");
}

TEST(CompareSkill, TooSmallASample) {
    // Too few landed hits: no verdict by an interval.
    SkillSample few = steadyFight();
    few.hits.resize(29);
    const SkillComparison c = compareSkill(measureSkill(few), modelOfSteadyFight());
    for (const ComparedFigure& f : c.figures) {
        if (f.interval) {
            EXPECT_EQ(f.verdict, Verdict::TooSmall) << f.label;
        }
    }
    EXPECT_FALSE(c.hitRateUsable);
    EXPECT_EQ(comparisonNotes(c)[1],
              "Too small a sample: 29 landed hits; at least 30 are needed for a verdict.");
    EXPECT_NE(comparisonNotes(c)[2].find("a percentile bootstrap"), std::string::npos);
}

// Nothing to measure reads as nothing: no figure, no ratio, no verdict, and
// the reason once in the notes.
TEST(CompareSkill, NothingToMeasure) {
    SkillSample shortFights = steadyFight();
    shortFights.fights = {{29, 30, 28, 800, 10, 29, 20}, {20, 12, 12, 380, 7, 20, 12}};
    const SkillComparison d = compareSkill(measureSkill(shortFights), modelOfSteadyFight());
    for (const std::size_t i : {0u, 1u, 7u}) {
        const ComparedFigure& f = d.figures[i];
        EXPECT_FALSE(f.measured.has_value()) << f.label;
        EXPECT_FALSE(f.interval.has_value()) << f.label;
        EXPECT_FALSE(f.ratio.has_value()) << f.label;
        EXPECT_EQ(f.verdict, Verdict::None) << f.label;
        const FigureRow row = comparisonRows(d)[i];
        EXPECT_EQ(row.measured, nothingShown);
        EXPECT_EQ(row.interval, "");
        EXPECT_EQ(row.ratio, nothingShown);
        EXPECT_EQ(row.verdict, "");
    }
    EXPECT_EQ(d.figures[2].verdict, Verdict::Fits);
    EXPECT_FALSE(d.impliedHaste.has_value());
    EXPECT_FALSE(d.dpmWithMeasuredRates.has_value());
    EXPECT_TRUE(d.hitRateUsable);
    const std::vector<std::string> notes = comparisonNotes(d);
    EXPECT_EQ(notes.back(), "Nothing to measure the round rate, the swings per round and the DPM "
                            "by: no fight lasted 30 s.");
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                            [](const std::string& n) {
                                return n.find("Nothing to measure") != std::string::npos;
                            }),
              1);

    // A skill the log holds nothing of: every figure is nothing.
    SkillSample none;
    none.skill = 4;
    const SkillComparison e = compareSkill(measureSkill(none), modelOfSteadyFight());
    for (const ComparedFigure& f : e.figures) {
        EXPECT_FALSE(f.measured.has_value()) << f.label;
    }
    // Only that is said: no count of nothing.
    EXPECT_EQ(comparisonNotes(e),
              std::vector<std::string>{"The log holds no swing of bash: nothing to measure."});
}

// Hits drawn from a hand's model spread: a triangle from its smallest through
// its most frequent to its largest hit, each draw rounded to the nearest
// whole hit. The generator is the standard's, the uniform draw made here, so
// the sample is the same everywhere.
void drawHits(std::map<std::uint32_t, std::uint64_t>& into, const HandPrediction& hand, int count,
              std::mt19937_64& random) {
    const double a = hand.smallest - 0.5;
    const double b = hand.largest + 0.5;
    const double c = hand.mostFrequent;
    for (int i = 0; i < count; ++i) {
        const double u = static_cast<double>(random() >> 11) * 0x1.0p-53;
        const double x = u < (c - a) / (b - a) ? a + std::sqrt(u * (b - a) * (c - a))
                                               : b - std::sqrt((1.0 - u) * (b - a) * (b - c));
        const double hit = std::clamp(std::round(x), hand.smallest, hand.largest);
        ++into[static_cast<std::uint32_t>(hit)];
    }
}

std::vector<HitTally> tallies(const std::map<std::uint32_t, std::uint64_t>& hits) {
    std::vector<HitTally> out;
    for (const auto& [damage, count] : hits) {
        out.push_back({damage, count});
    }
    return out;
}

double meanOf(const std::map<std::uint32_t, std::uint64_t>& hits) {
    double sum = 0.0;
    double n = 0.0;
    for (const auto& [damage, count] : hits) {
        sum += static_cast<double>(damage) * static_cast<double>(count);
        n += static_cast<double>(count);
    }
    return sum / n;
}

// A Warrior's two swords, 20/30 in the primary hand (hits 12 to 99) and 8/20
// in the off hand (1 to 35): 600 hits drawn from the first's spread and 400
// from the second's, which the separation has to find again.
TEST(SeparateHands, RecoversTheSplitOfHitsFromTwoKnownSpreads) {
    const Weapon sword = anyClassWeapon("Sword", WeaponType::OneHandSlash, 20, 30);
    const Weapon blade = anyClassWeapon("Blade", WeaponType::OneHandSlash, 8, 20);
    const std::vector<SkillPrediction> p =
        predictSkills(HandChoice::holding(sword), HandChoice::holding(blade),
                      characterOf(ClassBit::Warrior, 60, 200), CalcSettings{});
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0].hands.size(), 2u);
    const HandPrediction& primary = p[0].hands[0];
    const HandPrediction& off = p[0].hands[1];
    ASSERT_DOUBLE_EQ(primary.smallest, 12.0);
    ASSERT_DOUBLE_EQ(off.smallest, 1.0);
    ASSERT_NEAR(off.largest, 35.2, 1e-9);

    std::mt19937_64 random(7);
    std::map<std::uint32_t, std::uint64_t> first, second, both;
    drawHits(first, primary, 600, random);
    drawHits(second, off, 400, random);
    both = first;
    for (const auto& [damage, count] : second) {
        both[damage] += count;
    }
    double firstDamage = 0.0, allDamage = 0.0;
    for (const auto& [damage, count] : both) {
        allDamage += static_cast<double>(damage) * static_cast<double>(count);
    }
    firstDamage = meanOf(first) * 600.0;

    const Interval dpmInterval{900.0, 1100.0};
    const HandSeparation h = separateHands(tallies(both), primary, off, 1000.0, dpmInterval);
    EXPECT_TRUE(h.separated);
    EXPECT_EQ(h.onlyFirst + h.onlySecond + h.either + h.beyond, 1000u);
    EXPECT_EQ(h.beyond, 0u);
    EXPECT_GT(h.onlySecond, 0u); // hits of 1 to 11
    EXPECT_TRUE(h.firstWeightInterval.contains(0.6))
        << h.firstWeightInterval.low << " - " << h.firstWeightInterval.high;
    EXPECT_TRUE(h.first.landedInterval.contains(600.0)) << h.first.landed;
    EXPECT_TRUE(h.second.landedInterval.contains(400.0)) << h.second.landed;
    EXPECT_NEAR(h.first.landed + h.second.landed, 1000.0, 1e-6);
    EXPECT_TRUE(h.first.meanInterval.contains(meanOf(first))) << h.first.mean;
    EXPECT_TRUE(h.second.meanInterval.contains(meanOf(second))) << h.second.mean;
    EXPECT_TRUE(h.first.dpmInterval.contains(1000.0 * firstDamage / allDamage)) << h.first.dpm;
    EXPECT_TRUE(h.second.dpmInterval.contains(1000.0 * (1.0 - firstDamage / allDamage)))
        << h.second.dpm;
    EXPECT_NEAR(h.first.dpm + h.second.dpm, 1000.0, 1e-6);
    EXPECT_LT(h.first.landedInterval.high - h.first.landedInterval.low, 400.0);
    // Started from the predicted swings, not from the answer.
    EXPECT_NEAR(h.startWeight,
                primary.swingsPerMinute / (primary.swingsPerMinute + off.swingsPerMinute), 1e-12);

    // The comparison shows each hand's figures after the skill's.
    SkillSample sample;
    sample.hits = tallies(both);
    sample.misses = 500;
    sample.fights = {{600, 1500, 1000, static_cast<std::uint64_t>(allDamage), 401, 600, 2000}};
    const SkillComparison c = compareSkill(measureSkill(sample), p[0]);
    ASSERT_TRUE(c.hands && c.hands->separated);
    ASSERT_EQ(c.figures.size(), 14u);
    const char* labels[] = {
        "primary hand: landed hits", "primary hand: mean hit", "primary hand: damage per minute",
        "off hand: landed hits",     "off hand: mean hit",     "off hand: damage per minute"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(c.figures[8 + i].label, labels[i]);
        EXPECT_TRUE(c.figures[8 + i].measured && c.figures[8 + i].interval) << labels[i];
    }
    EXPECT_DOUBLE_EQ(c.figures[11].predicted, 1000.0 * (1.0 - c.hands->startWeight));
    EXPECT_DOUBLE_EQ(c.figures[9].predicted, primary.mean);
    EXPECT_NE(comparisonNotes(c).back().find("told apart by their hit ranges, the primary hand's "
                                             "12 to 99 and the off hand's 1 to 35"),
              std::string::npos)
        << comparisonNotes(c).back();
}

// Where the ranges are the same, or nearly, the hits cannot tell the hands
// apart: the skill is shown as one, and the notes say how many hits could be
// either hand's.
TEST(SeparateHands, TooMuchOverlapShowsTheSkillAsOne) {
    HandPrediction a;
    a.primary = true;
    a.smallest = 1.0;
    a.mostFrequent = 30.0;
    a.largest = 60.0;
    a.swingsPerMinute = 30.0;
    HandPrediction b = a;
    b.primary = false;
    std::mt19937_64 random(11);
    std::map<std::uint32_t, std::uint64_t> hits;
    drawHits(hits, a, 60, random);
    drawHits(hits, b, 40, random);
    EXPECT_FALSE(separateHands(tallies(hits), a, b, 0.0, {}).separated);
    b.smallest = 2.0;
    const HandSeparation h = separateHands(tallies(hits), a, b, 0.0, {});
    EXPECT_FALSE(h.separated);
    EXPECT_GT(h.eitherShare, 0.9);

    SkillPrediction p;
    p.hands = {a, b};
    p.primaryHand = p.offHand = true;
    SkillSample sample;
    sample.hits = tallies(hits);
    const SkillComparison c = compareSkill(measureSkill(sample), p);
    EXPECT_EQ(c.figures.size(), 8u);
    EXPECT_NE(comparisonNotes(c).back().find(
                  formatText("overlap too much to tell the hands apart: %.1f%% of the landed "
                             "hits could be either hand's",
                             h.eitherShare * 100.0)),
              std::string::npos)
        << comparisonNotes(c).back();
}

TEST(CompareSkills, EveryPredictedSkillAndTheUsableHitRate) {
    SkillPrediction bash = modelOfSteadyFight();
    bash.skill = 4;
    const std::vector<SkillComparison> all =
        compareSkills({steadyFight()}, {modelOfSteadyFight(), bash});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].measure.skill, 4);
    EXPECT_EQ(all[1].measure.landed, 0u);
    EXPECT_FALSE(all[1].figures[2].measured.has_value());
    EXPECT_EQ(hitRateSource(all), &all[0]);
    EXPECT_DOUBLE_EQ(*usableHitRate(all), 40.0 / 44.0);
    EXPECT_FALSE(usableHitRate({all[1]}).has_value());
    EXPECT_DOUBLE_EQ(hitChanceOf(40.0 / 44.0), 0.91);
    EXPECT_DOUBLE_EQ(hitChanceOf(0.614), 0.61);
}

} // namespace
} // namespace hiltmark
