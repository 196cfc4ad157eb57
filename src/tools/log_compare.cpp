/*
 * Sets the melee figures counted from a log against those a rating model predicts, and words the
 * outcome for display. The log side runs from per-skill counts through samples to measured rates,
 * means and 95 % intervals; the model side rates the two hands and merges those that share a
 * skill. One comparison joins the two sides for each predicted skill, and the row, heading and
 * note functions only read that finished comparison. Measurement must come first, because its
 * early returns leave unmeasured fields at their defaults and later steps test for that. No state
 * is kept between calls, and the one random generator is seeded afresh each time, so equal input
 * gives equal output.
 */
#include "tools/log_compare.h"

#include "engine/settings.h"
#include "engine/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <unordered_map>

namespace hiltmark {

// Wilson's score interval, which keeps a width even when no trial or every trial succeeds. With
// normal95 at 1.96, 0 successes of 10 give centre and half both about 0.139, so the result is 0 to
// about 0.278, where the plain normal interval would shrink to a point.
Interval wilsonInterval(std::uint64_t successes, std::uint64_t trials) {
    // Without trials nothing is known, so the whole range from 0 to 1 is returned and the division
    // by n is never reached.
    if (trials == 0) {
        return {0.0, 1.0};
    }
    const double n = static_cast<double>(trials);
    // The cap keeps p at 1 or less; a larger p would make p * (1 - p) negative under the square
    // root below.
    const double p = static_cast<double>(std::min(successes, trials)) / n;
    const double z2 = normal95 * normal95;
    const double centre = (p + z2 / (2.0 * n)) / (1.0 + z2 / n);
    const double half =
        normal95 * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / (1.0 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// The factor for a two-sided 95 % interval: read from a table up to 30 degrees of freedom, then
// from a series in 1/v around the normal value. With normal95 at 1.96, 31 degrees give about
// 2.040, which carries on smoothly from the table's last 2.0423.
double studentT975(std::uint64_t degreesOfFreedom) {
    static constexpr std::array<double, 30> table = {
        12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060, 2.2622, 2.2281,
        2.2010,  2.1788, 2.1604, 2.1448, 2.1314, 2.1199, 2.1098, 2.1009, 2.0930, 2.0860,
        2.0796,  2.0739, 2.0687, 2.0639, 2.0595, 2.0555, 2.0518, 2.0484, 2.0452, 2.0423};
    // Zero degrees count as one, the widest factor; otherwise the unsigned index below would wrap
    // around.
    if (degreesOfFreedom == 0) {
        degreesOfFreedom = 1;
    }
    if (degreesOfFreedom <= table.size()) {
        return table[degreesOfFreedom - 1];
    }
    const double z = normal95;
    const double v = static_cast<double>(degreesOfFreedom);
    const double z3 = z * z * z;
    const double z5 = z3 * z * z;
    const double z7 = z5 * z * z;
    return z + (z3 + z) / (4.0 * v) + (5.0 * z5 + 16.0 * z3 + 3.0 * z) / (96.0 * v * v) +
           (3.0 * z7 + 19.0 * z5 + 17.0 * z3 - 15.0 * z) / (384.0 * v * v * v);
}

namespace {

// Count, mean and sample standard deviation of a histogram. All stay 0 for an empty one, and the
// deviation stays 0 for a single hit.
struct Moments {
    std::uint64_t count = 0;
    double mean = 0.0;
    double standardDeviation = 0.0;
};

Moments momentsOf(const std::vector<HitTally>& cells) {
    Moments m;
    double sum = 0.0;
    for (const HitTally& cell : cells) {
        m.count += cell.count;
        // Each cell stands for count hits of the same damage, so sums are weighted by the count
        // and the hits never need to be listed one by one.
        sum += static_cast<double>(cell.damage) * static_cast<double>(cell.count);
    }
    if (m.count == 0) {
        return m;
    }
    const double n = static_cast<double>(m.count);
    m.mean = sum / n;
    // Deviations from the mean, so that large hits lose no precision.
    double squares = 0.0;
    for (const HitTally& cell : cells) {
        const double d = static_cast<double>(cell.damage) - m.mean;
        squares += d * d * static_cast<double>(cell.count);
    }
    // The divisor n - 1 makes this the sample's estimate of the spread; one hit would divide by
    // zero, so it keeps a deviation of 0.
    if (m.count > 1) {
        m.standardDeviation = std::sqrt(squares / (n - 1.0));
    }
    return m;
}

// The quantile q of sorted values, between the two nearest ranks.
double quantileOf(const std::vector<double>& sorted, double q) {
    // The values must be sorted and not empty, since size() - 1 would wrap for none. For 5 values
    // and q = 0.025 the position is 0.1, so the result lies a tenth of the way from the first
    // value to the second.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    // At q = 1 there is no next rank; the last value then stands for both neighbours.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

// The percentile bootstrap of the mean of a small sample. The generator's
// sequence is fixed by the standard and an index is its draw modulo the
// sample's size (a bias below 1e-17 for a sample this small), so every
// platform draws the same resamples.
Interval bootstrapMeanInterval(const std::vector<HitTally>& cells, std::uint64_t count) {
    // The histogram is unrolled into one entry per hit so that a random index picks each hit with
    // equal chance. The caller comes here only below smallestHitSample, which keeps the list
    // short.
    std::vector<double> values;
    values.reserve(count);
    for (const HitTally& cell : cells) {
        values.insert(values.end(), cell.count, static_cast<double>(cell.damage));
    }
    // Seeding inside the call keeps a skill's interval independent of what was measured before it.
    // The draws are positions in values, so the same cells in another order can give a slightly
    // different interval.
    std::mt19937_64 random(20250101u);
    std::vector<double> means(bootstrapResamples);
    // This is the divisor of the modulo below and must not be 0; meanEstimate calls only with two
    // hits or more.
    const std::uint64_t n = values.size();
    for (double& mean : means) {
        double sum = 0.0;
        // One resample draws as many hits as the sample holds, with replacement, so its mean
        // varies as the mean of a fresh sample of that size would.
        for (std::size_t i = 0; i < values.size(); ++i) {
            sum += values[static_cast<std::size_t>(random() % n)];
        }
        mean = sum / static_cast<double>(values.size());
    }
    // quantileOf reads by rank and needs the order.
    std::sort(means.begin(), means.end());
    return {quantileOf(means, 0.025), quantileOf(means, 0.975)};
}

} // namespace

// The mean plus and minus t times the deviation over the root of the count. Hits of 10, 20 and 30
// have mean 20 and deviation 10, so half is 4.3027 * 10 / 1.732, about 24.8, and the interval runs
// from -4.8 to 44.8. It may leave the range of the hits; meanEstimate clips it. Fewer than two
// hits give a point at the mean.
Interval studentMeanInterval(const std::vector<HitTally>& cells) {
    const Moments m = momentsOf(cells);
    if (m.count < 2) {
        return {m.mean, m.mean};
    }
    const double half =
        studentT975(m.count - 1) * m.standardDeviation / std::sqrt(static_cast<double>(m.count));
    return {m.mean - half, m.mean + half};
}

// Picks the interval by the number of hits: a point for fewer than two, the bootstrap below
// smallestHitSample, and Student's t clipped to the observed hits from there on.
MeanEstimate meanEstimate(const std::vector<HitTally>& cells) {
    MeanEstimate out;
    const Moments m = momentsOf(cells);
    out.count = m.count;
    out.mean = m.mean;
    out.standardDeviation = m.standardDeviation;
    out.interval = {m.mean, m.mean};
    if (m.count < 2) {
        return out;
    }
    if (m.count < smallestHitSample) {
        // comparisonNotes reads this flag to say which kind of interval was used.
        out.bootstrap = true;
        out.interval = bootstrapMeanInterval(cells, m.count);
        return out;
    }
    // The mean lies between the smallest and the largest hit, whatever the
    // spread says.
    double smallest = 0.0;
    double largest = 0.0;
    // The first cell with hits sets both ends; comparing with the initial 0.0 instead would pin
    // the smallest hit at 0.
    bool first = true;
    for (const HitTally& cell : cells) {
        // A cell with a count of 0 is no hit and must not widen the range.
        if (cell.count == 0) {
            continue;
        }
        const double d = cell.damage;
        smallest = first ? d : std::min(smallest, d);
        largest = first ? d : std::max(largest, d);
        first = false;
    }
    const Interval t = studentMeanInterval(cells);
    // With hits of 10, 20 and 30 the t interval of -4.8 to 44.8 would be cut to 10 to 30.
    out.interval = {std::max(t.low, smallest), std::min(t.high, largest)};
    return out;
}

namespace {

// The score interval of a Poisson rate: n events over an exposure of t.
Interval poissonRateInterval(double events, double exposure) {
    // No exposure means no rate: the default interval is returned instead of a division by zero.
    if (exposure <= 0.0) {
        return {};
    }
    // The ends are the rates at which the observed count lies exactly normal95 standard deviations
    // from the expected one. For 9 events in 60 s, with 1.96, half is about 6.19 around 10.92, so
    // the rate lies between about 4.7 and 17.1 a minute.
    const double z2 = normal95 * normal95;
    const double half = normal95 * std::sqrt(events + z2 / 4.0);
    return {std::max(0.0, events + z2 / 2.0 - half) / exposure,
            (events + z2 / 2.0 + half) / exposure};
}

} // namespace

// Builds one sample per skill, in skill order, including skills without a swing. Each carries the
// merged hit histogram, the failed swings, and the skill's own part of each fight it was used in.
std::vector<SkillSample> skillSamples(const LogCounts& counts) {
    std::vector<SkillSample> out(splitSkillCount);
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        const auto at = static_cast<std::size_t>(skill);
        const SkillCounts& c = counts.skills[at];
        SkillSample& s = out[at];
        s.skill = skill;
        // Normal and critical hits in one histogram: the model knows no
        // critical hit, so what they add is part of the spread it misses.
        std::unordered_map<std::uint32_t, std::size_t> index;
        // index maps a damage to its place in s.hits. Cells of 12 x 3 and 15 x 1 in the first
        // tally and 12 x 1 in the second become 12 x 4 and 15 x 1. The order of first sight is
        // kept, and measureSkill's choice among equally frequent hits depends on it.
        for (const HitTallies& kind : c.hits) {
            for (const HitTally& cell : kind.cells()) {
                // The size before the push is the index the new cell will get. For a damage
                // already present try_emplace changes nothing and returns the old place.
                const auto [it, inserted] = index.try_emplace(cell.damage, s.hits.size());
                if (inserted) {
                    s.hits.push_back(cell);
                } else {
                    s.hits[it->second].count += cell.count;
                }
            }
        }
        s.misses = c.misses;
        s.avoided = c.avoidances();
        for (const Fight& f : counts.fights) {
            const std::uint64_t swings = f.skillSwings[at];
            // A fight without a swing of this skill is no sample of it, so the number of fights is
            // counted per skill and can be below the log's total.
            if (swings == 0) {
                continue;
            }
            FightSample sample;
            // Clamped before the cast, because a negative length would turn into a huge unsigned
            // one and pass as a long fight.
            sample.seconds = static_cast<std::uint64_t>(std::max<std::int64_t>(0, f.seconds()));
            sample.swings = swings;
            sample.landed = f.skillLanded[at];
            sample.damage = f.skillDamage[at];
            sample.rounds = f.skillRounds[at];
            // The time between the skill's own first and last stamp, which can be much shorter
            // than the fight; the round rate is taken over this, not over seconds.
            sample.span = static_cast<std::uint64_t>(
                std::max<std::int64_t>(0, f.skillLast[at] - f.skillFirst[at]));
            sample.roundSquares = f.skillRoundSquares[at];
            s.fights.push_back(sample);
        }
    }
    return out;
}

// Works in two stages. Hit figures and the hit rate come from the whole sample; rounds, swings per
// round and damage per minute come only from fights of at least longFightSeconds. The early
// returns leave the later fields at their defaults, so callers check hasLongFight or hasRoundRate
// before reading them.
SkillMeasure measureSkill(const SkillSample& sample, std::uint64_t longFightSeconds) {
    SkillMeasure m;
    m.skill = sample.skill;
    double squares = 0.0;
    bool first = true;
    std::uint64_t modeCount = 0;
    for (const HitTally& cell : sample.hits) {
        m.landed += cell.count;
        // Widened to 64 bits before multiplying, since damage times count can exceed 32 bits.
        m.damage += static_cast<std::uint64_t>(cell.damage) * cell.count;
        squares += static_cast<double>(cell.damage) * cell.damage * static_cast<double>(cell.count);
        if (cell.count == 0) {
            continue;
        }
        if (first) {
            m.smallest = m.largest = cell.damage;
            first = false;
        }
        m.smallest = std::min(m.smallest, cell.damage);
        m.largest = std::max(m.largest, cell.damage);
        // Among equal counts the damage seen first, as the statistics files say.
        if (cell.count > modeCount) {
            modeCount = cell.count;
            m.mostFrequent = cell.damage;
        }
    }
    // A count of 1 means that no damage repeated, and compareSkill then shows no most frequent
    // hit.
    m.mostFrequentCount = modeCount;
    m.hits = sample.hits;
    m.mean = meanEstimate(sample.hits);
    // Every swing either lands, misses or is avoided, so the hit rate's denominator is the sum of
    // the three.
    m.swings = m.landed + sample.misses + sample.avoided;
    m.hitRate = m.swings == 0 ? 0.0 : static_cast<double>(m.landed) / m.swings;
    m.hitRateInterval = wilsonInterval(m.landed, m.swings);

    m.fights = sample.fights.size();
    std::uint64_t measuredFights = 0; // long fights holding a round time
    for (const FightSample& fight : sample.fights) {
        // The limit applies to the whole fight's length, not to the skill's span in it. At least
        // one round is required, which also keeps rounds - 1 below from wrapping.
        if (fight.seconds >= longFightSeconds && fight.rounds > 0) {
            ++m.longFights;
            m.longFightSeconds += fight.seconds;
            m.longFightRounds += fight.rounds;
            m.roundSeconds += fight.span;
            // n rounds enclose n - 1 round times. A fight with a single round adds its swings and
            // damage but no gap.
            m.roundGaps += fight.rounds - 1;
            m.roundSquares += fight.roundSquares;
            m.longFightSwings += fight.swings;
            m.longFightLanded += fight.landed;
            m.longFightDamage += fight.damage;
            // Only fights that contribute a gap over a positive span carry a stamp error into the
            // resolution range below.
            measuredFights += fight.rounds > 1 && fight.span > 0 ? 1 : 0;
        }
    }
    if (m.longFights == 0) {
        return m;
    }

    // Each round swings a whole number of times: the mean of those numbers,
    // with Student's t interval from their spread. A round holds a swing.
    const double rounds = static_cast<double>(m.longFightRounds);
    const double swings = static_cast<double>(m.longFightSwings);
    m.swingsPerRound = swings / rounds;
    m.swingsPerRoundInterval = {m.swingsPerRound, m.swingsPerRound};
    // A single round has no spread, so the interval stays a point.
    if (m.longFightRounds > 1) {
        // The variance from running sums: squares less the squared sum over n, divided by n - 1.
        // Rounds of 1, 2, 1 and 2 swings give (10 - 36 / 4) / 3 = 0.33; half is then 3.1824 *
        // sqrt(0.33 / 4), about 0.92, and the interval is 1.0 to 2.42 after the floor of 1. The
        // outer max catches a tiny negative from rounding.
        const double variance = std::max(
            0.0, (static_cast<double>(m.roundSquares) - swings * swings / rounds) / (rounds - 1.0));
        const double half = studentT975(m.longFightRounds - 1) * std::sqrt(variance / rounds);
        m.swingsPerRoundInterval = {std::max(1.0, m.swingsPerRound - half),
                                    m.swingsPerRound + half};
    }

    // Everything below divides by the seconds between rounds; without a round rate the rate and
    // damage fields keep their defaults.
    if (!m.hasRoundRate()) {
        return m;
    }
    // The skill's rounds of a fight run from its first to its last: n rounds
    // span n - 1 round times, whatever else the fight holds before or after.
    const double gaps = static_cast<double>(m.roundGaps);
    const double seconds = static_cast<double>(m.roundSeconds);
    // 11 rounds over 50 s hold 10 gaps, so the rate is 10 * 60 / 50 = 12 a minute; dividing the 11
    // rounds by the 50 s would overstate it as 13.2.
    m.roundsPerMinute = gaps * 60.0 / seconds;
    const Interval perSecond = poissonRateInterval(gaps, seconds);
    m.roundsInterval = {perSecond.low * 60.0, perSecond.high * 60.0};
    const double fights = static_cast<double>(measuredFights);
    // How far whole-second stamps alone can move the rate, with each measured fight's span off by
    // up to a second. One fight with 10 gaps in 50 s gives 600 / 51 = 11.76 to 600 / 49 = 12.24.
    // The max keeps the divisor positive when the spans are as short as the error.
    m.roundsResolution = {gaps * 60.0 / (seconds + fights),
                          gaps * 60.0 / std::max(1.0, seconds - fights)};

    // The damage of a round times the rounds of a minute. The hits come as a
    // Poisson stream of random damage, so the damage's variance is the sum of
    // the hits' squares, here the long fights' share of all of them.
    const double perMinute = m.roundsPerMinute / rounds;
    m.dpm = static_cast<double>(m.longFightDamage) * perMinute;
    // The mean square comes from all hits of the skill, since fights carry no histogram of their
    // own; it is then scaled to the hits that landed in long fights.
    const double meanSquare = m.landed > 0 ? squares / static_cast<double>(m.landed) : 0.0;
    // Ten long-fight hits of 110 each have a root of summed squares of about 348; times 1.96 and
    // 12 / 11 that is about 744, so 1200 a minute gets the interval 456 to 1944.
    const double half =
        normal95 * std::sqrt(meanSquare * static_cast<double>(m.longFightLanded)) * perMinute;
    m.dpmInterval = {std::max(0.0, m.dpm - half), m.dpm + half};
    return m;
}

// Maps a weapon type to the skill index that splitSkillName and LogCounts use. One-handed and
// two-handed weapons of a kind share an index, and no type maps to 3. The result -1 matches no
// skill in predictSkills, so a hand of that type adds nothing to any prediction.
int logSkillOfType(WeaponType type) {
    switch (type) {
    case WeaponType::OneHandSlash:
    case WeaponType::TwoHandSlash:
        return 0;
    case WeaponType::OneHandBlunt:
    case WeaponType::TwoHandBlunt:
        return 1;
    case WeaponType::OneHandPiercing:
    case WeaponType::TwoHandPiercing:
        return 2;
    case WeaponType::Bash:
        return 4;
    case WeaponType::HandToHand:
    case WeaponType::NoType:
        break;
    }
    return -1;
}

// The expected seconds of a minute in which at least one hand swings. Each rate over 60 is taken
// as the chance that a given second holds a swing, and the hands as independent. Rates of 30 and
// 20 give 60 * (1 - 0.5 * 0.667) = 40, not 50, because some swings share a second. A rate above 60
// counts as a swing every second.
double eitherHandRounds(double first, double second) {
    const double a = std::clamp(first / 60.0, 0.0, 1.0);
    const double b = std::clamp(second / 60.0, 0.0, 1.0);
    return 60.0 * (1.0 - (1.0 - a) * (1.0 - b));
}

namespace {

// One hand's prediction together with what is needed only while merging: its skill, with -1 for a
// hand to skip, and its worn and spell haste.
struct HandFigures {
    int skill = -1;
    HandPrediction hand;
    double worn = 0.0;
    double spell = 0.0;
};

// Turns one hand's rating and the terms behind it into figures that can be held against hit lines.
HandFigures handFigures(WeaponType type, const HandRating& rating, const RatingTerms& terms) {
    HandFigures h;
    h.skill = logSkillOfType(type);
    // A hand that never swings writes nothing to the log.
    if (terms.outcome != RatingTerms::Outcome::Rated || terms.hastenedSwings <= 0.0 ||
        terms.swingsPerMinute <= 0.0) {
        h.skill = -1;
        return h;
    }
    HandPrediction& p = h.hand;
    p.roundsPerMinute = terms.swingsPerMinute;
    p.unhastedRounds = terms.unhastedSwings;
    // The ratio of hastened to unhastened swings; compareSkill multiplies it by the measured
    // factor to get the implied haste.
    p.hasteFactor = terms.hastenedSwings / terms.unhastedSwings;
    h.worn = terms.wornHaste;
    h.spell = terms.spellHasteEffect;
    // A double attack adds a swing to the round, not a round of its own: 20 rounds a minute with a
    // chance of 0.3 make 26 swings.
    p.swingsPerMinute =
        terms.swingsPerMinute * (terms.doubleAttack ? 1.0 + terms.doubleAttackChance : 1.0);
    // The procs land on lines of their own; a hit line holds the rest.
    const double procs = terms.procDirect + terms.procOverTime;
    // The same amount comes off all four hit figures, so a range of 10 to 50 with procs of 4
    // becomes 6 to 46. The result may fall below 0; Spread floors it there.
    p.smallest = rating.minHit - procs;
    p.mostFrequent = rating.modeHit - procs;
    p.largest = rating.maxHit - procs;
    p.mean = rating.meanHit - procs;
    // Made up of the curve and bonus terms alone, so that it matches damage summed from hit lines;
    // the rating's own figure is passed on beside it unchanged.
    p.dpm = terms.curveDpm + terms.bonusDpm;
    p.ratingDpm = rating.dpm;
    return h;
}

} // namespace

// Rates the hands, then merges those that share a skill into one prediction. The result is ordered
// by skill and holds only skills some hand uses. A rated primary hand goes first in the list, and
// separateHands and its note rely on that order.
std::vector<SkillPrediction> predictSkills(HandChoice primary, HandChoice offHand,
                                           const CharacterProfile& profile,
                                           const CalcSettings& settings) {
    std::vector<HandFigures> hands;
    if (primary.hasEntry()) {
        RatingTerms terms;
        const HandRating rating = ratePrimaryHand(primary, offHand, profile, settings, &terms);
        const WeaponType type =
            primary.carried() ? primary.carried()->type : bareHandWeapon(profile).type;
        hands.push_back(handFigures(type, rating, terms));
        hands.back().hand.primary = true;
    }
    // The off hand is rated even when the primary hand has no entry; off.rated decides whether it
    // counts.
    RatingTerms offTerms;
    const OffHandRating off = rateOffHand(primary, offHand, profile, settings, &offTerms);
    if (off.rated) {
        // Bash is tested first: the off hand then trains the bash skill whatever type the carried
        // item has.
        const WeaponType type = off.bash            ? WeaponType::Bash
                                : offHand.carried() ? offHand.carried()->type
                                                    : bareHandWeapon(profile).type;
        hands.push_back(handFigures(type, off.rating, offTerms));
        hands.back().hand.bash = off.bash;
    }

    std::vector<SkillPrediction> out;
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        SkillPrediction p;
        p.skill = skill;
        p.hitChance = settings.hitChance;
        double swings = 0.0;
        double weightedMean = 0.0;
        // Starts below any real rate, so the first hand always sets the most frequent hit and a
        // second replaces it only with more swings.
        double mostSwings = -1.0;
        for (const HandFigures& figures : hands) {
            if (figures.skill != skill) {
                continue;
            }
            const HandPrediction& h = figures.hand;
            // The first hand seeds the range, since taking the minimum against a default value
            // could leave a smallest hit that neither hand has. The haste figures and the
            // unhastened rate also come from this hand alone.
            if (p.hands.empty()) {
                p.roundsPerMinute = h.roundsPerMinute;
                p.unhastedRounds = h.unhastedRounds;
                p.wornHaste = figures.worn;
                p.spellHasteEffect = figures.spell;
                p.smallest = h.smallest;
                p.largest = h.largest;
            } else {
                // Rounds of two hands are not summed: a second in which both swing is one round in
                // the log.
                p.roundsPerMinute = eitherHandRounds(p.roundsPerMinute, h.roundsPerMinute);
            }
            p.hands.push_back(h);
            (h.primary ? p.primaryHand : p.offHand) = true;
            p.bash = p.bash || h.bash;
            p.smallest = std::min(p.smallest, h.smallest);
            p.largest = std::max(p.largest, h.largest);
            if (h.swingsPerMinute > mostSwings) {
                mostSwings = h.swingsPerMinute;
                p.mostFrequent = h.mostFrequent;
            }
            swings += h.swingsPerMinute;
            // Means are weighted by swings: 40 at 30 swings and 20 at 10 swings average to 35.
            weightedMean += h.mean * h.swingsPerMinute;
            p.dpm += h.dpm;
            p.ratingDpm += h.ratingDpm;
        }
        if (p.hands.empty()) {
            continue;
        }
        // With hands at 30 and 20 swings a minute and no double attack the combined rate is 40
        // rounds, so 50 / 40 = 1.25 swings per round.
        p.swingsPerRound = swings / p.roundsPerMinute;
        p.mean = swings > 0.0 ? weightedMean / swings : 0.0;
        out.push_back(p);
    }
    return out;
}

// The texts of the three range verdicts are left open at the end, because byRange appends the
// bounds. None gives an empty text.
std::string verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::None:
        break;
    case Verdict::TooSmall:
        return "too small a sample";
    case Verdict::Fits:
        return "fits";
    case Verdict::Above:
        return "above the model";
    case Verdict::Below:
        return "below the model";
    case Verdict::InsideRange:
        return "inside the model's range";
    case Verdict::AboveRange:
        return "above the model's largest";
    case Verdict::BelowRange:
        return "below the model's smallest";
    case Verdict::NoRepeat:
        return "no hit seen twice";
    }
    return {};
}

