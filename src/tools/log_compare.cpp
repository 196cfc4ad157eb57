/*
 * Measures what a combat log shows of a skill, predicts the same figures with the rating engine,
 * and sets the two side by side. On the log side, skillSamples reduces the split's counts to one
 * sample per skill, and measureSkill turns a sample into figures with intervals. On the model
 * side, predictSkills rates both hands and merges the hands that share a skill. compareSkills
 * pairs the two by skill index and compareSkill gives the verdicts; rows, heading, notes and the
 * usable hit rate are then read from the finished comparison. Nothing is kept between calls, so a
 * result depends on the arguments alone.
 */
#include "tools/log_compare.h"

#include "engine/settings.h"
#include "engine/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace hiltmark {

// Unlike the plain p ± error formula, this keeps a real width when no trial or every trial
// succeeds: 10 of 10 gives about 0.72 to 1, and 50 of 100 about 0.40 to 0.60.
Interval wilsonInterval(std::uint64_t successes, std::uint64_t trials) {
    if (trials == 0) {
        return {0.0, 1.0};
    }
    const double n = static_cast<double>(trials);
    // Successes above the trials are cut to a share of 1; a larger p would make p * (1 - p)
    // negative and could put a negative number under the root.
    const double p = static_cast<double>(std::min(successes, trials)) / n;
    const double z2 = normal95 * normal95;
    const double centre = (p + z2 / (2.0 * n)) / (1.0 + z2 / n);
    const double half =
        normal95 * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / (1.0 + z2 / n);
    // At a share of 0 or 1 one bound falls exactly on the edge in theory, so rounding could carry
    // it just past; the clamps keep both bounds valid shares.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Small samples read the table and larger ones the series, which starts at the normal quantile and
// adds terms that shrink with 1/v, so the result approaches normal95 as the sample grows.
double studentT975(std::uint64_t degreesOfFreedom) {
    static constexpr std::array<double, 30> table = {
        12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060, 2.2622, 2.2281,
        2.2010,  2.1788, 2.1604, 2.1448, 2.1314, 2.1199, 2.1098, 2.1009, 2.0930, 2.0860,
        2.0796,  2.0739, 2.0687, 2.0639, 2.0595, 2.0555, 2.0518, 2.0484, 2.0452, 2.0423};
    // Zero degrees are treated as one, which also keeps the index below from wrapping around.
    if (degreesOfFreedom == 0) {
        degreesOfFreedom = 1;
    }
    // The table starts at one degree of freedom, hence the index less one: 1 reads 12.7062 and 30
    // reads 2.0423.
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

// Works on tallies in two passes, weighting each damage by its count. Two hits of 10 and two of 20
// give a mean of 15, a deviation of about 5.77 and, with t = 3.1824 for 3 degrees, an interval of
// about 5.8 to 24.2.
MeanEstimate meanEstimate(const std::vector<HitTally>& cells) {
    MeanEstimate out;
    double sum = 0.0;
    for (const HitTally& cell : cells) {
        out.count += cell.count;
        sum += static_cast<double>(cell.damage) * static_cast<double>(cell.count);
    }
    // Without hits the zeros of the default record stand, and the division by n below is never
    // reached.
    if (out.count == 0) {
        return out;
    }
    const double n = static_cast<double>(out.count);
    out.mean = sum / n;
    // Deviations from the mean, so that large hits lose no precision.
    double squares = 0.0;
    for (const HitTally& cell : cells) {
        const double d = static_cast<double>(cell.damage) - out.mean;
        squares += d * d * static_cast<double>(cell.count);
    }
    out.interval = {out.mean, out.mean};
    // The n - 1 divisor needs at least two hits; a single one keeps the zero-width interval set
    // just above.
    if (out.count > 1) {
        out.standardDeviation = std::sqrt(squares / (n - 1.0));
        const double half = studentT975(out.count - 1) * out.standardDeviation / std::sqrt(n);
        out.interval = {out.mean - half, out.mean + half};
    }
    return out;
}

namespace {

// The score interval of a Poisson rate: n events over an exposure of t.
Interval poissonRateInterval(double events, double exposure) {
    // With no exposure there is no rate to bound, so the interval is 0 to 0 rather than a division
    // by zero.
    if (exposure <= 0.0) {
        return {};
    }
    const double z2 = normal95 * normal95;
    const double half = normal95 * std::sqrt(events + z2 / 4.0);
    // The bounds are found for the event count and then scaled by the exposure: 100 events give
    // about 82.2 to 121.6, and 0 events give a low of 0 and a high of z2 / t. The clamp catches
    // rounding just under zero.
    return {std::max(0.0, events + z2 / 2.0 - half) / exposure,
            (events + z2 / 2.0 + half) / exposure};
}

} // namespace

// The result has one entry per skill even where nothing was counted, and an entry's position
// equals its skill index.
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
        for (const HitTallies& kind : c.hits) {
            for (const HitTally& cell : kind.cells()) {
                // The map holds the position of a damage in s.hits, not a pointer, so it stays
                // valid while the vector grows. A damage in both kinds of hit ends up as one cell
                // with the summed count, and cells keep the order in which they were first seen,
                // which settles ties for the most frequent hit later.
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
        // A bash or a kick runs on a timer of its own: each swing is a round.
        const bool weapon = skill < 3;
        for (const Fight& f : counts.fights) {
            const std::uint64_t swings = f.skillSwings[at];
            if (swings == 0) {
                continue;
            }
            // A negative duration becomes 0 before the cast; as an unsigned number it would turn
            // into a huge one and pass as a long fight.
            s.fights.push_back({static_cast<std::uint64_t>(std::max<std::int64_t>(0, f.seconds())),
                                swings, f.skillLanded[at], f.skillDamage[at],
                                weapon ? f.rounds : swings});
        }
    }
    return out;
}

// Hit figures and the hit rate use the whole sample, while the round rate, swings per round and
// DPM use the long fights alone. Those three stay at zero when there is no long fight.
SkillMeasure measureSkill(const SkillSample& sample, std::uint64_t longFightSeconds) {
    SkillMeasure m;
    m.skill = sample.skill;
    double squares = 0.0;
    bool first = true;
    std::uint64_t modeCount = 0;
    for (const HitTally& cell : sample.hits) {
        m.landed += cell.count;
        m.damage += static_cast<std::uint64_t>(cell.damage) * cell.count;
        squares += static_cast<double>(cell.damage) * cell.damage * static_cast<double>(cell.count);
        // An empty cell adds nothing to the sums above, and skipping it here keeps a damage that
        // never landed from becoming the smallest or largest hit.
        if (cell.count == 0) {
            continue;
        }
        // The first counted cell seeds both extremes; starting from the default 0 would leave the
        // smallest hit at 0 for good.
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
    m.mean = meanEstimate(sample.hits);
    m.swings = m.landed + sample.misses + sample.avoided;
    m.hitRate = m.swings == 0 ? 0.0 : static_cast<double>(m.landed) / m.swings;
    m.hitRateInterval = wilsonInterval(m.landed, m.swings);

    m.fights = sample.fights.size();
    for (const FightSample& fight : sample.fights) {
        // A fight without rounds is left out, so once a long fight is counted the round total is
        // at least 1 and the divisions by it below are defined.
        if (fight.seconds >= longFightSeconds && fight.rounds > 0) {
            ++m.longFights;
            m.longFightSeconds += fight.seconds;
            m.longFightRounds += fight.rounds;
            m.longFightSwings += fight.swings;
            m.longFightLanded += fight.landed;
            m.longFightDamage += fight.damage;
        }
    }
    if (m.longFights == 0) {
        return m;
    }
    // A fight's first round opens its time and its last one closes it: n
    // rounds span n - 1 round times.
    const double rounds = static_cast<double>(m.longFightRounds);
    // One round per fight is taken off. Two fights of 60 s with 21 rounds each hold 42 rounds but
    // 40 gaps, so the rate is 40 * 60 / 120 = 20 per minute, where counting the rounds themselves
    // would give 21.
    const double gaps = rounds - static_cast<double>(m.longFights);
    const double seconds = static_cast<double>(m.longFightSeconds);
    m.roundsPerMinute = gaps * 60.0 / seconds;
    const Interval perSecond = poissonRateInterval(gaps, seconds);
    m.roundsInterval = {perSecond.low * 60.0, perSecond.high * 60.0};
    const double fights = static_cast<double>(m.longFights);
    // The longest possible time gives the low rate and the shortest the high one: 40 gaps in 120 s
    // over two fights lie between 2400 / 122 = 19.67 and 2400 / 118 = 20.34. The floor of one
    // second keeps the divisor positive when the fights are very short.
    m.roundsResolution = {gaps * 60.0 / (seconds + fights),
                          gaps * 60.0 / std::max(1.0, seconds - fights)};

    // Each round swings k or k + 1 times; the share with k + 1 is a rate.
    const std::uint64_t k = m.longFightSwings / m.longFightRounds;
    m.swingsPerRound = static_cast<double>(m.longFightSwings) / rounds;
    // With 63 swings in 42 rounds k is 1, and 21 rounds hold an extra swing: 1.5 swings per round,
    // with an interval of about 1.36 to 1.64. Integer division keeps the remainder below the
    // number of rounds, so it is a valid count of successes.
    const Interval extra =
        wilsonInterval(m.longFightSwings - k * m.longFightRounds, m.longFightRounds);
    m.swingsPerRoundInterval = {static_cast<double>(k) + extra.low,
                                static_cast<double>(k) + extra.high};

    // The damage of a round times the rounds of a minute. The hits come as a
    // Poisson stream of random damage, so the damage's variance is the sum of
    // the hits' squares, here the long fights' share of all of them.
    const double perMinute = gaps / rounds * 60.0 / seconds;
    // perMinute turns the long fights' damage into damage per round times rounds per minute. In
    // the example of 42 rounds, 40 gaps and 120 s, 6300 damage is 150 a round at 20 rounds a
    // minute, so 3000 DPM.
    m.dpm = static_cast<double>(m.longFightDamage) * perMinute;
    const double meanSquare = m.landed > 0 ? squares / static_cast<double>(m.landed) : 0.0;
    // The mean square comes from all landed hits and is multiplied by the long fights' landed
    // count, which estimates their sum of squares without a separate histogram for those fights.
    // Its root is in damage, so it takes the same factor as the DPM.
    const double half =
        normal95 * std::sqrt(meanSquare * static_cast<double>(m.longFightLanded)) * perMinute;
    m.dpmInterval = {std::max(0.0, m.dpm - half), m.dpm + half};
    return m;
}

// One-handed and two-handed types share an index. The numbers must match the splitter's skill
// order, because predictSkills and compareSkills join on them.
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

namespace {

// What one hand adds to a prediction, held until the hands that use the same skill are merged. A
// skill of -1 marks a hand that takes no part.
struct HandFigures {
    int skill = -1;
    double rounds = 0.0;
    double unhasted = 0.0;
    double worn = 0.0;
    double spell = 0.0;
    double swingsPerMinute = 0.0; // double attack included
    double smallest = 0.0;
    double mostFrequent = 0.0;
    double largest = 0.0;
    double mean = 0.0;
    double dpm = 0.0;
    double ratingDpm = 0.0;
};

// Turns the engine's rating of one hand into the terms a log line can show. The skill index
// decides later whether the hand is used at all.
HandFigures handFigures(WeaponType type, const HandRating& rating, const RatingTerms& terms) {
    HandFigures h;
    h.skill = logSkillOfType(type);
    // Dropping an unrated hand or one with no swings also ensures that a hand which takes part has
    // a positive round rate, by which predictSkills divides.
    if (terms.outcome != RatingTerms::Outcome::Rated || terms.hastenedSwings <= 0.0) {
        h.skill = -1;
        return h;
    }
    h.rounds = terms.hastenedSwings;
    h.unhasted = terms.unhastedSwings;
    h.worn = terms.wornHaste;
    h.spell = terms.spellHasteEffect;
    // A double attack adds its chance as extra swings: 20 swings a minute at a chance of 0.4
    // become 28. The round rate above stays free of it, so that it shows up in the swings per
    // round.
    h.swingsPerMinute =
        terms.swingsPerMinute * (terms.doubleAttack ? 1.0 + terms.doubleAttackChance : 1.0);
    // The procs land on lines of their own; a hit line holds the rest.
    const double procs = terms.procDirect + terms.procOverTime;
    h.smallest = rating.minHit - procs;
    h.mostFrequent = rating.modeHit - procs;
    h.largest = rating.maxHit - procs;
    h.mean = rating.meanHit - procs;
    // The DPM set against the log counts curve and bonus alone, in line with the hit values above;
    // the rating's full figure is kept apart in ratingDpm.
    h.dpm = terms.curveDpm + terms.bonusDpm;
    h.ratingDpm = rating.dpm;
    return h;
}

} // namespace

// Rates the hands first and then gathers them by skill, so two weapons of one skill give a single
// prediction, as the log cannot tell their hits apart. The two vectors run in parallel:
// primaryHands[i] belongs to hands[i].
std::vector<SkillPrediction> predictSkills(HandChoice primary, HandChoice offHand,
                                           const CharacterProfile& profile,
                                           const CalcSettings& settings) {
    std::vector<HandFigures> hands;
    std::vector<bool> primaryHands;
    // The primary hand is pushed before the off hand, and the merge below relies on that order
    // when it takes the round rate and haste from the first hand it meets.
    if (primary.hasEntry()) {
        RatingTerms terms;
        const HandRating rating = ratePrimaryHand(primary, offHand, profile, settings, &terms);
        const WeaponType type =
            primary.carried() ? primary.carried()->type : bareHandWeapon(profile).type;
        hands.push_back(handFigures(type, rating, terms));
        primaryHands.push_back(true);
    }
    RatingTerms offTerms;
    const OffHandRating off = rateOffHand(primary, offHand, profile, settings, &offTerms);
    bool offIsBash = false;
    if (off.rated) {
        // A bash is decided before the carried item, since its hits are logged under the bash
        // skill whatever type that item has.
        const WeaponType type = off.bash            ? WeaponType::Bash
                                : offHand.carried() ? offHand.carried()->type
                                                    : bareHandWeapon(profile).type;
        offIsBash = off.bash;
        hands.push_back(handFigures(type, off.rating, offTerms));
        primaryHands.push_back(false);
    }

    std::vector<SkillPrediction> out;
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        SkillPrediction p;
        p.skill = skill;
        p.hitChance = settings.hitChance;
        double swings = 0.0;
        double weightedMean = 0.0;
        // Starts below any real rate, so the first matching hand sets the most frequent hit even
        // if it makes no swings.
        double mostSwings = -1.0;
        bool any = false;
        for (std::size_t i = 0; i < hands.size(); ++i) {
            const HandFigures& h = hands[i];
            if (h.skill != skill) {
                continue;
            }
            // The first hand supplies the rate and haste that are not summed, and seeds the range;
            // the default 0 would otherwise win as the smallest hit.
            if (!any) {
                p.roundsPerMinute = h.rounds;
                p.unhastedRounds = h.unhasted;
                p.wornHaste = h.worn;
                p.spellHasteEffect = h.spell;
                p.smallest = h.smallest;
                p.largest = h.largest;
                any = true;
            }
            (primaryHands[i] ? p.primaryHand : p.offHand) = true;
            p.bash = p.bash || (!primaryHands[i] && offIsBash);
            p.smallest = std::min(p.smallest, h.smallest);
            p.largest = std::max(p.largest, h.largest);
            // Two peaks cannot be averaged into one, so the hand that swings more often decides
            // the most frequent hit, and the first hand keeps it on a tie.
            if (h.swingsPerMinute > mostSwings) {
                mostSwings = h.swingsPerMinute;
                p.mostFrequent = h.mostFrequent;
            }
            swings += h.swingsPerMinute;
            weightedMean += h.mean * h.swingsPerMinute;
            p.dpm += h.dpm;
            p.ratingDpm += h.ratingDpm;
        }
        if (!any) {
            continue;
        }
        // The swings of both hands are divided by the first hand's rounds: 28 and 15 swings a
        // minute over 20 rounds give 2.15.
        p.swingsPerRound = swings / p.roundsPerMinute;
        // The mean is weighted by swings: hits of 50 at 28 swings and 30 at 15 give 1850 / 43,
        // about 43.0.
        p.mean = swings > 0.0 ? weightedMean / swings : 0.0;
        out.push_back(p);
    }
    return out;
}

std::string verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::TooSmall:
        return "too small a sample";
    case Verdict::Fits:
        return "fits";
    case Verdict::Above:
        return "above the model";
    case Verdict::Below:
        return "below the model";
    }
    return {};
}

