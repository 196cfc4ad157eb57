// The weapon finder over generated weapon files of 1,000, 10,000 and 100,000 weapons
// with the spreads of the real file (three weapons in four without STR, a
// dozen and a half STR values, worn hastes on one in a hundred, rarer "spell"
// hastes from a few spells, procs on one in ten): the both-hands search
// against the plain quadratic search, and the single-hand search. The
// both-hands threshold is the best one-hander's own rating, so nearly every
// candidate needs a partner. "kinds" counts the distinct other-hand effects
// (STR, haste, "spell" seconds) among the one-handers: the fast search rates
// the partners once per kind, the plain one once per candidate. The limited
// searches put the era and owned-weapon limits in front of the both-hands
// search: eras spread over the five and unknown, a quarter of the weapons
// owned (half of them in the bank).
//
// Each search runs on one thread per core and on one thread (the second
// argument: 0 for the cores, else the threads); the summary at the end gives
// the fastest of three runs of each, for each size, and the speed-up.

#include "../tests/tools/finder_literal.h"
#include "tools/finder_candidates.h"
#include "tools/finder_search.h"

#include "fastest_runs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>

namespace {

using namespace hiltmark;

WeaponList generatedList(int count) {
    static const char* const words[] = {"Rusty",    "Fine Steel", "Ornate",  "Cursed",
                                        "Gleaming", "Shadowed",   "Ancient", "Blessed"};
    static const char* const kinds[] = {"Long Sword", "Great Sword", "Warhammer",
                                        "Great Maul", "Dagger",      "Spear"};
    std::mt19937 rng(1985);
    auto uniform = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    static const std::int16_t strValues[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, -5};
    static const double wornHastes[] = {0.21, 0.31, 0.36, 0.41};
    // Haste procs cast one of a few spells.
    struct SpellHaste {
        double haste;
        std::int16_t seconds;
    };
    static const SpellHaste spellHastes[] = {{0.3, 60}, {0.4, 90}, {0.65, 42}};

    WeaponList list;
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto w = std::make_unique<Weapon>();
        const int type = uniform(0, 5);
        w->type = static_cast<WeaponType>(type);
        w->name = std::string(words[uniform(0, 7)]) + " " + kinds[type] + " " + std::to_string(i);
        w->usableBy = chance(0.7) ? 0x3fff : static_cast<ClassMask>(uniform(1, 0x3fff));
        const bool twoHanded = isTwoHanded(w->type);
        w->damage = twoHanded ? uniform(10, 60) : uniform(3, 30);
        w->delay = twoHanded ? uniform(30, 60) : uniform(16, 45);
        if (chance(0.25)) {
            w->modStr = strValues[uniform(0, 14)];
        }
        if (chance(0.01)) {
            w->haste = wornHastes[uniform(0, 3)];
        } else if (chance(0.005)) {
            const SpellHaste& spell = spellHastes[uniform(0, 2)];
            w->haste = spell.haste;
            w->hasteSpellSeconds = spell.seconds;
        }
        if (chance(0.1)) {
            w->procDamage = uniform(40, 250);
            w->procMinLevel = static_cast<std::int16_t>(uniform(0, 55));
        } else if (chance(0.03)) {
            w->procDotDamage = uniform(150, 600);
            w->procDotSeconds = uniform(18, 60);
        }
        w->hand = chance(0.9) ? handEither : (chance(0.5) ? handPrimaryOnly : handOffOnly);
        w->noDrop = chance(0.4);
        w->magic = chance(0.7);
        w->noLongerDropped = chance(0.05);
        w->notes = "server item " + std::to_string(100000 + i);
        list.append(std::move(w));
    }
    return list;
}

struct Setup {
    explicit Setup(int count) : list(generatedList(count)) {
        profile.classBit = ClassBit::Warrior;
        profile.level = 60;
        profile.str = 200;
        profile.haste = 0.21;
        FinderCriteria oneHanded;
        oneHanded.typeMask = oneHandedTypes;
        const auto single = findForOneHand(list, profile, settings, oneHanded, RatedHand::Primary,
                                           0, nullptr, FinderOrder::Rating);
        threshold = static_cast<std::int32_t>(single.front().rating);
        std::set<std::tuple<std::int16_t, double, std::int16_t>> seen;
        for (std::size_t i = 0; i < list.count(); ++i) {
            const Weapon& w = list.at(i);
            if (!isTwoHanded(w.type)) {
                seen.emplace(w.modStr, w.haste, w.hasteSpellSeconds);
            }
        }
        kinds = seen.size();
        for (std::size_t i = 0; i < list.count(); ++i) {
            const long long number = 100000 + static_cast<long long>(i);
            sources.items[number] = {list.at(i).name, static_cast<Era>(i % 6), {"Somewhere"}, {}};
            if (i % 4 == 0) {
                owned.push_back({&list.at(i), "General1-Slot1",
                                 i % 8 == 0 ? ItemPlace::Bank : ItemPlace::Carried, i});
            }
        }
    }