// Shows 12.004 as 12 and 12.4 as 12.40. Adding 0.0 turns a negative zero, as from rounding -0.001,
// into a plain 0 so that no minus sign is printed.
std::string modelHitText(double value) {
    const double whole = std::round(value);
    return std::abs(value - whole) < 0.005 ? formatText("%.0f", whole + 0.0)
                                           : formatText("%.2f", value);
}

namespace {

ComparedFigure figure(std::string label, int decimals, std::optional<double> measured,
                      std::optional<Interval> interval, double predicted) {
    ComparedFigure f;
    f.label = std::move(label);
    f.decimals = decimals;
    f.measured = measured;
    // An interval never appears without its measurement, whatever the caller passes in.
    f.interval = measured ? interval : std::nullopt;
    f.predicted = predicted;
    // The ratio stays unset for a prediction of 0, where it would have no meaning.
    if (measured && predicted != 0.0) {
        f.ratio = *measured / predicted;
    }
    return f;
}

// A verdict by the measured interval: only with enough hits to judge by.
ComparedFigure byInterval(std::string label, int decimals, std::optional<double> measured,
                          Interval interval, double predicted, bool enough) {
    ComparedFigure f = figure(std::move(label), decimals, measured, interval, predicted);
    if (f.measured) {
        // The order of the tests matters: a small sample is called so even if its interval holds
        // the prediction. With enough hits, a measured 12 with interval 10 to 14 fits a prediction
        // of 13 and lies below one of 15.
        f.verdict = !enough                        ? Verdict::TooSmall
                    : interval.contains(predicted) ? Verdict::Fits
                    : *f.measured > predicted      ? Verdict::Above
                                                   : Verdict::Below;
        f.verdictText = verdictText(f.verdict);
    }
    return f;
}

// A hit without an interval is set against the model's range of hits.
ComparedFigure byRange(std::string label, std::optional<double> measured, double predicted,
                       double smallest, double largest) {
    ComparedFigure f = figure(std::move(label), 0, measured, std::nullopt, predicted);
    // comparisonRows reads this flag and then prints the prediction through modelHitText.
    f.hit = true;
    if (!f.measured) {
        return f;
    }
    const double v = *f.measured;
    // The model's bounds are differences of floating point numbers, so a hit of 12 must not count
    // as below a bound of 12.0000000001.
    const double tolerance = 1e-9;
    if (v < smallest - tolerance) {
        f.verdict = Verdict::BelowRange;
        f.verdictText = verdictText(f.verdict) + " " + modelHitText(smallest);
    } else if (v > largest + tolerance) {
        f.verdict = Verdict::AboveRange;
        f.verdictText = verdictText(f.verdict) + " " + modelHitText(largest);
    } else {
        f.verdict = Verdict::InsideRange;
        f.verdictText =
            verdictText(f.verdict) + " " + modelHitText(smallest) + " to " + modelHitText(largest);
    }
    return f;
}

// A hand's spread of whole hits: a triangle from its smallest through its
// most frequent to its largest hit, each rounded to the nearest whole number.
struct Spread {
    // The constructor keeps 0 <= low <= mode <= high, and total is at least 1, so at() never
    // divides by zero.
    int low = 0;
    int mode = 0;
    int high = 0;
    double total = 0.0;

