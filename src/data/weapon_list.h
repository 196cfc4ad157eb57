#pragma once

#include "engine/weapon.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hiltmark {

// Every weapon of the weapon file, in file order. The list owns its weapons;
// a reload releases them all, so every reference into the old list dies.
class WeaponList {
public:
    std::size_t count() const { return m_weapons.size(); }
    const Weapon& at(std::size_t index) const { return *m_weapons[index]; }
    // Every weapon in file order, as the writers and the import's merge take them.
    std::vector<const Weapon*> pointers() const;
    void clear();
    void append(std::unique_ptr<Weapon> weapon);
    // Moves the weapon into blocks the list keeps, so a list read from a file
    // costs no allocation per weapon beyond its texts.
    void append(Weapon&& weapon);
    void reserve(std::size_t n) { m_weapons.reserve(n); }

private:
    static constexpr std::size_t blockSize = 1024;

    std::vector<Weapon*> m_weapons;
    std::vector<std::unique_ptr<Weapon>> m_single;
    std::vector<std::unique_ptr<Weapon[]>> m_blocks;
    std::size_t m_usedInBlock = blockSize;
};

// One accepted weapon. Predicates may hand back derived results that carry
// more (the finder's results do). Valid only until the list is reloaded.
struct WeaponResult {
    explicit WeaponResult(const Weapon& w) : weapon(&w) {}
    virtual ~WeaponResult() = default;
    const Weapon* weapon;
};

using ResultList = std::vector<std::unique_ptr<WeaponResult>>;

class WeaponPredicate {
public:
    virtual ~WeaponPredicate() = default;
    // Rejects the weapon (nullptr) or accepts it with a new result.
    virtual std::unique_ptr<WeaponResult> accept(const Weapon& weapon) = 0;
};

class ResultSorter {
public:
    virtual ~ResultSorter() = default;
    // Reorders the results in place.
    virtual void sort(std::span<std::unique_ptr<WeaponResult>> results) = 0;
};

// Runs the predicate over the list in file order, sorts the accepted results
// when a sorter is given, and replaces the output's content with them.
// Returns the number of results.
std::size_t filterAndSort(const WeaponList& list, WeaponPredicate& predicate, ResultSorter* sorter,
                          ResultList& output);

// The main window's filter: class, activity and suppression, in that order.
class MainWeaponFilter : public WeaponPredicate {
public:
    MainWeaponFilter(bool restrictToClass, std::uint32_t classMask, bool excludeInactive,
                     bool excludeSuppressed);
    std::unique_ptr<WeaponResult> accept(const Weapon& weapon) override;
    // The same test without a result.
    bool passes(const Weapon& weapon) const;

    bool restrictToClass;
    std::uint32_t classMask;
    bool excludeInactive;
    bool excludeSuppressed;
};

// Which of the main window's weapon selectors offers a weapon: the primary
// one every weapon but those for the off hand only ('O'); the off-hand one
// every weapon that is neither two-handed nor for the primary hand only ('P').
bool offeredForPrimaryHand(const Weapon& weapon);
bool offeredForOffHand(const Weapon& weapon);

// Called once per bad record of the weapon file with the message to show.
using BadRecordReporter = std::function<void(const std::string& message)>;

// The one program-wide list, created on first use.
WeaponList& weaponList();

// Refills the program-wide list from the weapon file in the working directory
// (or the given path), reporting bad records through the reporter.
void loadWeaponList(const BadRecordReporter& reporter = {});
void loadWeaponList(const std::string& path, const BadRecordReporter& reporter);

} // namespace hiltmark
