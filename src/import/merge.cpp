/*
 * Lays imported weapons and haste items over the records already in the data files and writes the
 * outcome in one joint write. Both kinds go through one template that compares names without
 * regard to letter case, counts what is new, known and removed, and gives back sorted pointers.
 * These point into the caller's records and the import, so both must outlive the merged result.
 * The counts then decide which files are written at all.
 */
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

// With Axe, axe and Club in the file and AXE and Spear imported, Replace gives AXE, Club, Spear
// with 1 added, 1 known and 2 removed. Keep gives Axe, axe, Club, Spear with 1 added, 1 known and
// none removed.
template <typename Record>
Merged<Record> merge(std::span<const Record* const> existing, std::span<const Record> imported,
                     ExistingNames rule) {
    // Holds the names of the file alone and is not extended by the import, so two imported records
    // with the same new name are both added.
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
    // Under Keep, known names leave the file as it was. Under Replace one known name is enough for
    // a rewrite, even if the records are equal.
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

// problem must be empty on entry, since a text already in it would hide the first message of this
// read.
WeaponSources mergedSources(const std::string& path, const ServerImport& imported,
                            std::string& problem) {
    WeaponSources sources = readSourcesFile(path, [&problem](const std::string& message) {
        if (problem.empty()) {
            problem = message;
        }
    });
    for (const auto& [number, origin] : imported.sources.items) {
        // Without the zone tables the import knows the item but not its
        // sources; what an earlier import found stays.
        if (imported.hasSources || !sources.items.contains(number)) {
            sources.items[number] = origin;
        }
    }
    return sources;
}

ImportWrite writeImport(const std::string& weaponPath, std::span<const Weapon* const> weapons,
                        const std::string& hastePath, std::span<const HasteItem* const> hasteItems,
                        const ServerImport& imported, ExistingNames rule,
                        std::span<const FileContent> alongside) {
    const Merged<Weapon> mergedWeapons = mergeByName(weapons, imported.weapons, rule);
    const Merged<HasteItem> mergedHaste = mergeByName(hasteItems, imported.hasteItems, rule);
    ImportWrite result;
    result.weapons = mergedWeapons.count;
    result.hasteItems = mergedHaste.count;

    // The files take the import together or not at all, even across a crash;
    // the weapon file comes first, so the next start finishes what its
    // journal names.
    std::vector<FileContent> files;
    // Sources from an import without the zone tables do not set this: they may still be written,
    // but the files given alongside then stay out.
    bool taken = false; // a record of the tables is in the files now
    // The three texts are declared outside the blocks that fill them, so they still exist when
    // writeFilesTogether runs.
    std::string weaponText;
    std::string hasteText;
    std::string sourcesText;
    if (changes(mergedWeapons.count, rule)) {
        weaponText = weaponFileText(mergedWeapons.records);
        files.push_back({weaponPath, weaponText});
        taken = true;
    }
    if (changes(mergedHaste.count, rule)) {
        hasteText = hasteFileText(mergedHaste.records);
        files.push_back({hastePath, hasteText});
        taken = true;
    }
    if (!imported.sources.empty()) {
        const std::string sourcesPath = sourcesPathFor(weaponPath);
        std::string problem;
        sourcesText = sourcesFileText(mergedSources(sourcesPath, imported, problem));
        // Leaves before anything is written, so the weapon and haste files stay untouched as well.
        // The counts in result are already filled and tell what the merge would have done, so
        // callers must look at write.ok first.
        if (!problem.empty()) {
            result.write.ok = false;
            result.write.error = "The import would write over the weapons' sources file " +
                                 sourcesPath + ", which it could not read whole: " + problem;
            return result;
        }
        files.push_back({sourcesPath, sourcesText});
        taken = taken || imported.hasSources;
    }
    if (taken) {
        files.insert(files.end(), alongside.begin(), alongside.end());
    }
    // Reached with an empty list too, when neither records nor sources gave anything to write.
    result.write = writeFilesTogether(files);
    return result;
}

} // namespace hiltmark