    explicit Spread(const HandPrediction& hand) {
        // The order counts: high is held at or above low, and mode is then clamped between the
        // two.
        low = static_cast<int>(std::max(0.0, std::round(hand.smallest)));
        high = std::max(low, static_cast<int>(std::round(hand.largest)));
        mode = std::clamp(static_cast<int>(std::round(hand.mostFrequent)), low, high);
        for (int d = low; d <= high; ++d) {
            total += height(d);
        }
    }
    // An unscaled weight, rising by 1 per point up to the mode and falling evenly after it. For
    // low 2, mode 4 and high 6 the heights are 1, 2, 3, 2, 1 with a total of 9. Both ends stay
    // above 0, because 0 is what marks a hit this hand cannot make.
    double height(int d) const {
        if (d < low || d > high) {
            return 0.0;
        }
        if (d <= mode) {
            return d - low + 1;
        }
        return static_cast<double>(mode - low + 1) * (high - d + 1) / (high - mode + 1);
    }
    double at(std::uint32_t damage) const {
        // Compared as unsigned before the cast, since a damage beyond int's range would not
        // survive the conversion.
        return damage > static_cast<std::uint32_t>(high) ? 0.0
                                                         : height(static_cast<int>(damage)) / total;
    }
};

// The first hand's share of a hit of the given spreads' likelihoods, at the
// first hand's weight w: certain for a hit only one hand can make, w for one
// neither can.
double firstShare(double first, double second, double w) {
    // Bayes' rule for one hit: with w = 0.5 and likelihoods of 0.1 and 0.3 the first hand gets
    // 0.25 of it.
    if (first > 0.0 && second > 0.0) {
        return w * first / (w * first + (1.0 - w) * second);
    }
    return first > 0.0 ? 1.0 : second > 0.0 ? 0.0 : w;
}

// A hand's share of the hits, as fractions rather than whole numbers, with the sums from which
// mean and variance follow.
struct HandSums {
    double landed = 0.0;
    double damage = 0.0;
    double squares = 0.0;
};

} // namespace

