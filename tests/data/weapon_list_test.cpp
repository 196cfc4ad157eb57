/*
 * Tests how a weapon list is filtered, ordered and loaded from a file. The filter tests build a
 * list in memory with makeList, run filterAndSort with a predicate and sometimes a sorter, then
 * compare the returned count and the ResultList with the expected weapons. Results point at
 * weapons inside the list, so a list has to outlive the results checked against it. The load test
 * works on the single list that weaponList() returns, which the whole process shares, and leaves
 * it empty.
 */
#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

// A list built in memory, in the order given.
WeaponList makeList(const std::vector<Weapon>& weapons) {
    WeaponList list;
    for (const Weapon& w : weapons) {
        // Copies each weapon and hands ownership to the list, so identity checks must use
        // &list.at(i), not the address of the weapon passed in.
        list.append(std::make_unique<Weapon>(w));
    }
    return list;
}

// Fields not named here keep their defaults. A usableBy of 0 has no class bit set, so no class can
// use the weapon.
Weapon weapon(std::string name, ClassMask usableBy, bool inactive = false,
              bool suppressed = false) {
    Weapon w;
    w.name = std::move(name);
    w.usableBy = usableBy;
    w.noLongerDropped = inactive;
    w.suppress = suppressed;
    return w;
}

std::vector<std::string> names(const ResultList& results) {
    std::vector<std::string> out;
    for (const auto& r : results) {
        out.push_back(r->weapon->name);
    }
    return out;
}

// Never returns null, so each weapon in the list gives one result and a test can look at order and
// clearing alone.
class AcceptAll : public WeaponPredicate {
public:
    std::unique_ptr<WeaponResult> accept(const Weapon& w) override {
        return std::make_unique<WeaponResult>(w);
    }
};

// Sorts in place: through the span it can move the owning pointers about, but it cannot add or
// drop results.
class Reverse : public ResultSorter {
public:
    void sort(std::span<std::unique_ptr<WeaponResult>> results) override {
        std::reverse(results.begin(), results.end());
    }
};

struct FilterCase {
    bool restrictToClass;
    bool excludeInactive;
    bool excludeSuppressed;
    // Names in list order, since the filter runs without a sorter.
    std::vector<std::string> accepted;
};

TEST(MainWeaponFilter, AppliesClassActivityAndSuppression) {
    const WeaponList list = makeList({
        weapon("Warrior sword", ClassBit::Warrior),
        weapon("Nobody's", 0),
        weapon("Monk staff", ClassBit::Monk),
        weapon("Old", ClassBit::Warrior, true),
        weapon("Hidden", ClassBit::Warrior, false, true),
        weapon("Old and hidden", ClassBit::Warrior, true, true),
    });
    // "Nobody's" shares no bit with Warrior, so only the class restriction drops it. "Old and
    // hidden" carries both flags and falls to either exclusion alone, which is why it is absent
    // from each row that sets one.
    const FilterCase cases[] = {
        {false,
         false,
         false,
         {"Warrior sword", "Nobody's", "Monk staff", "Old", "Hidden", "Old and hidden"}},
        {true, false, false, {"Warrior sword", "Old", "Hidden", "Old and hidden"}},
        {false, true, false, {"Warrior sword", "Nobody's", "Monk staff", "Hidden"}},
        {false, false, true, {"Warrior sword", "Nobody's", "Monk staff", "Old"}},
        {true, true, true, {"Warrior sword"}},
    };
    for (const auto& c : cases) {
        MainWeaponFilter filter(c.restrictToClass, ClassBit::Warrior, c.excludeInactive,
                                c.excludeSuppressed);
        ResultList results;
        EXPECT_EQ(filterAndSort(list, filter, nullptr, results), c.accepted.size());
        EXPECT_EQ(names(results), c.accepted)
            << c.restrictToClass << c.excludeInactive << c.excludeSuppressed;
    }
}

