#pragma once

#include "data/haste_file.h"
#include "data/safe_write.h"
#include "engine/text.h"
#include "engine/weapon.h"
#include "import/server_tables.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace hiltmark {

// What becomes of a user's record whose name an import also brings.
enum class ExistingNames { Keep, Replace };

// How the imported records of one file meet those already in it. Names are
// compared ignoring letter case.
struct MergeCount {
    std::size_t added = 0;   // imported with a name the file does not hold
    std::size_t known = 0;   // imported with a name the file holds already
    std::size_t removed = 0; // the file's records that the known ones replace
};

// The records as the merge and the writers take them.
template <typename Record>
std::vector<const Record*> recordPointers(std::span<const Record> records) {
    std::vector<const Record*> pointers;
    pointers.reserve(records.size());
    for (const Record& record : records) {
        pointers.push_back(&record);
    }
    return pointers;
}

// As the editing dialogs write their files: by name ignoring case, records of
// one name in the order they came.
template <typename Record> void sortByName(std::vector<const Record*>& records) {
    std::stable_sort(records.begin(), records.end(), [](const Record* a, const Record* b) {
        return compareIgnoringCase(a->name, b->name) < 0;
    });
}

template <typename Record> struct Merged {
    // By name ignoring case, as the editing dialogs write their files (and as
    // the main window's lists then show them); records of one name keep
    // their order, the file's before the import's.
    std::vector<const Record*> records;
    MergeCount count;
};

Merged<Weapon> mergeByName(std::span<const Weapon* const> existing,
                           std::span<const Weapon> imported, ExistingNames rule);
Merged<HasteItem> mergeByName(std::span<const HasteItem* const> existing,
                              std::span<const HasteItem> imported, ExistingNames rule);

// The sources file at path with the import's sources laid over it, item by
// item; an import read without the zone tables leaves the items the file
// already knows as they are. problem receives the first thing that kept the
// file from being read whole (left empty when nothing did), for the import
// must not write over what it could not read.
WeaponSources mergedSources(const std::string& path, const ServerImport& imported,
                            std::string& problem);

// What an import into the weapon file and the haste file came to.
struct ImportWrite {
    WriteResult write;
    MergeCount weapons;
    MergeCount hasteItems;
};

// Merges the import into the two files' current records and writes each file
// that gains or loses a record, whole, and the sources beside the weapon file
// when the import brings them, with writeFilesTogether: either all files take
// the import or none does, also when the run is cut short (the next start
// finishes it through recoverInterruptedWrites(weaponPath)). The files given
// alongside (the data folder's server record) are written in the same write
// when the tables' records change the files (a weapon or haste file written,
// or the sources of the zone tables), never alone.
ImportWrite writeImport(const std::string& weaponPath, std::span<const Weapon* const> weapons,
                        const std::string& hastePath, std::span<const HasteItem* const> hasteItems,
                        const ServerImport& imported, ExistingNames rule,
                        std::span<const FileContent> alongside = {});

} // namespace hiltmark
