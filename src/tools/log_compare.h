#pragma once

// The model set beside the player's own log. What a split counted of one
// skill (its landed hits, its swings that missed or were avoided, its fights)
// is measured here with a 95 % interval for each figure, the rating engine
// predicts the same figures for the chosen character, weapons and haste, and
// the two are set side by side with their ratio and a verdict. Everything is
// a plain function of plain records, so the window and the command line show
// the same figures.

#include "engine/evaluation.h"
#include "tools/log_split.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hiltmark {

// A two-sided interval; low is never above high.
struct Interval {
    double low = 0.0;
    double high = 0.0;
    bool contains(double value) const { return value >= low && value <= high; }
    bool operator==(const Interval&) const = default;
};

// The normal quantile of a two-sided 95 % interval.
inline constexpr double normal95 = 1.959963984540054;

// Wilson's score interval for a share of successes among trials at 95 %; for
// 0 trials the whole range from 0 to 1.
Interval wilsonInterval(std::uint64_t successes, std::uint64_t trials);

// The 97.5 % quantile of Student's t with the given degrees of freedom (at
// least 1): exact to four decimals up to 30, from the Cornish-Fisher
// expansion beyond.
double studentT975(std::uint64_t degreesOfFreedom);

// The mean of a sample of hits, its standard deviation (n - 1), and a 95 %
// interval for the mean that stays inside the range of the hits: below
// smallestHitSample hits a percentile bootstrap (resampled with a fixed seed,
// so the same hits always give the same interval), from there on Student's t,
// held to the smallest and the largest hit. A sample of one has no spread: its
// interval is the mean alone.
struct MeanEstimate {
    std::uint64_t count = 0;
    double mean = 0.0;
    double standardDeviation = 0.0;
    Interval interval;
    bool bootstrap = false; // the interval is the bootstrap's
};
MeanEstimate meanEstimate(const std::vector<HitTally>& cells);

// Student's t interval for the mean of the hits, as it is, without a bound.
Interval studentMeanInterval(const std::vector<HitTally>& cells);

// The resamples of the bootstrap.
inline constexpr int bootstrapResamples = 4000;

// One fight, as far as one skill swung in it: a run of the character's melee
// lines with no long gap.
struct FightSample {
    std::uint64_t seconds = 0; // the fight's, from its first time stamp to its last
    std::uint64_t swings = 0;  // of the skill: landed, missed and avoided
    std::uint64_t landed = 0;
    std::uint64_t damage = 0;
    // The skill's own rounds: the seconds holding its swing, or for a skill
    // with a timer of its own (bash, kick) its swings.
    std::uint64_t rounds = 0;
    // From the skill's first round to its last.
    std::uint64_t span = 0;
    // The sum over its rounds of the square of the swings each holds.
    std::uint64_t roundSquares = 0;
};

// What a split counted of one skill.
struct SkillSample {
    int skill = 0;              // the splitter's skill index
    std::vector<HitTally> hits; // landed hits, normal and critical together
    std::uint64_t misses = 0;
    std::uint64_t avoided = 0; // parried, riposted, dodged, blocked and the like
    std::vector<FightSample> fights;
};

// The samples of the five skills, in the splitter's skill order, from what a
// split counted: a skill's fights are those it swung in.
std::vector<SkillSample> skillSamples(const LogCounts& counts);

// A fight counts for the round rate when it lasts at least this long.
inline constexpr std::uint64_t defaultLongFightSeconds = 30;
// A sample says nothing with fewer landed hits than this.
inline constexpr std::uint64_t smallestHitSample = 30;

// The figures of one skill as the log shows them.
struct SkillMeasure {
    int skill = 0;
    std::uint64_t landed = 0;
    std::uint64_t swings = 0; // landed + misses + avoided
    std::uint64_t damage = 0;
    std::uint64_t fights = 0;
    std::uint64_t longFights = 0; // lasting at least the long-fight seconds
    std::uint64_t longFightSeconds = 0;
    // The skill's own rounds in the long fights, the seconds they span (each
    // fight from the skill's first round to its last) and the round times
    // between them: n rounds of a fight span n - 1 round times.
    std::uint64_t longFightRounds = 0;
    std::uint64_t roundSeconds = 0;
    std::uint64_t roundGaps = 0;
    std::uint64_t roundSquares = 0;
    std::uint64_t longFightSwings = 0;
    std::uint64_t longFightLanded = 0;
    std::uint64_t longFightDamage = 0;
    // The landed hits, one cell per damage.
    std::vector<HitTally> hits;

    double hitRate = 0.0;
    Interval hitRateInterval;
    // Over the skill's rounds in the long fights; 0 and an empty interval
    // without a round time to measure (hasRoundRate).
    double roundsPerMinute = 0.0;
    Interval roundsInterval;
    // How far the time stamps' one-second resolution can move the round rate:
    // each fight's span may be up to a second longer or shorter than it reads.
    Interval roundsResolution;
    // The mean of the swings each round holds, with Student's t interval.
    double swingsPerRound = 0.0;
    Interval swingsPerRoundInterval;
    std::uint32_t smallest = 0;
    std::uint32_t mostFrequent = 0;
    std::uint64_t mostFrequentCount = 0; // how often it was seen
    std::uint32_t largest = 0;
    MeanEstimate mean;
    // The landed damage of the long fights per round times the round rate.
    double dpm = 0.0;
    Interval dpmInterval;

