#include "import/merge.h"

#include "data/weapon_file.h"
#include "engine/text.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace hiltmark {

namespace {

// Names that equalsIgnoringCase takes as one give one key.
std::string nameKey(const std::string& name) {
    return lowerCaseText(name);
}

template <typename Record>
Merged<Record> merge(std::span<const Record* const> existing, std::span<const Record> imported,
                     ExistingNames rule) {
    std::unordered_set<std::string> held;
    for (const Record* record : existing) {
        held.insert(nameKey(record->name));
    }
    std::unordered_set<std::string> replaced;
    Merged<Record> merged;
    std::vector<const Record*> taken;
    for (const Record& record : imported) {
        std::string key = nameKey(record.name);
        if (!held.contains(key)) {
            ++merged.count.added;
            taken.push_back(&record);
        } else {
            ++merged.count.known;
            if (rule == ExistingNames::Replace) {
                replaced.insert(std::move(key));
                taken.push_back(&record);
            }
        }
    }
    for (const Record* record : existing) {
        if (replaced.contains(nameKey(record->name))) {
            ++merged.count.removed;
        } else {
            merged.records.push_back(record);
        }
    }
    merged.records.insert(merged.records.end(), taken.begin(), taken.end());
    sortByName(merged.records);
    return merged;
}

bool changes(const MergeCount& count, ExistingNames rule) {
    return count.added > 0 || (rule == ExistingNames::Replace && count.known > 0);
}

} // namespace

Merged<Weapon> mergeByName(std::span<const Weapon* const> existing,
                           std::span<const Weapon> imported, ExistingNames rule) {
    return merge(existing, imported, rule);
}

Merged<HasteItem> mergeByName(std::span<const HasteItem* const> existing,
                              std::span<const HasteItem> imported, ExistingNames rule) {
    return merge(existing, imported, rule);
}

ImportWrite writeImport(const std::string& weaponPath, std::span<const Weapon* const> weapons,
                        const std::string& hastePath, std::span<const HasteItem* const> hasteItems,
                        const ServerImport& imported, ExistingNames rule) {
    const Merged<Weapon> mergedWeapons = mergeByName(weapons, imported.weapons, rule);
    const Merged<HasteItem> mergedHaste = mergeByName(hasteItems, imported.hasteItems, rule);
    ImportWrite result;
    result.weapons = mergedWeapons.count;
    result.hasteItems = mergedHaste.count;

    // Both files take the import or neither does, even across a crash.
    std::vector<FileContent> files;
    std::string weaponText;
    std::string hasteText;
    if (changes(mergedWeapons.count, rule)) {
        weaponText = weaponFileText(mergedWeapons.records);
        files.push_back({weaponPath, weaponText});
    }
    if (changes(mergedHaste.count, rule)) {
        hasteText = hasteFileText(mergedHaste.records);
        files.push_back({hastePath, hasteText});
    }
    result.write = writeFilesTogether(files);
    return result;
}

} // namespace hiltmark