namespace {

// A prediction of 0 gives a ratio of 0, which comparisonRows shows as a dash by testing the
// prediction again.
double ratioOf(double measured, double predicted) {
    return predicted != 0.0 ? measured / predicted : 0.0;
}

// Leaves the verdict at its default, TooSmall, so a caller has to set one when the sample allows
// it.
ComparedFigure figure(std::string label, int decimals, double measured,
                      std::optional<Interval> interval, double predicted) {
    ComparedFigure f;
    f.label = std::move(label);
    f.decimals = decimals;
    f.measured = measured;
    f.interval = interval;
    f.predicted = predicted;
    f.ratio = ratioOf(measured, predicted);
    return f;
}

// Judges by whether the prediction lies in the measured interval, ends included, not by how near
// the ratio is to 1; a small sample with a wide interval therefore fits easily.
ComparedFigure withInterval(std::string label, int decimals, double measured, Interval interval,
                            double predicted, bool enough) {
    ComparedFigure f = figure(std::move(label), decimals, measured, interval, predicted);
    if (enough) {
        f.verdict = interval.contains(predicted) ? Verdict::Fits
                    : measured > predicted       ? Verdict::Above
                                                 : Verdict::Below;
    }
    return f;
}

// The smallest and the largest hit have no interval: the log fits the model
// as long as it stays inside the model's range.
ComparedFigure extreme(std::string label, double measured, double predicted, bool enough,
                       Verdict beyond, bool fitsWhenBelow) {
    ComparedFigure f = figure(std::move(label), 0, measured, std::nullopt, predicted);
    if (enough) {
        // The flag picks the side that fits: the largest hit may stay below the prediction and the
        // smallest above it, because a finite sample need not reach either end of the range.
        const bool inside = fitsWhenBelow ? measured <= predicted : measured >= predicted;
        f.verdict = inside ? Verdict::Fits : beyond;
    }
    return f;
}

} // namespace