    bool enoughHits() const { return landed >= smallestHitSample; }
    bool hasLongFight() const { return longFights > 0; }
    bool hasRoundRate() const { return roundSeconds > 0 && roundGaps > 0; }
};

SkillMeasure measureSkill(const SkillSample& sample,
                          std::uint64_t longFightSeconds = defaultLongFightSeconds);

// The skill of the log that a weapon type's hits are written with: slash,
// crush or pierce for the weapon types, bash for a shield bash; -1 for a hand
// to hand or typeless weapon, whose lines the splitter does not read.
int logSkillOfType(WeaponType type);

// What the rating predicts for one hand. Hit values are a landed melee
// hit's: the curve and the damage bonus, without the procs, which the log
// writes on lines of their own.
struct HandPrediction {
    bool primary = false;
    bool bash = false;
    // The rounds a minute in which the hand swings: its hastened rounds, the
    // off hand's only where it dual wields.
    double roundsPerMinute = 0.0;
    double unhastedRounds = 0.0;  // 600 / delay
    double hasteFactor = 1.0;     // 1 + worn haste + spell haste
    double swingsPerMinute = 0.0; // double attack and dual wield included
    double smallest = 0.0;
    double mostFrequent = 0.0;
    double largest = 0.0;
    double mean = 0.0;
    double dpm = 0.0;       // of the landed melee hits
    double ratingDpm = 0.0; // the hand's whole DPM, procs and backstab included
};

// What the rating predicts for one skill of the log, from the hands that use
// it.
struct SkillPrediction {
    int skill = 0;
    bool primaryHand = false; // which hands use the skill
    bool offHand = false;
    bool bash = false; // the off hand's shield bash
    // The hands that use the skill, the primary first.
    std::vector<HandPrediction> hands;
    // The seconds a minute that hold a swing of the skill: one hand's
    // rounds, or for two hands of one skill the seconds in which either
    // swings, their timers running independently.
    double roundsPerMinute = 0.0;
    double unhastedRounds = 0.0; // 600 / delay of the first hand
    double wornHaste = 0.0;
    double spellHasteEffect = 0.0;
    double swingsPerRound = 0.0; // double attack and dual wield
    double hitChance = 0.0;
    double smallest = 0.0;
    double mostFrequent = 0.0;
    double largest = 0.0;
    double mean = 0.0;
    double dpm = 0.0;       // of the landed melee hits
    double ratingDpm = 0.0; // the hands' whole DPM, procs and backstab included
};

// The seconds a minute holding a swing of either of two hands that swing
// first and second rounds a minute on timers of their own: 60 (1 - (1 -
// first / 60) (1 - second / 60)).
double eitherHandRounds(double first, double second);

// One prediction for each skill the rated hands use, in the splitter's skill
// order.
std::vector<SkillPrediction> predictSkills(HandChoice primary, HandChoice offHand,
                                           const CharacterProfile& profile,
                                           const CalcSettings& settings);

enum class Verdict {
    None,     // nothing measured, or nothing to judge by
    TooSmall, // too few landed hits for a verdict
    Fits,     // the prediction lies inside the measured interval
    Above,    // the log shows more than the model predicts
    Below,
    // A figure without an interval, set against the model's range of hits.
    InsideRange,
    AboveRange,
    BelowRange,
    NoRepeat, // no hit was seen twice: there is no most frequent hit
};

// "too small a sample", "fits", "above the model", "below the model"; for the
// figures set against the model's range the text of the figure (see
// ComparedFigure::verdictText); empty for None.
std::string verdictText(Verdict verdict);

// A model's hit as the table, the verdicts and the histogram show it: whole
// where it is whole to the cent, else to two decimals ("12", "96.40").
std::string modelHitText(double value);

// What stands in the table for a figure with nothing to measure.
inline constexpr const char* nothingShown = "\xE2\x80\x94"; // an em dash in UTF-8

struct ComparedFigure {
    std::string label;
    int decimals = 2;   // as the figure is shown
    bool share = false; // shown as a percentage
    // A hit: the model's is shown whole where it is whole, else to two
    // decimals, as the range in the verdict gives it.
    bool hit = false;
    std::optional<double> measured;   // none: nothing to measure
    std::optional<Interval> interval; // none for a figure without one
    double predicted = 0.0;
    std::optional<double> ratio; // measured / predicted; none without either
    Verdict verdict = Verdict::None;
    // As shown: "fits", "inside the model's range 20 to 73", ...
    std::string verdictText;
};

// One hand's part of a skill that both hands use, told apart by the hits.
struct HandShare {
    bool primary = false;
    double landed = 0.0; // the landed hits counted to the hand
    Interval landedInterval;
    double mean = 0.0;
    Interval meanInterval;
    double dpm = 0.0;
    Interval dpmInterval;
};