// Splits one skill's hits between two hands by fitting the first hand's weight in a mixture of two
// fixed spreads. The weight's standard error then feeds the interval of each hand's landed hits,
// mean and damage per minute. A dpm of 0 means that no rate was measured and leaves the hands' dpm
// unset.
HandSeparation separateHands(const std::vector<HitTally>& hits, const HandPrediction& first,
                             const HandPrediction& second, double dpm, Interval dpmInterval) {
    HandSeparation out;
    const Spread a(first);
    const Spread b(second);
    out.firstLow = a.low;
    out.firstHigh = a.high;
    out.secondLow = b.low;
    out.secondHigh = b.high;
    // The two likelihoods depend only on the damage, so they are worked out once and reused in
    // every iteration.
    struct Cell {
        double damage, count, first, second;
    };
    std::vector<Cell> cells;
    double total = 0.0;
    double inside = 0.0;
    for (const HitTally& hit : hits) {
        if (hit.count == 0) {
            continue;
        }
        const Cell c{static_cast<double>(hit.damage), static_cast<double>(hit.count),
                     a.at(hit.damage), b.at(hit.damage)};
        cells.push_back(c);
        total += c.count;
        // The four groups do not overlap and together hold every hit. onlyFirst and onlySecond
        // later bound the landed intervals.
        if (c.first > 0.0 && c.second > 0.0) {
            out.either += hit.count;
        } else if (c.first > 0.0) {
            out.onlyFirst += hit.count;
        } else if (c.second > 0.0) {
            out.onlySecond += hit.count;
        } else {
            out.beyond += hit.count;
        }
        // Only hits that at least one hand can make inform the weight; one outside both ranges
        // would merely hand the current weight back.
        inside += c.first > 0.0 || c.second > 0.0 ? c.count : 0.0;
    }
    // Without hits there is nothing to divide by; the ranges filled in above are still returned.
    if (total == 0.0) {
        return out;
    }
    out.eitherShare = static_cast<double>(out.either) / total;
    const double swings = first.swingsPerMinute + second.swingsPerMinute;
    // The share the predicted swings suggest: 30 and 10 swings a minute give 0.75. compareSkill
    // also uses it as the model's expected split of the landed hits.
    out.startWeight = swings > 0.0 ? first.swingsPerMinute / swings : 0.5;

    // Expectation-maximisation of the mixture's weight; the spreads are the
    // model's and stay as they are. The log-likelihood is concave in the
    // weight, so the fixed point is its maximum.
    double w = std::clamp(out.startWeight, 0.01, 0.99);
    if (inside > 0.0) {
        // The cap bounds slow convergence when the spreads are much alike; if it is reached, the
        // last weight is used and iterations ends at 20001.
        for (out.iterations = 1; out.iterations <= 20000; ++out.iterations) {
            double sum = 0.0;
            for (const Cell& c : cells) {
                if (c.first > 0.0 || c.second > 0.0) {
                    sum += c.count * firstShare(c.first, c.second, w);
                }
            }
            // The new weight is the mean share of the hits. With 10 hits only the first hand can
            // make, 10 only the second and 20 equally likely from both, 0.75 goes to (10 + 15) /
            // 40 = 0.625, then 0.5625, and settles at 0.5.
            const double next = sum / inside;
            // Tested before w is overwritten, or the difference would be 0 at once.
            const bool settled = std::abs(next - w) < 1e-10;
            w = next;
            if (settled) {
                break;
            }
        }
    }
    out.firstWeight = w;
    // The observed information of the weight gives its standard error.
    double information = 0.0;
    for (const Cell& c : cells) {
        // Hits outside both ranges have a mixed likelihood of 0 and are skipped. Hits on which the
        // spreads agree add nothing, because they cannot tell the hands apart.
        const double mixed = w * c.first + (1.0 - w) * c.second;
        if (mixed > 0.0) {
            const double d = c.first - c.second;
            information += c.count * d * d / (mixed * mixed);
        }
    }
    // Without information the error is set to 1, which opens the interval to the whole of 0 to 1.
    const double error = information > 0.0 ? 1.0 / std::sqrt(information) : 1.0;
    out.firstWeightInterval = {std::max(0.0, w - normal95 * error),
                               std::min(1.0, w + normal95 * error)};
    // Hands with the same whole-number range are never called separated, even when their modes
    // differ. Otherwise the half width of the weight's interval must be within
    // separationPrecision.
    const bool rangesDiffer = a.low != b.low || a.high != b.high;
    out.separated = rangesDiffer && information > 0.0 && normal95 * error <= separationPrecision;

    // Shares every hit out at a given weight. The two landed sums add up to the total, including
    // hits beyond both ranges, which are split by the weight itself.
    auto sums = [&cells](double weight) {
        std::array<HandSums, 2> s{};
        for (const Cell& c : cells) {
            const double share = firstShare(c.first, c.second, weight);
            for (int hand = 0; hand < 2; ++hand) {
                const double n = c.count * (hand == 0 ? share : 1.0 - share);
                s[hand].landed += n;
                s[hand].damage += n * c.damage;
                s[hand].squares += n * c.damage * c.damage;
            }
        }
        return s;
    };
    const std::array<HandSums, 2> at = sums(w);
    // The change of a hand's figures with the weight, for the part of their
    // error that the weight's error brings.
    const double step = 1e-5;
    // Near 0 or 1 the step is cut off, so the slopes below divide by the actual distance between
    // the two weights.
    const double above = std::min(1.0, w + step);
    const double below = std::max(0.0, w - step);
    const std::array<HandSums, 2> up = sums(above);
    const std::array<HandSums, 2> down = sums(below);
    const double span = above - below;
    const double allDamage = at[0].damage + at[1].damage;
    // Turns the interval's width back into a standard error, so that it can be combined with the
    // weight's.
    const double dpmError = (dpmInterval.high - dpmInterval.low) / (2.0 * normal95);

    for (int hand = 0; hand < 2; ++hand) {
        HandShare& share = hand == 0 ? out.first : out.second;
        const HandSums& s = at[hand];
        share.primary = (hand == 0 ? first : second).primary;
        share.landed = s.landed;
        // The first hand's landed hits grow with its weight, the second's fall.
        // The hand's hits are its weight's share of all of them, and no fewer
        // than the hits only it can make.
        const std::uint64_t only = hand == 0 ? out.onlyFirst : out.onlySecond;
        // The hits only the other hand can make cap this one. Of 100 hits with 20 only the first
        // can make and 30 only the second, the first hand's interval stays within 20 to 70.
        const std::uint64_t other = hand == 0 ? out.onlySecond : out.onlyFirst;
        // The second hand's weight is 1 less the first's, so the ends swap: 0.6 to 0.7 for the
        // first is 0.3 to 0.4 for the second.
        const Interval weight = hand == 0 ? out.firstWeightInterval
                                          : Interval{1.0 - out.firstWeightInterval.high,
                                                     1.0 - out.firstWeightInterval.low};
        share.landedInterval = {
            std::clamp(weight.low * total, static_cast<double>(only), total - other),
            std::clamp(weight.high * total, static_cast<double>(only), total - other)};
        // A hand left without hits keeps its landed interval but gets no mean and no dpm, since
        // both divide by its hits or damage.
        if (s.landed <= 0.0) {
            continue;
        }
        share.mean = s.damage / s.landed;
        // The mean square less the squared mean; rounding can push it just below 0 when all hits
        // are equal.
        const double variance = std::max(0.0, s.squares / s.landed - share.mean * share.mean);
        auto meanAt = [hand](const std::array<HandSums, 2>& x) {
            return x[hand].landed > 0.0 ? x[hand].damage / x[hand].landed : 0.0;
        };
        // How much the hand's mean shifts per unit of weight. Times the weight's error, it is
        // added in squares to the ordinary sampling error of the mean.
        const double slope = span > 0.0 ? (meanAt(up) - meanAt(down)) / span : 0.0;
        const double meanError = std::sqrt(variance / s.landed + slope * slope * error * error);
        // The hits are fractional here: 17.6 rounds to 18 and gives 17 degrees. A hand with hardly
        // any hits gets 1 degree, and so a very wide interval.
        const auto degrees = static_cast<std::uint64_t>(std::max(1.0, std::round(s.landed) - 1.0));
        const double half = studentT975(degrees) * meanError;
        share.meanInterval = {std::max(0.0, share.mean - half), share.mean + half};

        if (dpm > 0.0 && allDamage > 0.0) {
            // The dpm is split by damage, not by hits. The two shares sum to 1, so the hands'
            // figures add up to the skill's.
            const double q = s.damage / allDamage;
            auto shareAt = [hand](const std::array<HandSums, 2>& x) {
                const double all = x[0].damage + x[1].damage;
                return all > 0.0 ? x[hand].damage / all : 0.0;
            };
            const double qSlope = span > 0.0 ? (shareAt(up) - shareAt(down)) / span : 0.0;
            share.dpm = q * dpm;
            // Two sources of error are added in squares: that of the skill's dpm, scaled by the
            // share, and that of the share, scaled by the dpm.
            const double dpmHalf =
                normal95 * std::sqrt(q * q * dpmError * dpmError +
                                     dpm * dpm * qSlope * qSlope * error * error);
            share.dpmInterval = {std::max(0.0, share.dpm - dpmHalf), share.dpm + dpmHalf};
        }
    }
    return out;
}

