/*
 * Works out from a spell's table values how long it lasts, what an effect amounts to, how much
 * haste a worn spell gives and how much damage a proc does. Haste and proc damage both rest on
 * spellEffectValue, and procDamage first asks spellDurationTicks for the number of ticks to add
 * up. The functions keep no state, so a result depends on the arguments alone.
 */
#include "import/spell_rules.h"

#include "engine/text.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace hiltmark {

namespace {

constexpr int secondsPerTick = 6;

// A level-dependent formula: from the start level on, the value grows by the
// step each level.
struct Growth {
    int start;
    int step;
};

double grown(double base, Growth g, int level) {
    return level > g.start ? base + static_cast<double>(g.step) * (level - g.start) : base;
}

} // namespace

int spellDurationTicks(int durationFormula, int duration, int level) {
    const int f = durationFormula;
    const int d = duration;
    // From 200 on, the formula number is itself the number of ticks, and the duration is ignored.
    if (f >= 200) {
        return f;
    }
    // cap: the fixed duration bounds the formula from above and 1 from below;
    // capOrNone: a fixed duration of 0 sets no bound.
    auto cap = [d](int ticks) { return ticks >= d ? d : std::max(ticks, 1); };
    // The two differ at a duration of 0. At level 60, formula 1 goes through cap and gives 0
    // ticks, while formula 7 goes through capOrNone and gives 60.
    auto capOrNone = [d](int ticks) { return d != 0 ? std::min(ticks, d) : ticks; };
    const int l = level;
    switch (f) {
    case 1:
        return cap(l / 2);
    case 2:
        return cap(l <= 1 ? 6 : l / 2 + 5);
    case 3:
        return cap(30 * l);
    case 4:
        return capOrNone(50);
    case 5:
        return capOrNone(2);
    case 6:
        return capOrNone(l / 2 + 2);
    case 7:
        return capOrNone(l);
    case 8:
        return cap(l + 10);
    case 9:
        return cap(2 * l + 10);
    case 10:
        return cap(3 * l + 10);
    case 11:
        return cap(30 * l + 90);
    case 12:
        return capOrNone(std::max(l / 4, 1));
    case 50:
        // A marker, not a count to loop over; procDamage replaces it before use.
        return permanentTicks;
    default:
        return 0;
    }
}

double spellEffectValue(const SpellEffect& effect, int level, int ticksElapsed) {
    const int b = effect.base;
    const int m = effect.max;
    // The formulas work on the size of the base, and its minus sign is restored at the end.
    // Converting first lets even the lowest int have an absolute value.
    const double u = std::abs(static_cast<double>(b));
    // The sign of the formulas that count down toward a smaller maximum.
    const double s = (m < b && m != 0) ? -1.0 : 1.0;
    const double l = level;
    const double t = ticksElapsed;
    const int f = effect.formula;

    double value = u;
    if (f >= 1 && f <= 99) {
        // The formula number is the gain per level: base 10, formula 3 and level 60 give 190.
        value = u + l * f;
    } else {
        switch (f) {
        case 101:
            // Whole-number division, as in the other fractions of the level below: level 25 adds
            // 12, not 12.5.
            value = s * (u + level / 2);
            break;
        case 102:
            value = s * (u + l);
            break;
        case 103:
            value = s * (u + 2 * l);
            break;
        case 104:
            value = s * (u + 3 * l);
            break;
        case 105:
            value = s * (u + 4 * l);
            break;
        case 107:
            value = s * (u - t);
            break;
        case 108:
            value = s * (u - 2 * t);
            break;
        case 109:
            value = s * (u + level / 4);
            break;
        case 110:
            value = s * (u + level / 6);
            break;
        case 111:
        case 112:
        case 113:
        case 114: {
            constexpr Growth growth[] = {{16, 6}, {24, 8}, {34, 10}, {44, 15}};
            const Growth g = growth[f - 111];
            // Formula 111 at level 20 adds 6 * 4 = 24. Up to the start level the base stands
            // without the sign s.
            value = level > g.start ? s * grown(u, g, level) : u;
            break;
        }
        case 115:
        case 116:
        case 117:
        case 118: {
            constexpr Growth growth[] = {{15, 7}, {24, 10}, {34, 13}, {44, 20}};
            value = grown(u, growth[f - 115], level);
            break;
        }
        case 119:
            value = u + level / 8;
            break;
        case 120:
            value = s * (u - 5 * t);
            break;
        case 121:
            value = u + level / 3;
            break;
        case 122:
            value = s * (u - 12 * t);
            break;
        case 123:
            // The middle of the range from base to maximum: 20 and 40 give 30.5.
            value = u + (1.0 + m - u) / 2.0;
            break;
        case 124:
        case 125:
        case 126:
        case 127:
        case 128:
        case 129:
        case 130:
        case 131: {
            constexpr int steps[] = {1, 2, 3, 4, 5, 10, 15, 20};
            value = level > 50 ? u + s * steps[f - 124] * (l - 50) : u;
            break;
        }
        default:
            break; // 0, 100 and the formulas the server does not know: the base
        }
    }
    // A maximum of 0 sets no bound. With base -10, maximum -100 and formula 102, level 95 gives
    // -105, which is held at -100.
    if (m != 0) {
        value = s > 0 ? std::min(value, static_cast<double>(m))
                      : std::max(value, static_cast<double>(m));
    }
    // Restores the sign: base -50 with formula 100 and no maximum is 50 up to here and becomes
    // -50.
    if (b < 0 && value > 0) {
        value = -value;
    }
    return value;
}

double wornHastePercent(const Spell& spell, int level) {
    // Empty means no attack speed effect and so 0 percent. A value of 80 is a real result, -20,
    // and of several effects the highest counts.
    std::optional<double> best;
    for (const SpellEffect& effect : spell.effects) {
        if (effect.id == SpellEffectId::attackSpeed) {
            const double value = spellEffectValue(effect, level, 0);
            best = best ? std::max(*best, value) : value;
        }
    }
    return best ? *best - 100.0 : 0.0;
}

ProcDamage procDamage(const Spell& spell, int level) {
    int ticks = spellDurationTicks(spell.durationFormula, spell.duration, level);
    // With 0 ticks, a hit point effect counts once as direct damage.
    if (ticks == permanentTicks) {
        ticks = 0;
    }
    double direct = 0.0;
    double overTime = 0.0;
    for (const SpellEffect& effect : spell.effects) {
        const bool once = effect.id == SpellEffectId::hitPointsOnce ||
                          (effect.id == SpellEffectId::hitPoints && ticks == 0);
        if (once) {
            const double value = spellEffectValue(effect, level, 0);
            if (value < 0) {
                direct -= value;
            }
        } else if (effect.id == SpellEffectId::hitPoints) {
            // Worked out tick by tick because some formulas change with the time elapsed. Healing
            // is left out; three ticks of -10 add up to 30 over 18 seconds.
            for (int t = 1; t <= ticks; ++t) {
                const double value = spellEffectValue(effect, level, t);
                if (value < 0) {
                    overTime -= value;
                }
            }
        }
    }
    ProcDamage damage;
    // Cut to whole numbers only after adding up, so fractions from several effects or ticks are
    // not lost one by one.
    damage.direct = truncateToInt(direct);
    damage.overTime = truncateToInt(overTime);
    damage.overTimeSeconds = damage.overTime != 0 ? secondsPerTick * ticks : 0;
    return damage;
}

} // namespace hiltmark