// Two hands of one skill told apart. A hit only one hand's range (the
// model's smallest to largest hit, to the nearest whole number) holds is that
// hand's; the hits both ranges hold are shared out by a two-part mixture of
// the hands' hit spreads, each a triangle from the model's smallest through
// its most frequent to its largest hit, whose weight is fitted by
// expectation-maximisation starting from the predicted swings. Hits outside
// both ranges (critical hits among them) go to the hands by the fitted
// weight.
struct HandSeparation {
    int firstLow = 0, firstHigh = 0; // the primary hand's range of whole hits
    int secondLow = 0, secondHigh = 0;
    std::uint64_t onlyFirst = 0; // landed hits only the primary hand can make
    std::uint64_t onlySecond = 0;
    std::uint64_t either = 0;
    std::uint64_t beyond = 0;     // hits outside both ranges
    double eitherShare = 0.0;     // of all landed hits
    double startWeight = 0.0;     // the primary hand's share of the predicted swings
    double firstWeight = 0.0;     // its fitted share of the hits
    Interval firstWeightInterval; // from the observed information
    int iterations = 0;
    // Whether the hits tell the hands apart: the fitted share is known to
    // within separationPrecision to either side.
    bool separated = false;
    HandShare first;
    HandShare second;
};

inline constexpr double separationPrecision = 0.2;

// The separation of a skill's landed hits between two hands whose damage per
// minute of the skill is measured as dpm within dpmInterval.
HandSeparation separateHands(const std::vector<HitTally>& hits, const HandPrediction& first,
                             const HandPrediction& second, double dpm, Interval dpmInterval);

struct SkillComparison {
    SkillMeasure measure;
    SkillPrediction prediction;
    // Rounds per minute, swings per round, hit rate, smallest, most frequent,
    // largest and mean hit, DPM; where two hands of the skill are told apart,
    // each hand's landed hits, mean hit and DPM after them.
    std::vector<ComparedFigure> figures;
    // The haste the measured round rate implies: the whole of it, the worn
    // haste with the model's spell haste kept, the spell haste with the
    // model's worn haste kept. Empty without a round rate.
    std::optional<double> impliedHaste;
    std::optional<double> impliedWornHaste;
    std::optional<double> impliedSpellHaste;
    // The model's DPM with the measured round rate, swings per round and hit
    // rate put in: what is left between it and the measured DPM is the spread
    // of the hit. Empty without a round rate.
    std::optional<double> dpmWithMeasuredRates;
    // For two hands of one skill whose ranges differ, with landed hits.
    std::optional<HandSeparation> hands;
    // The sample is large enough to carry its hit rate into the settings.
    bool hitRateUsable = false;
};

SkillComparison compareSkill(const SkillMeasure& measure, const SkillPrediction& prediction);

// The comparisons of every predicted skill, each with what the log counted of
// it (an empty sample where the log holds nothing of it).
std::vector<SkillComparison>
compareSkills(const std::vector<SkillSample>& samples,
              const std::vector<SkillPrediction>& predictions,
              std::uint64_t longFightSeconds = defaultLongFightSeconds);

// The sentence refusing a log that holds no melee line of the character, the
// log named as given; nothing when it holds one.
std::optional<std::string> meleeLineProblem(const LogCounts& counts, const std::string& logName);

// "56 hit lines claimed a damage beyond 4294967295 and were left out."
std::string leftOutSentence(std::uint64_t lines);

// What the log as a whole leaves out or cuts short, as sentences: the hit
// lines left out, the melee lines without a time stamp, and a clock that went
// back (each step back ends a fight).
std::vector<std::string> logNotes(const LogCounts& counts,
                                  std::uint64_t longFightSeconds = defaultLongFightSeconds);

// A comparison's figures as they are shown, one row each: the label, the
// measured figure, its interval ("12.30 - 14.10", empty without one), the
// predicted figure (to the measured figure's decimals; a hit as the verdict's
// range gives it), the ratio and the verdict; nothingShown for a figure or a
// ratio with nothing to measure.
struct FigureRow {
    std::string label;
    std::string measured;
    std::string interval;
    std::string predicted;
    std::string ratio;
    std::string verdict;
};
std::vector<FigureRow> comparisonRows(const SkillComparison& comparison);

// "slash, primary hand", "slash, both hands", "bash, shield bash".
std::string comparisonHeading(const SkillComparison& comparison);

// What the figures rest on and what a player can act on, as sentences: the
// sample, the fights, the time stamps' effect on the round rate, the implied
// haste, the DPM with the measured rates.
std::vector<std::string> comparisonNotes(const SkillComparison& comparison,
                                         std::uint64_t longFightSeconds = defaultLongFightSeconds);

// The hit rate a comparison offers to carry into the settings: the measured
// rate of the usable skill with the most swings; empty when none is usable.
std::optional<double> usableHitRate(const std::vector<SkillComparison>& comparisons);
// The comparison whose hit rate that is, or nullptr.
const SkillComparison* hitRateSource(const std::vector<SkillComparison>& comparisons);

// A measured hit rate as the calculation options' hit chance holds it: in
// whole percent, as its field shows and reads it.
double hitChanceOf(double measuredRate);

} // namespace hiltmark
