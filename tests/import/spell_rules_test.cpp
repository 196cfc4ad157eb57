#include "import/spell_rules.h"

#include <gtest/gtest.h>

namespace hiltmark {
namespace {

TEST(SpellRules, DurationTicksByFormula) {
    struct Case {
        int formula, duration, level, ticks;
    };
    const Case cases[] = {
        {0, 10, 60, 0},
        {1, 100, 60, 30}, // L / 2
        {1, 20, 60, 20},  // capped by the fixed duration
        {1, 100, 1, 1},   // at least 1
        {2, 100, 1, 6},
        {2, 100, 60, 35},
        {3, 100, 60, 100}, // 30 L capped
        {4, 0, 60, 50},    // no fixed duration: no cap
        {4, 10, 60, 10},
        {5, 0, 60, 2},
        {6, 0, 60, 32},
        {7, 5, 60, 5},
        {8, 1000, 60, 70},
        {9, 1000, 60, 130},
        {10, 1000, 60, 190},
        {11, 5000, 60, 1890},
        {12, 0, 60, 15},
        {12, 0, 3, 1},
        {50, 0, 60, permanentTicks},
        {13, 100, 60, 0},    // unknown formula
        {3600, 0, 60, 3600}, // 200 and above: that many ticks
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spellDurationTicks(c.formula, c.duration, c.level), c.ticks)
            << "formula " << c.formula << " duration " << c.duration << " level " << c.level;
    }
}

TEST(SpellRules, EffectValueByFormula) {
    struct Case {
        int formula, base, max, level, ticks;
        double value;
    };
    const Case cases[] = {
        {100, -89, 149, 60, 0, -89},
        {103, -89, 149, 50, 0, -149}, // u + 2 L = 189, capped at the maximum 149
        {103, -89, 149, 10, 0, -109},
        {5, 20, 0, 60, 0, 320},       // u + L x formula
        {101, 10, 0, 61, 0, 40},      // L / 2 in whole numbers
        {101, 100, 50, 60, 0, 50},    // counting down (max below base): at least the max
        {107, -100, 0, 60, 4, -96},   // u - t
        {122, -500, 0, 60, 10, -380}, // u - 12 t
        {111, 10, 0, 20, 0, 34},      // 16 on, 6 a level
        {111, 10, 0, 16, 0, 10},      // not past the start level
        {118, 10, 0, 50, 0, 130},     // 44 on, 20 a level
        {119, 10, 0, 60, 0, 17},      // u + L / 8
        {123, 10, 21, 60, 0, 16},     // the mean of 10 .. 21
        {126, 10, 0, 55, 0, 25},      // 3 a level past 50
        {126, 10, 0, 50, 0, 10},
        {999, -42, 0, 60, 0, -42}, // unknown formula: the base
    };
    for (const Case& c : cases) {
        SpellEffect effect{SpellEffectId::hitPoints, c.formula, c.base, c.max};
        EXPECT_DOUBLE_EQ(spellEffectValue(effect, c.level, c.ticks), c.value)
            << "formula " << c.formula << " base " << c.base;
    }
}

TEST(SpellRules, LevelScaledFormulasAtLevelSixtyFromABaseOfTenAndOfZero) {
    const struct {
        int formula;
        double fromTen;
        double fromZero;
    } cases[] = {
        {7, 430, 420},   // u + 7 L
        {102, 70, 60},   // u + L
        {104, 190, 180}, // u + 3 L
        {105, 250, 240}, // u + 4 L
        {109, 25, 15},   // u + L / 4
        {110, 20, 10},   // u + L / 6
        {112, 298, 288}, // 24 on, 8 a level
        {113, 270, 260}, // 34 on, 10 a level
        {114, 250, 240}, // 44 on, 15 a level
        {115, 325, 315}, // 15 on, 7 a level
        {116, 370, 360}, // 24 on, 10 a level
        {117, 348, 338}, // 34 on, 13 a level
        {121, 30, 20},   // u + L / 3
        {124, 20, 10},   // 1 a level past 50
        {127, 50, 40},   // 4 a level past 50
        {131, 210, 200}, // 20 a level past 50
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_DOUBLE_EQ(spellEffectValue({SpellEffectId::hitPoints, c.formula, 10, 0}, 60, 0),
                         c.fromTen);
        EXPECT_DOUBLE_EQ(spellEffectValue({SpellEffectId::hitPoints, c.formula, 0, 0}, 60, 0),
                         c.fromZero);
    }
}

Spell spellWith(std::initializer_list<SpellEffect> effects, int durationFormula = 0,
                int duration = 0) {
    Spell spell;
    spell.name = "Test";
    spell.durationFormula = durationFormula;
    spell.duration = duration;
    std::size_t i = 0;
    for (const SpellEffect& e : effects) {
        spell.effects[i++] = e;
    }
    return spell;
}

TEST(SpellRules, WornHasteIsTheLargestAttackSpeedLessOneHundred) {
    // 100 + 1 per level from a base of 105, at most 136; a second, smaller one.
    const Spell spell = spellWith({{SpellEffectId::attackSpeed, 1, 105, 136},
                                   {SpellEffectId::attackSpeed, 100, 110, 0},
                                   {SpellEffectId::hitPoints, 100, -50, 0}});
    EXPECT_DOUBLE_EQ(wornHastePercent(spell, 20), 25);
    EXPECT_DOUBLE_EQ(wornHastePercent(spell, 60), 36);
    EXPECT_DOUBLE_EQ(wornHastePercent(spell, 0), 10);
    EXPECT_DOUBLE_EQ(wornHastePercent(spellWith({{SpellEffectId::hitPoints, 100, 5, 0}}), 60), 0);
}

TEST(SpellRules, ProcDamageDirectAndOverTime) {
    // Without a duration both hit-point effects strike once; healing does not count.
    ProcDamage once = procDamage(spellWith({{SpellEffectId::hitPointsOnce, 100, -40, 0},
                                            {SpellEffectId::hitPoints, 100, -60, 0},
                                            {SpellEffectId::hitPoints, 100, 25, 0}}),
                                 60);
    EXPECT_EQ(once.direct, 100);
    EXPECT_EQ(once.overTime, 0);
    EXPECT_EQ(once.overTimeSeconds, 0);

    // Seven ticks (L + 10 capped at 7) of a value that shrinks by one a tick,
    // beside a direct strike.
    ProcDamage dot = procDamage(spellWith({{SpellEffectId::hitPoints, 107, -20, 0},
                                           {SpellEffectId::hitPointsOnce, 100, -30, 0}},
                                          8, 7),
                                60);
    EXPECT_EQ(dot.direct, 30);
    EXPECT_EQ(dot.overTime, 19 + 18 + 17 + 16 + 15 + 14 + 13);
    EXPECT_EQ(dot.overTimeSeconds, 42);

    // A spell that never wears off strikes once; a lasting spell that heals
    // has no damage and so no seconds.
    EXPECT_EQ(procDamage(spellWith({{SpellEffectId::hitPoints, 100, -70, 0}}, 50), 60).direct, 70);
    const ProcDamage heal =
        procDamage(spellWith({{SpellEffectId::hitPoints, 100, 10, 0}}, 8, 7), 60);
    EXPECT_EQ(heal.overTime, 0);
    EXPECT_EQ(heal.overTimeSeconds, 0);
}

} // namespace
} // namespace hiltmark