namespace {

// The implied factor of both hands' round rates: the number the predicted
// rates are multiplied by to give the measured seconds holding a swing.
double roundFactor(const SkillPrediction& p, double measured) {
    // With one hand the rate grows in proportion to the factor, so a plain ratio is enough.
    if (p.hands.size() < 2) {
        return p.roundsPerMinute > 0.0 ? measured / p.roundsPerMinute : 0.0;
    }
    const double r1 = p.hands[0].roundsPerMinute;
    const double r2 = p.hands[1].roundsPerMinute;
    double low = 0.0;
    double high = 1000.0;
    // With two hands the combined rate is not proportional, so the factor is found by halving.
    // This works because eitherHandRounds never falls as the factor grows; 200 halvings go past a
    // double's precision. For rates of 30 and 20 and a measured 40 the answer is 1.
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2.0;
        (eitherHandRounds(mid * r1, mid * r2) < measured ? low : high) = mid;
    }
    return (low + high) / 2.0;
}

std::string handName(bool primary) {
    return primary ? "primary hand" : "off hand";
}

// Adds three figures for one hand. predictedLanded is the skill's measured hit total times the
// model's swing share, so the verdict judges the split between the hands and not the length of the
// log.
void addHandFigures(SkillComparison& c, const HandShare& hand, const HandPrediction& model,
                    double predictedLanded, bool enough, bool rate) {
    const std::string name = handName(hand.primary);
    c.figures.push_back(byInterval(name + ": landed hits", 1, hand.landed, hand.landedInterval,
                                   predictedLanded, enough));
    c.figures.push_back(byInterval(
        name + ": mean hit", 2, hand.landed > 0.0 ? std::optional<double>(hand.mean) : std::nullopt,
        hand.meanInterval, model.mean, enough));
    c.figures.push_back(byInterval(name + ": damage per minute", 0,
                                   rate ? std::optional<double>(hand.dpm) : std::nullopt,
                                   hand.dpmInterval, model.dpm, enough));
}

} // namespace

