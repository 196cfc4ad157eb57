// import: a game server's item and spell tables into the weapon file and the
// haste file, merged by name as the window's import command merges them.
#include "cli/choices.h"
#include "cli/cli.h"
#include "cli/verb.h"
#include "data/file_path.h"
#include "data/folder_guard.h"
#include "data/haste_file.h"
#include "data/line_reader.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "engine/text.h"
#include "import/merge.h"
#include "import/server_tables.h"
#include "import/servers.h"
#include "import/summary.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace hiltmark::cli {

namespace {

struct ImportOptions {
    std::string itemsPath;
    std::string spellsPath;
    std::string zonesPath;
    std::string sourcesPath;
    std::string onExisting = "keep";
    bool dryRun = false;
    DataFileOptions files;
};

// A data file that is there but cannot be opened would read as empty, and
// the import would then write over it.
void requireReadable(const std::string& path, const char* what) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(pathFromUtf8(path), ec))) {
        return;
    }
    if (const std::string why = unreadableReason(path); !why.empty()) {
        throw FileError(std::string("cannot read the ") + what + " " + inQuotes(path) + ": " + why +
                        ".");
    }
}

// The weapon file's records. A record that cannot be read would be left out
// of the file the import writes, so the import stops rather than lose it.
std::unique_ptr<WeaponList> readWeapons(const std::string& path, Console& console) {
    requireReadable(path, "weapon file");
    auto list = std::make_unique<WeaponList>();
    // Counts the faults instead of stopping at the first, so that each unreadable record gets its
    // warning before the import is given up.
    std::size_t bad = 0;
    readWeaponFile(path, *list, [&](const std::string& message) {
        ++bad;
        // Only the last line of the message is printed. Without a line break rfind gives npos, and
        // adding 1 wraps it to 0, so the whole message is kept.
        console.err << "hiltmark-cli: warning: " << path << ": "
                    << message.substr(message.rfind('\n') + 1) << '\n';
    });
    if (bad > 0) {
        throw FileError(countText(bad, "record", "records") + " of the weapon file " +
                        inQuotes(path) + " cannot be read; the import would leave " +
                        (bad == 1 ? "it" : "them") + " out of the file it writes. Mend or remove " +
                        (bad == 1 ? "it" : "them") + " and import again.");
    }
    return list;
}

// Turns the option's text into the merge rule, ignoring letter case. The parser does not check
// this option, so a wrong word is caught here.
ExistingNames existingNamesRule(const std::string& text) {
    if (equalsIgnoringCase(text, "keep")) {
        return ExistingNames::Keep;
    }
    if (equalsIgnoringCase(text, "replace")) {
        return ExistingNames::Replace;
    }
    throw UsageError("--on-existing " + inQuotes(text) + ": not keep or replace.");
}

int runImport(const ImportOptions& options, Console& console) {
    const ExistingNames rule = existingNamesRule(options.onExisting);
    const std::string weaponPath = options.files.weaponPath();
    const std::string hastePath = options.files.hastePath();
    // One import at a time into a folder: a second one waits until the first
    // is done and then reads what it wrote, so that two runs at once end as
    // one after the other.
    const std::filesystem::path weaponFolder =
        std::filesystem::absolute(pathFromUtf8(weaponPath)).parent_path();
    const FolderLock lock(weaponFolder);
    if (!lock.held()) {
        throw FileError("The import into " + inQuotes(weaponPath) +
                        " cannot begin: " + lock.error() + ". Neither file was changed.");
    }
    recoverDataFiles(options.files, console);
    // The user's files first: a fault there is found before the tables are read.
    const std::unique_ptr<WeaponList> list = readWeapons(weaponPath, console);
    requireReadable(hastePath, "haste item file");
    const std::vector<HasteItem> haste = loadHasteItems(hastePath);

    ServerImport imported = importServerTables(options.itemsPath, options.spellsPath);
    if (!imported.ok) {
        throw FileError(imported.error);
    }
    if (!options.zonesPath.empty()) {
        std::string error;
        if (!addItemSources(options.zonesPath, options.sourcesPath, imported, error)) {
            throw FileError(error);
        }
    }
    for (const ImportReport& report : imported.reports) {
        console.err << "hiltmark-cli: warning: " << reportText(report) << '\n';
    }

    const std::vector<const Weapon*> weapons = list->pointers();
    const std::vector<const HasteItem*> hasteItems = recordPointers<HasteItem>(haste);
    const MergeCount weaponCount = mergeByName(weapons, imported.weapons, rule).count;
    const MergeCount hasteCount = mergeByName(hasteItems, imported.hasteItems, rule).count;
    console.out << importSummaryText(imported, weaponCount, hasteCount, weaponPath, hastePath)
                << '\n';

    if (options.dryRun) {
        console.out << importResultText(weaponCount, hasteCount, rule, false)
                    << " Nothing was written (--dry-run).\n";
        return exitSuccess;
    }
    // The data folder's record notes the import, when its weapon file is the
    // one written.
    std::vector<FileContent> alongside;
    std::optional<std::string> record;
    if (options.files.weaponFile.empty()) {
        std::vector<std::string> tables = {options.itemsPath, options.spellsPath};
        if (!options.zonesPath.empty()) {
            tables.push_back(options.zonesPath);
            tables.push_back(options.sourcesPath);
        }
        record = recordTextAfterImport(options.files.dataDir, tablesImportToday(tables, rule));
        if (record) {
            alongside.push_back({serverRecordPath(options.files.dataDir), *record});
        }
    }
    const ImportWrite written =
        writeImport(weaponPath, weapons, hastePath, hasteItems, imported, rule, alongside);
    if (!written.write) {
        throw FileError(written.write.error + " Neither file was changed.");
    }
    console.out << importResultText(written.weapons, written.hasteItems, rule, true) << '\n';
    return exitSuccess;
}

} // namespace

Verb addImportVerb(CLI::App& parser) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command = parser.add_subcommand(
        "import", "Import the melee weapons and worn-haste items of a game server's items and "
                  "spells_new tables (tab-separated, as a database client exports them) into "
                  "the weapon file and the haste item file, by name, as the window's import "
                  "command does");
    command->add_option("ITEMS", options->itemsPath, "The server's items table")
        ->required()
        ->type_name("ITEMS.tsv");
    command->add_option("SPELLS", options->spellsPath, "The server's spells_new table")
        ->required()
        ->type_name("SPELLS.tsv");
    CLI::Option* zones =
        command
            ->add_option("--zones", options->zonesPath,
                         "The server's zone table: with --sources, the era of each weapon and "
                         "the zones where it drops and is sold, kept beside the weapon file")
            ->type_name("ZONE.tsv");
    command
        ->add_option("--sources", options->sourcesPath,
                     "The item sources (item_id, zone, how: loot or merchant)")
        ->type_name("ITEM_SOURCES.tsv")
        ->needs(zones);
    zones->needs(command->get_option("--sources"));
    command
        ->add_option("--on-existing", options->onExisting,
                     "What becomes of your records whose names the import also brings: keep "
                     "(yours stay, only new names are added; the default) or replace (the "
                     "imported ones take their place)")
        ->type_name("keep|replace");
    command->add_flag("--dry-run", options->dryRun,
                      "Print what the import would add and replace, and write nothing");
    addDataFileOptions(*command, options->files, false);

    return {command, [options](Console& console) { return runImport(*options, console); }};
}

} // namespace hiltmark::cli
