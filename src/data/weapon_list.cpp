#include "data/weapon_list.h"

#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_origin.h"

namespace hiltmark {

std::vector<const Weapon*> WeaponList::pointers() const {
    std::vector<const Weapon*> out;
    out.reserve(m_weapons.size());
    for (const std::unique_ptr<Weapon>& weapon : m_weapons) {
        out.push_back(weapon.get());
    }
    return out;
}

std::size_t filterAndSort(const WeaponList& list, WeaponPredicate& predicate, ResultSorter* sorter,
                          ResultList& output) {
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
    if (restrictToClass && (classMask & weapon.usableBy) == 0) {
        return nullptr;
    }
    if (excludeInactive && weapon.noLongerDropped) {
        return nullptr;
    }
    if (excludeSuppressed && weapon.suppress) {
        return nullptr;
    }
    return std::make_unique<WeaponResult>(weapon);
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

void loadWeaponList(const std::string& path, const BadRecordReporter& reporter) {
    readWeaponFile(path, weaponList(), reporter);
    weaponSources() = readSourcesFile(sourcesPathFor(path), reporter);
}

} // namespace hiltmark