    WeaponList list;
    CharacterProfile profile;
    CalcSettings settings;
    FinderCriteria criteria;
    std::int32_t threshold = 0;
    std::size_t kinds = 0;
    WeaponSources sources;
    std::vector<OwnedWeapon> owned;
};

constexpr int sizes[] = {1000, 10000, 100000};

const Setup& setupOf(std::int64_t count) {
    static const Setup small(sizes[0]);
    static const Setup medium(sizes[1]);
    static const Setup large(sizes[2]);
    return count == sizes[0] ? small : count == sizes[1] ? medium : large;
}

// The second argument: 0 for one thread per core, or the number of threads.
WorkThreads threadsOf(const benchmark::State& state) {
    WorkThreads threads;
    threads.count = static_cast<unsigned>(state.range(1));
    return threads;
}

void BM_BothHandsFast(benchmark::State& state) {
    const Setup& s = setupOf(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results = findForBothHands(s.list, s.profile, s.settings, s.criteria,
                                              s.threshold, FinderOrder::Rating, threadsOf(state));
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["kinds"] = static_cast<double>(s.kinds);
    state.counters["threads"] = threadCount(threadsOf(state));
}

void BM_BothHandsLiteral(benchmark::State& state) {
    const Setup& s = setupOf(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results = test::findForBothHandsLiterally(
            s.list, s.profile, s.settings, s.criteria, s.threshold, FinderOrder::Rating);
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_PrimaryHand(benchmark::State& state) {
    const Setup& s = setupOf(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results =
            findForOneHand(s.list, s.profile, s.settings, s.criteria, RatedHand::Primary,
                           s.threshold / 2, nullptr, FinderOrder::Rating, threadsOf(state));
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["threads"] = threadCount(threadsOf(state));
}

// The both-hands search with the limits of the range: 0 the era up to
// Velious, 1 that and the owned weapons with the bank.
void BM_BothHandsLimited(benchmark::State& state) {
    const Setup& s = setupOf(sizes[1]);
    CandidateLimits limits;
    limits.eraUpTo = Era::Velious;
    if (state.range(0) == 1) {
        limits.owned = OwnedScope::AlsoBank;
    }
    FinderQuery query;
    query.search = FinderSearch::BothHands;
    query.threshold = s.threshold;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results =
            runLimitedFinder(s.list, s.sources, s.owned, limits, s.profile, nullptr, nullptr,
                             s.settings, query, threadsOf(state));
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_PrimaryHandByName(benchmark::State& state) {
    const Setup& s = setupOf(state.range(0));
    for (auto _ : state) {
        const auto results =
            findForOneHand(s.list, s.profile, s.settings, s.criteria, RatedHand::Primary, 0,
                           nullptr, FinderOrder::Alpha, threadsOf(state));
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["threads"] = threadCount(threadsOf(state));
}

BENCHMARK(BM_BothHandsFast)
    ->ArgsProduct({{sizes[0], sizes[1], sizes[2]}, {0, 1}})
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BothHandsLiteral)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimaryHand)->ArgsProduct({{sizes[2]}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimaryHandByName)->ArgsProduct({{sizes[2]}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BothHandsLimited)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::FastestRuns reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const unsigned cores = threadCount({});
    std::printf("\nBoth hands, fastest runs, %u threads against one (the target: 100,000 weapons "
                "under 30 ms on the cores):\n",
                cores);
    for (const int size : sizes) {
        const std::string name = "BM_BothHandsFast/" + std::to_string(size);
        const double many = reporter.milliseconds(name + "/0/repeats:3");
        const double one = reporter.milliseconds(name + "/1/repeats:3");
        if (many < 0 || one < 0) {
            continue;
        }
        std::printf("  %7d weapons  %8.2f ms on %u threads  %8.2f ms on one  speed-up %.1f x\n",
                    size, many, cores, one, one / many);
    }
    return 0;
}
