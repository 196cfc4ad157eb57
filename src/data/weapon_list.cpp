/*
 * Holds the loaded weapons, filters them into sorted results and fills the program-wide list from
 * disk. The list keeps one vector of pointers in file order over two kinds of storage: single
 * allocations and blocks. Results point at the list's weapons instead of copying them, so they
 * must be dropped before a clear or reload.
 */
#include "data/weapon_list.h"

#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_origin.h"

namespace hiltmark {

std::vector<const Weapon*> WeaponList::pointers() const {
    return {m_weapons.begin(), m_weapons.end()};
}

void WeaponList::clear() {
    m_weapons.clear();
    m_single.clear();
    m_blocks.clear();
    // Marks the block as full, so the next append allocates one instead of calling back() on an
    // empty vector.
    m_usedInBlock = blockSize;
}

void WeaponList::append(std::unique_ptr<Weapon> weapon) {
    m_weapons.push_back(weapon.get());
    m_single.push_back(std::move(weapon));
}

// A block never changes size, and growing m_blocks moves only the owning pointers, so the
// addresses kept in m_weapons stay valid.
void WeaponList::append(Weapon&& weapon) {
    if (m_usedInBlock == blockSize) {
        m_blocks.push_back(std::make_unique<Weapon[]>(blockSize));
        m_usedInBlock = 0;
    }
    Weapon& slot = m_blocks.back()[m_usedInBlock++];
    slot = std::move(weapon);
    m_weapons.push_back(&slot);
}

std::size_t filterAndSort(const WeaponList& list, WeaponPredicate& predicate, ResultSorter* sorter,
                          ResultList& output) {
    // Collected apart from output, which keeps its old results until filtering and sorting are
    // done.
    ResultList results;
    results.reserve(list.count());
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (auto result = predicate.accept(list.at(i))) {
            results.push_back(std::move(result));
        }
    }
    if (sorter != nullptr) {
        sorter->sort(std::span<std::unique_ptr<WeaponResult>>(results));
    }
    output = std::move(results);
    return output.size();
}

MainWeaponFilter::MainWeaponFilter(bool restrictToClass, std::uint32_t classMask,
                                   bool excludeInactive, bool excludeSuppressed)
    : restrictToClass(restrictToClass), classMask(classMask), excludeInactive(excludeInactive),
      excludeSuppressed(excludeSuppressed) {}

std::unique_ptr<WeaponResult> MainWeaponFilter::accept(const Weapon& weapon) {
    return passes(weapon) ? std::make_unique<WeaponResult>(weapon) : nullptr;
}

// Each test applies only when its switch is on. With restrictToClass and classMask 4, a weapon
// with usableBy 3 fails because no bit is shared.
bool MainWeaponFilter::passes(const Weapon& weapon) const {
    return !(restrictToClass && (classMask & weapon.usableBy) == 0) &&
           !(excludeInactive && weapon.noLongerDropped) && !(excludeSuppressed && weapon.suppress);
}

bool offeredForPrimaryHand(const Weapon& weapon) {
    return weapon.hand != handOffOnly;
}

bool offeredForOffHand(const Weapon& weapon) {
    return !isTwoHanded(weapon.type) && weapon.hand != handPrimaryOnly;
}

WeaponList& weaponList() {
    static WeaponList list;
    return list;
}

void loadWeaponList(const BadRecordReporter& reporter) {
    loadWeaponList(weaponFileName(), reporter);
}

// Refills the shared list and then replaces the sources, using a path derived from the same file
// so that both belong together.
void loadWeaponList(const std::string& path, const BadRecordReporter& reporter) {
    readWeaponFile(path, weaponList(), reporter);
    weaponSources() = readSourcesFile(sourcesPathFor(path), reporter);
}

} // namespace hiltmark