// Builds the figures in the order in which comparisonRows shows them. Whether there is a
// measurement decides if a figure has a value; enoughHits decides only whether it gets a real
// verdict or "too small a sample".
SkillComparison compareSkill(const SkillMeasure& m, const SkillPrediction& p) {
    SkillComparison c;
    c.measure = m;
    c.prediction = p;
    const bool hits = m.enoughHits();
    const bool rate = m.hasRoundRate();
    const bool landed = m.landed > 0;
    // Turns a default 0 that was never measured into an absent value, so that it is not shown or
    // judged as a real 0.
    auto when = [](bool measured, double value) {
        return measured ? std::optional<double>(value) : std::nullopt;
    };
    c.figures.push_back(byInterval("rounds per minute", 2, when(rate, m.roundsPerMinute),
                                   m.roundsInterval, p.roundsPerMinute, hits));
    c.figures.push_back(byInterval("swings per round", 2,
                                   when(m.longFightRounds > 0, m.swingsPerRound),
                                   m.swingsPerRoundInterval, p.swingsPerRound, hits));
    c.figures.push_back(byInterval("hit rate", 1, when(m.swings > 0, m.hitRate), m.hitRateInterval,
                                   p.hitChance, hits));
    // This marks the hit rate just added, so it must directly follow that push.
    c.figures.back().share = true;
    c.figures.push_back(
        byRange("smallest hit", when(landed, m.smallest), p.smallest, p.smallest, p.largest));
    // If every damage occurred once, the most frequent hit would merely be the first one seen, so
    // it is left out with its own verdict. Without any landed hit the other branch yields an
    // unmeasured figure.
    if (landed && m.mostFrequentCount < 2) {
        ComparedFigure none =
            figure("most frequent hit", 0, std::nullopt, std::nullopt, p.mostFrequent);
        none.hit = true;
        none.verdict = Verdict::NoRepeat;
        none.verdictText = verdictText(none.verdict);
        c.figures.push_back(none);
    } else {
        c.figures.push_back(byRange("most frequent hit", when(landed, m.mostFrequent),
                                    p.mostFrequent, p.smallest, p.largest));
    }
    c.figures.push_back(
        byRange("largest hit", when(landed, m.largest), p.largest, p.smallest, p.largest));
    c.figures.push_back(
        byInterval("mean hit", 2, when(landed, m.mean.mean), m.mean.interval, p.mean, hits));
    c.figures.push_back(
        byInterval("damage per minute", 0, when(rate, m.dpm), m.dpmInterval, p.dpm, hits));

    if (p.hands.size() == 2 && landed) {
        // The result is kept even when the hands cannot be separated, because comparisonNotes then
        // explains why the skill is shown as one.
        c.hands = separateHands(m.hits, p.hands[0], p.hands[1], rate ? m.dpm : 0.0, m.dpmInterval);
        if (c.hands->separated) {
            const double total = static_cast<double>(m.landed);
            addHandFigures(c, c.hands->first, p.hands[0], total * c.hands->startWeight, hits, rate);
            addHandFigures(c, c.hands->second, p.hands[1], total * (1.0 - c.hands->startWeight),
                           hits, rate);
        }
    }

    // The factor between measured and predicted rounds scales the model's own haste. A haste
    // factor of 1.4 and rounds 1.1 times the prediction imply 1.54, so 54 % in all; with a spell
    // haste of 10 % that leaves a worn haste of 44 %. Both hands are scaled by the same factor,
    // and the first hand's haste stands for the pair.
    if (rate && p.unhastedRounds > 0.0) {
        const double hastened =
            p.hands.empty() ? p.roundsPerMinute / p.unhastedRounds : p.hands[0].hasteFactor;
        const double total = roundFactor(p, m.roundsPerMinute) * hastened - 1.0;
        c.impliedHaste = total;
        c.impliedWornHaste = total - p.spellHasteEffect;
        c.impliedSpellHaste = total - p.wornHaste;
        // Only the mean hit is the model's: 50 a hit at a hit rate of 0.8, 12 rounds a minute and
        // 1.5 swings a round give 720.
        c.dpmWithMeasuredRates = p.mean * m.hitRate * m.roundsPerMinute * m.swingsPerRound;
    }
    c.hitRateUsable = hits;
    return c;
}

