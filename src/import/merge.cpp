#include "import/merge.h"

#include "data/weapon_file.h"
#include "engine/text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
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

// The file's bytes, or nothing when there is no such file.
std::optional<std::string> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

WeaponSources mergedSources(const std::string& path, const ServerImport& imported) {
    WeaponSources sources = readSourcesFile(path);
    for (const auto& [number, origin] : imported.sources.items) {
        // Without the zone tables the import knows the item but not its
        // sources; what an earlier import found stays.
        if (imported.hasSources || !sources.items.contains(number)) {
            sources.items[number] = origin;
        }
    }
    return sources;
}

namespace {

// Puts a file back as it was before a write that the import takes back.
void restore(const std::string& path, const std::optional<std::string>& bytes) {
    if (bytes) {
        writeFileAtomically(path, *bytes);
    } else {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

} // namespace

ImportWrite writeImport(const std::string& weaponPath, std::span<const Weapon* const> weapons,
                        const std::string& hastePath, std::span<const HasteItem* const> hasteItems,
                        const ServerImport& imported, ExistingNames rule) {
    const Merged<Weapon> mergedWeapons = mergeByName(weapons, imported.weapons, rule);
    const Merged<HasteItem> mergedHaste = mergeByName(hasteItems, imported.hasteItems, rule);
    ImportWrite result;
    result.weapons = mergedWeapons.count;
    result.hasteItems = mergedHaste.count;

    const bool weaponsChange = changes(mergedWeapons.count, rule);
    const bool hasteChanges = changes(mergedHaste.count, rule);
    const std::string sourcesPath = sourcesPathFor(weaponPath);
    const bool sourcesChange = !imported.sources.empty();
    const std::optional<std::string> oldSources =
        sourcesChange && (weaponsChange || hasteChanges) ? bytesOf(sourcesPath) : std::nullopt;
    const std::optional<std::string> oldWeaponFile =
        weaponsChange && hasteChanges ? bytesOf(weaponPath) : std::nullopt;
    if (sourcesChange) {
        result.write = writeSourcesFile(sourcesPath, mergedSources(sourcesPath, imported));
        if (!result.write) {
            return result;
        }
    }
    if (weaponsChange) {
        result.write = writeWeaponFile(weaponPath, mergedWeapons.records);
        if (!result.write) {
            if (sourcesChange) {
                restore(sourcesPath, oldSources);
            }
            return result;
        }
    }
    if (hasteChanges) {
        result.write = saveHasteItems(hastePath, mergedHaste.records);
        if (!result.write) {
            if (weaponsChange) {
                restore(weaponPath, oldWeaponFile);
            }
            if (sourcesChange) {
                restore(sourcesPath, oldSources);
            }
        }
    }
    return result;
}

} // namespace hiltmark
