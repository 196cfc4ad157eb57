#pragma once

#include <array>
#include <string>

namespace hiltmark {

// One of a spell's twelve effect slots as the server stores it.
struct SpellEffect {
    int id = unusedEffect;
    int formula = 0;
    int base = 0;
    int max = 0;

    static constexpr int unusedEffect = 254;
};

// The part of a server spell that gives a worn haste or a proc's damage.
struct Spell {
    long long id = 0;
    std::string name;
    int durationFormula = 0;
    int duration = 0;
    std::array<SpellEffect, 12> effects{};
};

// The server's effect ids that matter here.
namespace SpellEffectId {
inline constexpr int hitPoints = 0;    // once without a duration, every tick with one
inline constexpr int attackSpeed = 11; // 100 + the haste percent
inline constexpr int hitPointsOnce = 79;
} // namespace SpellEffectId

// What the duration rule gives for a spell that never wears off.
inline constexpr int permanentTicks = -1;

// How many ticks (6 seconds each) the spell lasts when a caster of this level
// casts it, or permanentTicks.
int spellDurationTicks(int durationFormula, int duration, int level);

// The value of one effect for a caster of this level, ticksElapsed ticks
// after the spell took hold. A negative hit-point value is damage. Real, as
// one formula gives the mean of a random value.
double spellEffectValue(const SpellEffect& effect, int level, int ticksElapsed);

// The worn haste the spell gives at the item's worn level, in percent: its
// largest attack-speed value less 100; 0 when it has none.
double wornHastePercent(const Spell& spell, int level);

// A proc's damage for a wielder of this level: direct damage, the damage over
// time summed over its ticks, and the seconds those ticks take (0 without
// such damage). Fractions of a point are dropped from each sum.
struct ProcDamage {
    int direct = 0;
    int overTime = 0;
    int overTimeSeconds = 0;
};
ProcDamage procDamage(const Spell& spell, int level);

} // namespace hiltmark