// The result follows the predictions in number and order; a sample of a skill without a prediction
// is not reported.
std::vector<SkillComparison> compareSkills(const std::vector<SkillSample>& samples,
                                           const std::vector<SkillPrediction>& predictions,
                                           std::uint64_t longFightSeconds) {
    std::vector<SkillComparison> out;
    for (const SkillPrediction& p : predictions) {
        // Stands in for a skill without a sample, so that it still gets a comparison, with zero
        // swings. It lives until the end of this pass, which is as long as the pointer to it is
        // used.
        SkillSample empty;
        empty.skill = p.skill;
        const SkillSample* sample = &empty;
        for (const SkillSample& s : samples) {
            if (s.skill == p.skill) {
                sample = &s;
            }
        }
        out.push_back(compareSkill(measureSkill(*sample, longFightSeconds), p));
    }
    return out;
}

// Returns nothing as soon as one skill has a swing, even a missed one; otherwise the sentence to
// show in place of a comparison.
std::optional<std::string> meleeLineProblem(const LogCounts& counts, const std::string& logName) {
    for (const SkillCounts& skill : counts.skills) {
        if (skill.swings() > 0) {
            return std::nullopt;
        }
    }
    std::string text = logName + " holds no melee line of the character: no hit, miss or avoided "
                                 "swing of \"You slash\", \"You crush\", \"You pierce\", \"You "
                                 "kick\" or \"You bash\".";
    if (counts.leftOut > 0) {
        text += " " + leftOutSentence(counts.leftOut);
    }
    return text;
}

std::string leftOutSentence(std::uint64_t lines) {
    return formatText("%llu hit lines claimed a damage beyond 4294967295 and were left out.",
                      static_cast<unsigned long long>(lines));
}

// Notes on the log as a whole, not on one skill; an ordinary log gives an empty list.
std::vector<std::string> logNotes(const LogCounts& counts, std::uint64_t longFightSeconds) {
    std::vector<std::string> notes;
    if (counts.leftOut > 0) {
        notes.push_back(leftOutSentence(counts.leftOut));
    }
    if (counts.undated > 0) {
        notes.push_back(formatText("%llu melee lines without a time stamp are counted, but in no "
                                   "fight.",
                                   static_cast<unsigned long long>(counts.undated)));
    }
    if (counts.clockSteppedBack > 0) {
        // Stays 0 when the log has no dated fight.
        std::int64_t longest = 0;
        for (const Fight& f : counts.fights) {
            longest = std::max(longest, f.seconds());
        }
        std::string text = formatText(
            "The log's clock went back %llu times: a melee line stamped earlier than the one "
            "before it ends a fight, so the fights are cut at each step back and the longest "
            "lasts %lld s",
            static_cast<unsigned long long>(counts.clockSteppedBack),
            static_cast<long long>(longest));
        // Compared as signed numbers, since a fight's length is signed and a mixed comparison
        // would read a negative as huge.
        if (longest < static_cast<std::int64_t>(longFightSeconds)) {
            text += formatText(", too short for the rates of time (%llu s)",
                               static_cast<unsigned long long>(longFightSeconds));
        }
        notes.push_back(text + ".");
    }
    return notes;
}

namespace {

// A share is held as a fraction and shown times 100: 0.8512 with one decimal prints as 85.1%.
std::string figureText(double value, int decimals, bool share) {
    return share ? formatText("%.*f%%", decimals, value * 100.0)
                 : formatText("%.*f", decimals, value);
}

std::string percent(double share) {
    return formatText("%.1f%%", share * 100.0);
}

} // namespace

