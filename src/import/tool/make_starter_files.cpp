// Makes the starter weapon, sources and haste files from a server's item,
// spell, zone and item source tables and the sample weapons.
// scripts/make_starter.sh runs it on the export beside the project:
//
//   hiltmark_make_starter_files <items.tsv> <spells_new.tsv> <zone.tsv>
//                               <item_sources.tsv> <samples> <folder>

#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "import/server_tables.h"
#include "import/starter.h"

#include <cstdio>
#include <string>
#include <vector>

// Returns 2 for a wrong number of arguments, 1 when an input or the write fails, and 0 on success.
// Every input is read and checked before the folder is written to, so a bad table or sample file
// leaves the starter files as they were.
int main(int argc, char** argv) {
    using namespace hiltmark;
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: %s <items.tsv> <spells_new.tsv> <zone.tsv> <item_sources.tsv> "
                     "<sample weapon file> <folder>\n",
                     argv[0]);
        return 2;
    }
    ServerImport imported = importServerTables(argv[1], argv[2]);
    if (!imported.ok) {
        std::fprintf(stderr, "%s\n", imported.error.c_str());
        return 1;
    }
    std::string error;
    // Adds to the import made above, so it can run only after that one has succeeded.
    if (!addItemSources(argv[3], argv[4], imported, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Reports are printed but do not stop the run.
    for (const ImportReport& report : imported.reports) {
        std::fprintf(stderr, "%s\n", reportText(report).c_str());
    }
    WeaponList samples;
    bool badSample = false;
    // Any message from the reader marks the whole sample file as unusable, so one faulty line is
    // enough to stop before writing.
    readWeaponFile(argv[5], samples, [&badSample](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        badSample = true;
    });
    // The count also catches a file that gave no message but holds no weapon.
    if (badSample || samples.count() == 0) {
        std::fprintf(stderr, "The sample weapons in %s cannot be used.\n", argv[5]);
        return 1;
    }
    // These point into samples, so they are gathered once reading is over, and samples must
    // outlive the write.
    std::vector<const Weapon*> sampleWeapons;
    for (std::size_t i = 0; i < samples.count(); ++i) {
        sampleWeapons.push_back(&samples.at(i));
    }
    const WriteResult written = writeStarterFiles(argv[6], imported, sampleWeapons);
    if (!written) {
        std::fprintf(stderr, "%s\n", written.error.c_str());
        return 1;
    }
    std::printf("%zu weapons and %zu samples, %zu haste items written to %s\n",
                imported.weapons.size(), sampleWeapons.size(), imported.hasteItems.size(), argv[6]);
    return 0;
}