// Pushes the figures in the order the rows are shown. Hit figures need enough landed hits; figures
// of time need a long fight as well.
SkillComparison compareSkill(const SkillMeasure& m, const SkillPrediction& p) {
    SkillComparison c;
    c.measure = m;
    c.prediction = p;
    const bool hits = m.enoughHits();
    const bool timed = hits && m.hasLongFight();
    c.figures.push_back(withInterval("rounds per minute", 2, m.roundsPerMinute, m.roundsInterval,
                                     p.roundsPerMinute, timed));
    c.figures.push_back(withInterval("swings per round", 2, m.swingsPerRound,
                                     m.swingsPerRoundInterval, p.swingsPerRound, timed));
    c.figures.push_back(
        withInterval("hit rate", 1, m.hitRate, m.hitRateInterval, p.hitChance, hits));
    // Marks the hit rate just pushed as a percentage, so it has to come before the next push.
    c.figures.back().share = true;
    c.figures.push_back(
        extreme("smallest hit", m.smallest, p.smallest, hits, Verdict::Below, false));
    // The most frequent hit fits wherever it lies inside the model's range.
    ComparedFigure mode =
        figure("most frequent hit", 0, m.mostFrequent, std::nullopt, p.mostFrequent);
    if (hits) {
        mode.verdict = m.mostFrequent < p.smallest  ? Verdict::Below
                       : m.mostFrequent > p.largest ? Verdict::Above
                                                    : Verdict::Fits;
    }
    c.figures.push_back(mode);
    c.figures.push_back(extreme("largest hit", m.largest, p.largest, hits, Verdict::Above, true));
    c.figures.push_back(withInterval("mean hit", 2, m.mean.mean, m.mean.interval, p.mean, hits));
    c.figures.push_back(withInterval("damage per minute", 0, m.dpm, m.dpmInterval, p.dpm, timed));

    // This asks for a long fight but not for enough hits, so the implied haste can be present
    // while the verdicts still read too small.
    if (m.hasLongFight() && p.unhastedRounds > 0.0) {
        // Haste adds to the unhasted rate: 27 measured rounds over 20 unhasted ones imply 0.35 in
        // all, which leaves 0.10 worn beside a spell haste of 0.25.
        const double total = m.roundsPerMinute / p.unhastedRounds - 1.0;
        c.impliedHaste = total;
        c.impliedWornHaste = total - p.spellHasteEffect;
        c.impliedSpellHaste = total - p.wornHaste;
        // Mean hit times hit rate times swings a minute: 50 * 0.7 * 20 * 1.5 = 1050.
        c.dpmWithMeasuredRates = p.mean * m.hitRate * m.roundsPerMinute * m.swingsPerRound;
    }
    c.hitRateUsable = hits;
    return c;
}