// One row per figure in the same order. A missing measurement or ratio shows nothingShown, while a
// missing interval or verdict leaves its cell empty.
std::vector<FigureRow> comparisonRows(const SkillComparison& c) {
    std::vector<FigureRow> rows;
    for (const ComparedFigure& f : c.figures) {
        FigureRow row;
        row.label = f.label;
        row.measured = f.measured ? figureText(*f.measured, f.decimals, f.share) : nothingShown;
        if (f.interval) {
            row.interval = figureText(f.interval->low, f.decimals, f.share) + " - " +
                           figureText(f.interval->high, f.decimals, f.share);
        }
        row.predicted =
            f.hit ? modelHitText(f.predicted) : figureText(f.predicted, f.decimals, f.share);
        row.ratio = f.ratio ? formatText("%.2f", *f.ratio) : std::string(nothingShown);
        row.verdict = f.verdictText;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string comparisonHeading(const SkillComparison& c) {
    const SkillPrediction& p = c.prediction;
    // Bash comes first because it is always the off hand's and would otherwise be named by hand.
    const char* hands = p.bash                       ? "shield bash"
                        : p.primaryHand && p.offHand ? "both hands"
                        : p.primaryHand              ? "primary hand"
                                                     : "off hand";
    return std::string(splitSkillName(p.skill)) + ", " + hands;
}

namespace {

// The wording calls the first hand the primary one, which holds because predictSkills puts a rated
// primary hand at the front.
std::string handsNote(const HandSeparation& h) {
    const std::string ranges = formatText("the primary hand's %d to %d and the off hand's %d to %d",
                                          h.firstLow, h.firstHigh, h.secondLow, h.secondHigh);
    if (!h.separated) {
        return "The two hands' hit ranges, " + ranges + ", overlap too much to tell the hands " +
               "apart: " + percent(h.eitherShare) + " of the landed hits could be either " +
               "hand's, and the primary hand's share of them is only known to lie between " +
               percent(h.firstWeightInterval.low) + " and " + percent(h.firstWeightInterval.high) +
               "; the skill is shown as one.";
    }
    // The strings behind the c_str() calls are temporaries that live until this whole call ends,
    // so they must stay inside it.
    std::string text = formatText(
        "The two hands are told apart by their hit ranges, %s: %llu landed hits only the primary "
        "hand can make, %llu only the off hand and %llu either, shared out by a two-part "
        "mixture of the hands' hit spreads (each a triangle from the model's smallest through "
        "its most frequent to its largest hit) fitted by expectation-maximisation from the "
        "predicted swings' weight of %s: the primary hand's share of the hits is %s (95 %% "
        "interval %s to %s).",
        ranges.c_str(), static_cast<unsigned long long>(h.onlyFirst),
        static_cast<unsigned long long>(h.onlySecond), static_cast<unsigned long long>(h.either),
        percent(h.startWeight).c_str(), percent(h.firstWeight).c_str(),
        percent(h.firstWeightInterval.low).c_str(), percent(h.firstWeightInterval.high).c_str());
    if (h.beyond > 0) {
        text += formatText(" %llu hits lie outside both ranges and go to the hands by that share.",
                           static_cast<unsigned long long>(h.beyond));
    }
    return text;
}

} // namespace

// Explains one comparison in sentences. longFightSeconds must be the limit measureSkill was given,
// or the notes would quote another limit than the one the counts were made with.
std::vector<std::string> comparisonNotes(const SkillComparison& c, std::uint64_t longFightSeconds) {
    const SkillMeasure& m = c.measure;
    const std::string skill(splitSkillName(m.skill));
    const unsigned long long longFight = longFightSeconds;
    // A skill the log holds nothing of has no sample to describe.
    if (m.swings == 0) {
        return {"The log holds no swing of " + skill + ": nothing to measure."};
    }
    std::vector<std::string> notes;
    notes.push_back(formatText(
        "%llu landed hits of %llu swings (%llu missed or avoided). Fights: %llu, of which %llu "
        "lasted at least %llu s.",
        static_cast<unsigned long long>(m.landed), static_cast<unsigned long long>(m.swings),
        static_cast<unsigned long long>(m.swings - m.landed),
        static_cast<unsigned long long>(m.fights), static_cast<unsigned long long>(m.longFights),
        longFight));
    if (!m.enoughHits()) {
        notes.push_back(formatText("Too small a sample: %llu landed hits; at least %llu are "
                                   "needed for a verdict.",
                                   static_cast<unsigned long long>(m.landed),
                                   static_cast<unsigned long long>(smallestHitSample)));
    }
    if (m.landed == 0) {
        notes.push_back("No landed hit: nothing to measure the hits by.");
    } else if (m.mean.count > 1) {
        notes.push_back(
            m.mean.bootstrap
                ? formatText("The mean hit's interval is a percentile bootstrap of %d "
                             "resamples of the hits, which stays within them; from %llu hits "
                             "on it is Student's t.",
                             bootstrapResamples, static_cast<unsigned long long>(smallestHitSample))
                : std::string("The mean hit's interval is Student's t, held within the smallest "
                              "and the largest hit."));
    }
    // Three cases: no long fight leaves no rates at all, a long fight without two separate rounds
    // still gives swings per round, and only the last case has a rate to describe.
    if (!m.hasLongFight()) {
        notes.push_back(formatText("Nothing to measure the round rate, the swings per round and "
                                   "the DPM by: no fight lasted %llu s.",
                                   longFight));
    } else if (!m.hasRoundRate()) {
        notes.push_back(formatText("Nothing to measure the round rate and the DPM by: no fight "
                                   "of at least %llu s holds two rounds of %s apart.",
                                   longFight, skill.c_str()));
    } else {
        std::string rate = formatText(
            "The round rate is measured over the %s rounds alone in each fight of at least %llu "
            "s, from the first to the last: %llu rounds, so %llu round times, in %llu s (the "
            "fights last %llu s).",
            skill.c_str(), longFight, static_cast<unsigned long long>(m.longFightRounds),
            static_cast<unsigned long long>(m.roundGaps),
            static_cast<unsigned long long>(m.roundSeconds),
            static_cast<unsigned long long>(m.longFightSeconds));
        if (c.prediction.hands.size() > 1) {
            rate += " A round is a second holding a swing of either hand; the model's rate is "
                    "the seconds a minute in which either hand swings, their timers running "
                    "apart.";
        }
        notes.push_back(rate);
        notes.push_back(formatText(
            "The time stamps have one-second resolution: each fight may be up to a second longer "
            "or shorter than it reads, which alone puts the round rate anywhere from %.2f to "
            "%.2f.",
            m.roundsResolution.low, m.roundsResolution.high));
    }
    // compareSkill sets the three implied values together, so this one test covers reading all of
    // them.
    if (c.impliedHaste) {
        notes.push_back(formatText(
            "The measured round rate implies a haste of %.1f%%: a worn haste of %.1f%% with the "
            "model's spell haste of %.1f%%, or a spell haste of %.1f%% with the model's worn "
            "haste of %.1f%%.",
            *c.impliedHaste * 100.0, *c.impliedWornHaste * 100.0,
            c.prediction.spellHasteEffect * 100.0, *c.impliedSpellHaste * 100.0,
            c.prediction.wornHaste * 100.0));
    }
    if (c.dpmWithMeasuredRates) {
        notes.push_back(formatText(
            "With the measured round rate, swings per round and hit rate the model gives %.0f "
            "DPM; what is left to the measured %.0f DPM is the spread of the hit.",
            *c.dpmWithMeasuredRates, m.dpm));
    }
    if (c.hands) {
        notes.push_back(handsNote(*c.hands));
    }
    return notes;
}

// Picks the comparison with enough hits that has the most swings, the earlier one on a tie, or
// null if none qualifies. The pointer refers into the caller's vector and is valid only while that
// stays unchanged.
const SkillComparison* hitRateSource(const std::vector<SkillComparison>& comparisons) {
    const SkillComparison* best = nullptr;
    for (const SkillComparison& c : comparisons) {
        if (c.hitRateUsable && (!best || c.measure.swings > best->measure.swings)) {
            best = &c;
        }
    }
    return best;
}

std::optional<double> usableHitRate(const std::vector<SkillComparison>& comparisons) {
    const SkillComparison* best = hitRateSource(comparisons);
    if (!best) {
        return std::nullopt;
    }
    return best->measure.hitRate;
}

// Goes through the text of a percent field and back, so the returned chance is the one the field
// displays rather than the unrounded rate.
double hitChanceOf(double measuredRate) {
    return readPercentField(showPercentField(measuredRate, 0));
}

} // namespace hiltmark
