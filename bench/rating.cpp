// Throughput of rateHand on a mix of weapons like the finder's: plain weapons
// in both hands, direct damage and damage over time procs, worn and "spell"
// hastes in either hand, two-handers, a shield bash and a Rogue's backstab.

#include "engine/rating.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace hiltmark;

// Ten fixed cases are built before timing starts and then rated in turn, one per iteration, so the
// reported rate is an average over the mix; a second benchmark rates a single unchanging case for
// comparison. A case holds its own weapon and profile, but a profile may point at the weapon of
// the other hand, which the benchmark keeps alive outside the mix. Each rating goes into a fresh
// HandRating, so no result carries over to the next.
struct Case {
    Weapon weapon;
    CharacterProfile profile;
    bool primaryHand;
};

Weapon weaponOf(WeaponType type, int damage, int delay) {
    Weapon w;
    w.name = "Bench weapon";
    w.type = type;
    w.damage = damage;
    w.delay = delay;
    return w;
}

// Strength and haste are fixed, so characters built here differ only in class and level.
CharacterProfile characterOf(ClassMask classBit, std::uint16_t level) {
    CharacterProfile p;
    p.classBit = classBit;
    p.level = level;
    p.str = 210;
    p.haste = 0.21;
    return p;
}

// The partner is kept by address, not copied, so it must outlive the returned vector.
std::vector<Case> makeMix(const Weapon& offHandPartner) {
    std::vector<Case> mix;

    Weapon plain = weaponOf(WeaponType::OneHandSlash, 20, 30);
    mix.push_back({plain, characterOf(ClassBit::Warrior, 60), true});
    mix.push_back({plain, characterOf(ClassBit::Ranger, 55), false});

    Weapon dd = weaponOf(WeaponType::OneHandBlunt, 14, 28);
    dd.procDamage = 150;
    // The Paladin's level of 52 lies above this minimum.
    dd.procMinLevel = 40;
    mix.push_back({dd, characterOf(ClassBit::Paladin, 52), true});

    Weapon dot = weaponOf(WeaponType::TwoHandSlash, 42, 44);
    dot.procDotDamage = 450;
    dot.procDotSeconds = 42;
    dot.modStr = 15;
    mix.push_back({dot, characterOf(ClassBit::ShadowKnight, 60), true});

    Weapon spell = weaponOf(WeaponType::OneHandSlash, 16, 24);
    spell.haste = 0.4;
    spell.hasteSpellSeconds = 54;
    mix.push_back({spell, characterOf(ClassBit::Warrior, 58), true});

    Weapon worn = weaponOf(WeaponType::TwoHandBlunt, 35, 40);
    // hasteSpellSeconds stays unset here, which sets this worn haste apart from the 54-second one
    // above.
    worn.haste = 0.36;
    mix.push_back({worn, characterOf(ClassBit::Monk, 60), true});

    Weapon dagger = weaponOf(WeaponType::OneHandPiercing, 10, 20);
    dagger.procDamage = 80;
    mix.push_back({dagger, characterOf(ClassBit::Rogue, 60), true});

    Weapon offDot = weaponOf(WeaponType::OneHandPiercing, 9, 19);
    offDot.procDotDamage = 200;
    offDot.procDotSeconds = 18;
    Case partnered{offDot, characterOf(ClassBit::Rogue, 60), false};
    partnered.profile.otherHandWeapon = &offHandPartner; // its spell haste counts here
    mix.push_back(partnered);

    mix.push_back({weaponOf(WeaponType::Bash, 6, 100), characterOf(ClassBit::Warrior, 60), false});

    Weapon lowLevel = weaponOf(WeaponType::OneHandSlash, 8, 27);
    mix.push_back({lowLevel, characterOf(ClassBit::Bard, 12), true});
    return mix;
}

void BM_RateHand(benchmark::State& state) {
    Weapon partner = weaponOf(WeaponType::OneHandSlash, 18, 26);
    partner.haste = 0.3;
    partner.hasteSpellSeconds = 45;
    const std::vector<Case> mix = makeMix(partner);
    const CalcSettings settings;
    std::size_t next = 0;
    for (auto _ : state) {
        const Case& c = mix[next];
        HandRating rating;
        rateHand(&c.weapon, c.profile, c.primaryHand, settings, rating);
        // Keeps the compiler from dropping a rating that nothing reads.
        benchmark::DoNotOptimize(rating);
        // Walks 0 to 9 and wraps without a division: at 9, next + 1 equals the size of ten, so
        // next returns to 0.
        next = next + 1 == mix.size() ? 0 : next + 1;
    }
    // One iteration rates one hand, so items per second means ratings per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RateHand);

// The baseline: a plain weapon with no proc or haste, the cheapest rating.
void BM_RateHandPlain(benchmark::State& state) {
    const Weapon plain = weaponOf(WeaponType::OneHandSlash, 20, 30);
    const CharacterProfile warrior = characterOf(ClassBit::Warrior, 60);
    const CalcSettings settings;
    for (auto _ : state) {
        HandRating rating;
        rateHand(&plain, warrior, true, settings, rating);
        benchmark::DoNotOptimize(rating);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RateHandPlain);

} // namespace