// The predictions lead: a logged skill that no rated hand uses gets no comparison, and the output
// keeps the predictions' order.
std::vector<SkillComparison> compareSkills(const std::vector<SkillSample>& samples,
                                           const std::vector<SkillPrediction>& predictions,
                                           std::uint64_t longFightSeconds) {
    std::vector<SkillComparison> out;
    for (const SkillPrediction& p : predictions) {
        // Stands in when the log has no sample for the skill, and lives until the end of this
        // pass, longer than the pointer to it is used.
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

namespace {

// Shares are stored from 0 to 1 and scaled here, so 0.7312 with one decimal reads 73.1%.
std::string figureText(double value, int decimals, bool share) {
    return share ? formatText("%.*f%%", decimals, value * 100.0)
                 : formatText("%.*f", decimals, value);
}

} // namespace

std::vector<FigureRow> comparisonRows(const SkillComparison& c) {
    std::vector<FigureRow> rows;
    for (const ComparedFigure& f : c.figures) {
        FigureRow row;
        row.label = f.label;
        row.measured = figureText(f.measured, f.decimals, f.share);
        if (f.interval) {
            row.interval = figureText(f.interval->low, f.decimals, f.share) + " - " +
                           figureText(f.interval->high, f.decimals, f.share);
        }
        // The prediction is shown with at least two decimals, so a whole-number figure such as the
        // largest hit still shows the fraction of the model's value.
        row.predicted = figureText(f.predicted, std::max(f.decimals, 2), f.share);
        row.ratio = f.predicted != 0.0 ? formatText("%.2f", f.ratio) : std::string("-");
        row.verdict = verdictText(f.verdict);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string comparisonHeading(const SkillComparison& c) {
    const SkillPrediction& p = c.prediction;
    // A bash also sets the off hand's flag, so it has to be tested first to get its own name.
    const char* hands = p.bash                       ? "shield bash"
                        : p.primaryHand && p.offHand ? "both hands"
                        : p.primaryHand              ? "primary hand"
                                                     : "off hand";
    return std::string(splitSkillName(p.skill)) + ", " + hands;
}

std::vector<std::string> comparisonNotes(const SkillComparison& c, std::uint64_t longFightSeconds) {
    const SkillMeasure& m = c.measure;
    std::vector<std::string> notes;
    // The casts match the arguments to %llu, since the type behind uint64_t differs between
    // platforms. The swings include the landed hits, so the subtraction cannot wrap.
    notes.push_back(formatText(
        "%llu landed hits of %llu swings (%llu missed or avoided). Fights: %llu, of which %llu "
        "lasted at least %llu s.",
        static_cast<unsigned long long>(m.landed), static_cast<unsigned long long>(m.swings),
        static_cast<unsigned long long>(m.swings - m.landed),
        static_cast<unsigned long long>(m.fights), static_cast<unsigned long long>(m.longFights),
        static_cast<unsigned long long>(longFightSeconds)));
    if (!m.enoughHits()) {
        notes.push_back(formatText("Too small a sample: %llu landed hits; at least %llu are "
                                   "needed for a verdict.",
                                   static_cast<unsigned long long>(m.landed),
                                   static_cast<unsigned long long>(smallestHitSample)));
    }
    if (!m.hasLongFight()) {
        notes.push_back(formatText("Too small a sample for the round rate, the swings per round "
                                   "and the DPM: no fight lasted %llu s.",
                                   static_cast<unsigned long long>(longFightSeconds)));
        // The notes that follow all rest on the round rate, so they end here without a long fight.
        return notes;
    }
    notes.push_back(formatText(
        "The time stamps have one-second resolution: each fight may be up to a second longer or "
        "shorter than it reads, which alone puts the round rate anywhere from %.2f to %.2f.",
        m.roundsResolution.low, m.roundsResolution.high));
    // compareSkill sets the three haste values together, so testing one is enough to read the
    // others.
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
    return notes;
}

std::optional<double> usableHitRate(const std::vector<SkillComparison>& comparisons) {
    const SkillComparison* best = nullptr;
    for (const SkillComparison& c : comparisons) {
        // The strict comparison keeps the earlier skill when two have the same number of swings.
        if (c.hitRateUsable && (!best || c.measure.swings > best->measure.swings)) {
            best = &c;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return best->measure.hitRate;
}

// Going through the field's own text makes the stored chance equal to what the field would read
// back, so a later read of the options does not change it.
double hitChanceOf(double measuredRate) {
    return readPercentField(showPercentField(measuredRate, 0));
}

} // namespace hiltmark