TEST(FilterAndSort, AnEmptyListGivesNoResultsAndEmptiesTheOutput) {
    const WeaponList full = makeList({weapon("A", 1)});
    const WeaponList empty;
    AcceptAll all;
    ResultList results;
    // Fills the output first, so the run over the empty list has a result to clear away.
    filterAndSort(full, all, nullptr, results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(filterAndSort(empty, all, nullptr, results), 0u);
    EXPECT_TRUE(results.empty());
}

TEST(FilterAndSort, KeepsFileOrderOrTheSortersOrder) {
    // Two weapons share the name "B", so only their addresses can tell which one a result refers
    // to.
    const WeaponList list = makeList({weapon("B", 1), weapon("A", 1), weapon("B", 2)});
    AcceptAll all;
    ResultList results;
    filterAndSort(list, all, nullptr, results);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]->weapon, &list.at(0));
    EXPECT_EQ(results[2]->weapon, &list.at(2));

    Reverse reverse;
    EXPECT_EQ(filterAndSort(list, all, &reverse, results), 3u);
    EXPECT_EQ(results[0]->weapon, &list.at(2));
    EXPECT_EQ(results[1]->weapon, &list.at(1));
    EXPECT_EQ(results[2]->weapon, &list.at(0));
}

// A predicate's own result type reaches the caller intact.
struct RatedResult : WeaponResult {
    RatedResult(const Weapon& w, int dpm) : WeaponResult(w), dpm(dpm) {}
    int dpm;
};

class RateByDamage : public WeaponPredicate {
public:
    std::unique_ptr<WeaponResult> accept(const Weapon& w) override {
        // A null result rejects the weapon. Damage 5 is dropped, 12 gives 12 x 6 = 72 and 20 gives
        // 120.
        if (w.damage < 10) {
            return nullptr;
        }
        return std::make_unique<RatedResult>(w, w.damage * 6);
    }
};

TEST(FilterAndSort, DerivedResultsAndASecondRunReplaceTheFirst) {
    std::vector<Weapon> weapons(3);
    weapons[0].damage = 5;
    weapons[1].damage = 12;
    weapons[2].damage = 20;
    const WeaponList list = makeList(weapons);
    ResultList results;
    AcceptAll all;
    filterAndSort(list, all, nullptr, results);
    RateByDamage rate;
    ASSERT_EQ(filterAndSort(list, rate, nullptr, results), 2u);
    ASSERT_EQ(results.size(), 2u);
    // The list holds base class pointers. The cast would give null if filterAndSort had rebuilt
    // the results as plain WeaponResult objects.
    const auto* first = dynamic_cast<const RatedResult*>(results[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->dpm, 72);
    // The first weapon was rejected, so the second result belongs to the third weapon.
    EXPECT_EQ(results[1]->weapon, &list.at(2));
}

TEST(WeaponListLoad, TheProgramListIsOneAndAReloadReplacesIt) {
    test::TempDir dir;
    const std::string path = dir.file(weaponFileName());
    Weapon a = weapon("A", 1);
    Weapon b = weapon("B", 1);
    ASSERT_TRUE(writeWeaponFile(path, std::vector<const Weapon*>{&a, &b}));

    // The reference stays good across loads because loading refills this object instead of making
    // another.
    WeaponList& list = weaponList();
    EXPECT_EQ(&list, &weaponList());
    std::vector<std::string> messages;
    loadWeaponList(path, [&messages](const std::string& m) { messages.push_back(m); });
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(1).name, "B");

    // Had the reload appended, the count would be 3 rather than 1.
    ASSERT_TRUE(writeWeaponFile(path, std::vector<const Weapon*>{&b}));
    loadWeaponList(path, {});
    ASSERT_EQ(weaponList().count(), 1u);
    EXPECT_EQ(weaponList().at(0).name, "B");
    EXPECT_TRUE(messages.empty());

    // The default name is looked for in the working directory.
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back before the next check.
    std::filesystem::current_path(dir.path());
    loadWeaponList();
    std::filesystem::current_path(previous);
    EXPECT_EQ(weaponList().count(), 1u);
    // With the file gone, a load must empty the list and not keep the weapon from the load before.
    std::filesystem::remove(path);
    loadWeaponList(path, {});
    EXPECT_EQ(weaponList().count(), 0u);
}

} // namespace
} // namespace hiltmark
