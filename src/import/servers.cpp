/*
 * Knows the game servers whose weapon, haste and sources files the program brings, installs those
 * files in a data folder and later swaps them for another server's. Nothing is kept between calls:
 * the folder's record is read anew whenever it is asked for. The text serverRecordText writes is
 * what readServerRecord reads back, so both sides of that format must change together. A change of
 * server takes two steps: prepareServerSwitch reads and compares without writing, then
 * writeServerSwitch merges what it found and hands all the files to writeFilesTogether.
 */
#include "import/servers.h"

#include "data/file_path.h"
#include "data/line_reader.h"
#include "data/names.h"
#include "data/weapon_file.h"
#include "data/windows_api.h"
#include "engine/text.h"
#include "import/summary.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace hiltmark {

namespace {

// The first string of an entry is a key: it names the bundled folder, and data folders hold it in
// their records. Changing one would leave existing records naming a server that findGameServer no
// longer finds. The last two values are the year and month of the tables.
constexpr std::array<GameServer, 2> servers = {{
    {"takp", "The Al'Kabor Project (TAKP)",
     "The game as its last Macintosh version left it, classic to Planes of Power.", 2023, 7},
    {"quarm", "Project Quarm",
     "A later server on the same classic rules, classic to Planes of Power, with items and zones "
     "of its own.",
     2024, 1},
}};

// Indexed from 0, so month 7 is entry 6; callers clamp the month to 1 to 12 first.
constexpr std::array<std::string_view, 12> monthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// An empty folder leaves the name as it is, relative to the working directory. Otherwise both
// parts are joined as filesystem paths converted from UTF-8, so that the platform's own separator
// and character width apply.
std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : utf8FromPath(pathFromUtf8(folder) / pathFromUtf8(name));
}

std::filesystem::path runningProgram() {
#if defined(_WIN32)
    // Room for the longest extended path Windows allows, 32767 characters, and its closing null.
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // 0 means the call failed, and a length that fills the buffer means the path was cut short. A
    // cut path would lead to a wrong folder, so both give an empty one.
    if (length == 0 || length >= buffer.size()) {
        return {};
    }
    buffer.resize(length);
    return std::filesystem::path(buffer);
#elif defined(__linux__)
    std::error_code error;
    // The kernel keeps this link pointing at the running program's file, so the result does not
    // depend on how the program was started or on the working directory. The form with an error
    // code reports a failure without throwing.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
#else
    return {};
#endif
}

// The whole file; false when it cannot be read as a data file.
bool readWhole(const std::string& path, std::string& content) {
    InputFile file(path, dataFileSizeLimit);
    if (!file) {
        return false;
    }
    content.clear();
    char block[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        content.append(block, got);
    }
    // fread gives 0 both at the end of the file and on an error. Only ferror tells them apart;
    // without it a file read halfway would be installed as if it were whole.
    return std::ferror(file.get()) == 0;
}

// Does not throw: a path whose state cannot be found out counts as absent.
bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(pathFromUtf8(path), error);
}

// Reads a weapon file into the list; the first bad record becomes the problem.
void readWeapons(const std::string& path, WeaponList& list, std::string& problem) {
    readWeaponFile(path, list, [&problem](const std::string& message) {
        // Only an empty problem is filled, so one string can be passed through several reads and
        // still hold the earliest failure.
        if (problem.empty()) {
            problem = message;
        }
    });
}

// Keeps the first message, as readWeapons does, and also leaves a problem from an earlier read in
// place. The path is put in front because the message alone goes into a text shown for several
// files.
WeaponSources readSources(const std::string& path, std::string& problem) {
    return readSourcesFile(path, [&problem, &path](const std::string& message) {
        if (problem.empty()) {
            problem = "The weapons' sources file " + path + " cannot be read whole: " + message;
        }
    });
}

// The first line of a record that names no server.
constexpr std::string_view noServer = "none";
constexpr std::string_view importTag = "imported";

// A line of blanks alone comes out empty: the first erase then removes everything, and the second
// starts at npos + 1, which is 0.
std::string trimmedBlanks(std::string_view line) {
    std::string text(line);
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    return text;
}

// Keeps the date in importLine at a fixed width: 7 becomes "07" and 12 stays "12". parseImportLine
// finds the month and day by position and needs this.
std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Writes the tab-separated line that parseImportLine reads, for example "imported", "2027-01-01",
// "keep", "items.tsv". The table names are written as they are, so they must hold no tab or line
// break; tablesImportToday sees to that.
std::string importLine(const TablesImport& imported) {
    std::string line = std::string(importTag) + '\t' + std::to_string(imported.year) + '-' +
                       twoDigits(imported.month) + '-' + twoDigits(imported.day) + '\t' +
                       (imported.replaced ? "replace" : "keep");
    for (const std::string& table : imported.tables) {
        line += '\t' + table;
    }
    return line;
}

// An import line; nothing for any other line or one whose date or rule does
// not read.
std::optional<TablesImport> parseImportLine(std::string_view line) {
    const std::vector<std::string_view> fields = tabFields(line);
    // The size checks come first, so the indexing that follows stays in range. Three fields are
    // enough: an import without table names still reads.
    if (fields.size() < 3 || fields[0] != importTag || fields[1].size() != 10 ||
        fields[1][4] != '-' || fields[1][7] != '-') {
        return std::nullopt;
    }
    // In "2027-01-01" the year is at 0 to 3, the month at 5 and 6 and the day at 8 and 9, with the
    // dashes at 4 and 7.
    const std::optional<long long> year = digitsNumber(fields[1].substr(0, 4));
    const std::optional<long long> month = digitsNumber(fields[1].substr(5, 2));
    const std::optional<long long> day = digitsNumber(fields[1].substr(8, 2));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    TablesImport imported;
    imported.year = static_cast<int>(*year);
    imported.month = static_cast<int>(*month);
    imported.day = static_cast<int>(*day);
    if (fields[2] == "replace") {
        imported.replaced = true;
    } else if (fields[2] != "keep") {
        return std::nullopt;
    }
    for (std::size_t i = 3; i < fields.size(); ++i) {
        if (!fields[i].empty()) {
            // Makes a string of its own from the field, which is only a view into the line and
            // must not outlive it.
            imported.tables.emplace_back(fields[i]);
        }
    }
    return imported;
}

} // namespace

std::span<const GameServer> gameServers() {
    return servers;
}

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// does not own it.
const GameServer* findGameServer(std::string_view name) {
    for (const GameServer& server : servers) {
        if (equalsIgnoringCase(server.name, name)) {
            return &server;
        }
    }
    return nullptr;
}

std::string gameServerNames() {
    std::string names;
    for (const GameServer& server : servers) {
        names += (names.empty() ? "" : ", ") + std::string(server.name);
    }
    return names;
}

std::string tablesDateText(const GameServer& server) {
    // Keeps the index within the twelve names: a month left at its default of 0 reads as January
    // instead of indexing before the array.
    const int month = std::clamp(server.tablesMonth, 1, 12);
    return std::string(monthNames[month - 1]) + " " + std::to_string(server.tablesYear);
}

std::string tablesAgeText(const GameServer& server, int year, int month) {
    // Both dates are counted in months since year 0. For tables of July 2023 seen in December 2024
    // that is 24300 - 24283 = 17 months, which gives "1 year and 5 months old".
    const int months = (year * 12 + month) - (server.tablesYear * 12 + server.tablesMonth);
    // Also takes the negative counts of a clock set before the tables' date, which must not reach
    // the casts to an unsigned type below.
    if (months < 1) {
        return "less than a month old";
    }
    const int years = months / 12;
    const int rest = months % 12;
    std::string text;
    if (years > 0) {
        text = countText(static_cast<std::size_t>(years), "year", "years");
    }
    if (rest > 0) {
        text += (text.empty() ? "" : " and ") +
                countText(static_cast<std::size_t>(rest), "month", "months");
    }
    return text + " old";
}

void currentYearMonth(int& year, int& month) {
    using namespace std::chrono;
    // system_clock counts in UTC, so this is the UTC date, which near midnight can differ from the
    // local one.
    const year_month_day today{floor<days>(system_clock::now())};
    year = static_cast<int>(today.year());
    month = static_cast<int>(static_cast<unsigned>(today.month()));
}

// addServerFiles copies by this list and needsServerChoice looks for its names, so a file added
// here takes part in both. The switch of servers names its files itself and has to be changed
// separately.
std::vector<std::string> serverFileNames() {
    return {weaponFileName(), sourcesPathFor(weaponFileName()), hasteFileName()};
}

std::string bundledFilesFolder() {
    // A variable that is set but empty counts as not set. A value is returned as it stands,
    // without a look at whether the folder exists.
    if (const char* named = std::getenv("HILTMARK_STARTER_DIR"); named != nullptr && *named) {
        return named;
    }
    const std::filesystem::path program = runningProgram();
    if (program.empty()) {
        return {};
    }
    // The first parent_path drops the program's name and the second its folder:
    // /opt/app/bin/program leads to /opt/app/share/hiltmark/starter.
    return utf8FromPath(program.parent_path().parent_path() / "share" / "hiltmark" / "starter");
}

std::string bundledServerFolder(const GameServer& server, const std::string& bundled) {
    if (bundled.empty()) {
        return {};
    }
    const std::string folder = inFolder(bundled, std::string(server.name));
    // The weapon file alone decides. A missing sources or haste file shows only when
    // addServerFiles tries to copy it.
    return exists(inFolder(folder, weaponFileName())) ? folder : std::string();
}

ServerFileCounts countServerFiles(const std::string& serverFolder) {
    ServerFileCounts counts;
    forEachRecordLine(inFolder(serverFolder, weaponFileName()), [&counts](std::string_view line) {
        Weapon weapon;
        // A line that does not parse is passed over without a report, so the count can be lower
        // than the number of record lines.
        if (parseWeaponRecord(line, weapon) && serverItemNumber(weapon)) {
            ++counts.weapons;
        }
    });
    counts.hasteItems = loadHasteItems(inFolder(serverFolder, hasteFileName())).size();
    return counts;
}

std::string serverRecordPath(const std::string& dataFolder) {
    return inFolder(dataFolder, serverFileName());
}

// The first line that is not blank is taken as the server's name, whatever it holds; the lines
// after it count only if parseImportLine accepts them. A name the program does not know is kept as
// written.
ServerRecord readServerRecord(const std::string& dataFolder) {
    ServerRecord record;
    bool named = false;
    forEachRecordLine(inFolder(dataFolder, serverFileName()), [&](std::string_view line) {
        if (!named) {
            const std::string name = trimmedBlanks(line);
            if (!name.empty()) {
                named = true;
                // "none" leaves server empty, yet named is already set, so the import lines after
                // it are still read.
                if (!equalsIgnoringCase(name, noServer)) {
                    record.server = name;
                }
            }
            return;
        }
        if (std::optional<TablesImport> imported = parseImportLine(line)) {
            record.imports.push_back(std::move(*imported));
        }
    });
    return record;
}

std::string serverRecordText(const ServerRecord& record) {
    std::string text =
        "// The game server whose tables the weapon, haste and sources files here come "
        "from.\r\n"
        "// Change it with Change server in the window's File menu.\r\n"
        "// Each line after its name is an import of a server's tables into the files since:\r\n"
        "// the date, keep or replace (the imported records' place), the tables' files.\r\n";
    // A name must always be written: the reader takes the first line with content as the name, so
    // without "none" the first import line would be read as the server.
    text += record.server && !record.server->empty() ? *record.server : std::string(noServer);
    text += "\r\n";
    for (const TablesImport& imported : record.imports) {
        text += importLine(imported) + "\r\n";
    }
    return text;
}

std::string serverRecordText(const GameServer& server) {
    ServerRecord record;
    record.server = std::string(server.name);
    return serverRecordText(record);
}

TablesImport tablesImportToday(std::span<const std::string> tablePaths, ExistingNames rule) {
    using namespace std::chrono;
    // The UTC date, worked out as in currentYearMonth.
    const year_month_day today{floor<days>(system_clock::now())};
    TablesImport imported;
    imported.year = static_cast<int>(today.year());
    imported.month = static_cast<int>(static_cast<unsigned>(today.month()));
    imported.day = static_cast<int>(static_cast<unsigned>(today.day()));
    imported.replaced = rule == ExistingNames::Replace;
    for (const std::string& path : tablePaths) {
        // One field each: a tab or a line break in a name would split it.
        std::string name = utf8FromPath(pathFromUtf8(path).filename());
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
            ' ');
        // A path that ends in a separator has no file name. It is left out here, as
        // parseImportLine would drop the empty field anyway.
        if (!name.empty()) {
            imported.tables.push_back(std::move(name));
        }
    }
    return imported;
}

std::optional<std::string> recordTextAfterImport(const std::string& dataFolder,
                                                 const TablesImport& imported) {
    const std::string path = inFolder(dataFolder, serverFileName());
    // A record that is there but cannot be read must not be taken for an empty one, or writing the
    // new text over it would lose the server's name and the earlier imports. A missing record is
    // no obstacle: the text then starts with "none" and this import.
    if (exists(path) && !unreadableReason(path).empty()) {
        return std::nullopt;
    }
    ServerRecord record = readServerRecord(dataFolder);
    record.imports.push_back(imported);
    return serverRecordText(record);
}

std::string importDateText(const TablesImport& imported) {
    // Clamped as in tablesDateText, for a TablesImport whose month was never filled.
    const int month = std::clamp(imported.month, 1, 12);
    return std::to_string(imported.day) + " " + std::string(monthNames[month - 1]) + " " +
           std::to_string(imported.year);
}

std::optional<std::string> recordedServerName(const std::string& dataFolder) {
    return readServerRecord(dataFolder).server;
}

const GameServer* recordedServer(const std::string& dataFolder) {
    const std::optional<std::string> name = recordedServerName(dataFolder);
    return name ? findGameServer(*name) : nullptr;
}

bool needsServerChoice(const std::string& dataFolder) {
    // The record's presence is enough, whatever it says: a folder marked "none" is not asked about
    // again.
    if (exists(inFolder(dataFolder, serverFileName()))) {
        return false;
    }
    const std::vector<std::string> names = serverFileNames();
    return std::none_of(names.begin(), names.end(), [&dataFolder](const std::string& name) {
        return exists(inFolder(dataFolder, name));
    });
}

// Reads every file it needs before it writes, so a bundled file that cannot be read ends the call
// with the data folder untouched.
WriteResult addServerFiles(const std::string& dataFolder, const GameServer& server,
                           const std::string& serverFolder) {
    std::vector<std::string> paths;
    std::vector<std::string> contents;
    for (const std::string& name : serverFileNames()) {
        const std::string target = inFolder(dataFolder, name);
        if (exists(target)) {
            continue;
        }
        std::string content;
        const std::string source = inFolder(serverFolder, name);
        if (!readWhole(source, content)) {
            return {false, "The bundled file " + source + " cannot be read."};
        }
        paths.push_back(target);
        contents.push_back(std::move(content));
    }
    const std::string record = inFolder(dataFolder, serverFileName());
    // An existing record stays even if it names another server, just as existing files do.
    if (!exists(record)) {
        paths.push_back(record);
        contents.push_back(serverRecordText(server));
    }
    // Built only now that paths and contents have stopped growing, so nothing a FileContent may
    // refer to in them can move.
    std::vector<FileContent> files;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        files.push_back({paths[i], contents[i]});
    }
    return files.empty() ? WriteResult{} : writeFilesTogether(files);
}

// Writes nothing. The result serves both to show the player what would change and to be passed to
// writeServerSwitch, which refuses it while problem is filled.
ServerSwitch prepareServerSwitch(const std::string& dataFolder,
                                 std::span<const std::string> oldServerFolders,
                                 const std::string& newServerFolder) {
    ServerSwitch change;
    std::string& problem = change.problem;

    // The new server's files are the program's own; the folder's must be
    // read whole, for the change writes over them.
    const std::string newWeaponPath = inFolder(newServerFolder, weaponFileName());
    WeaponList newList;
    readWeapons(newWeaponPath, newList, problem);
    // A weapon file without a single weapon counts as unreadable; going on would replace the
    // folder's records with nothing. An earlier, more exact message is kept.
    if (newList.count() == 0 && problem.empty()) {
        problem = "The bundled weapon file " + newWeaponPath + " cannot be read.";
    }
    for (std::size_t i = 0; i < newList.count(); ++i) {
        change.newWeapons.push_back(newList.at(i));
    }
    change.newHasteItems = loadHasteItems(inFolder(newServerFolder, hasteFileName()));
    change.newSources = readSources(sourcesPathFor(newWeaponPath), problem);

    const std::string weaponPath = inFolder(dataFolder, weaponFileName());
    readWeapons(weaponPath, change.currentWeapons, problem);
    change.currentHasteItems = loadHasteItems(inFolder(dataFolder, hasteFileName()));
    change.currentSources = readSources(sourcesPathFor(weaponPath), problem);
    // Stops before the comparison, since lists read only in part would give wrong own records. The
    // own lists and the counts stay empty.
    if (!problem.empty()) {
        return change;
    }

    // The old server's records as the writer puts them: a record of the
    // folder that reads the same is the server's, any other the player's.
    std::unordered_set<std::string> oldLines;
    std::vector<HasteItem> oldHaste;
    // With several folders their records are pooled, so a record that matches any one of these
    // servers is not the player's.
    for (const std::string& oldFolder : oldServerFolders) {
        WeaponList oldList;
        // A problem in an old server's file does not stop the change. Records that could not be
        // read from it match nothing, so their counterparts in the data folder count as the
        // player's own.
        std::string ignored;
        readWeapons(inFolder(oldFolder, weaponFileName()), oldList, ignored);
        for (std::size_t i = 0; i < oldList.count(); ++i) {
            oldLines.insert(weaponRecordLine(oldList.at(i)));
        }
        const std::vector<HasteItem> items = loadHasteItems(inFolder(oldFolder, hasteFileName()));
        oldHaste.insert(oldHaste.end(), items.begin(), items.end());
    }
    for (std::size_t i = 0; i < change.currentWeapons.count(); ++i) {
        const Weapon& weapon = change.currentWeapons.at(i);
        // The comparison is of the whole written line, not of the name: a bundled weapon whose
        // delay the player changed gives another line and so counts as own.
        if (!oldLines.contains(weaponRecordLine(weapon))) {
            // Points into change.currentWeapons, as ownHasteItems does into currentHasteItems.
            // Those lists must stay alive and unchanged until writeServerSwitch has used the
            // pointers.
            change.ownWeapons.push_back(&weapon);
        }
    }
    for (const HasteItem& item : change.currentHasteItems) {
        if (std::find(oldHaste.begin(), oldHaste.end(), item) == oldHaste.end()) {
            change.ownHasteItems.push_back(&item);
        }
    }
    // Only the counts are kept from these merges. writeServerSwitch merges again with the rule the
    // player picked.
    change.weapons = mergeByName(change.ownWeapons, change.newWeapons, ExistingNames::Keep).count;
    change.hasteItems =
        mergeByName(change.ownHasteItems, change.newHasteItems, ExistingNames::Keep).count;
    return change;
}

WriteResult writeServerSwitch(const ServerSwitch& change, const std::string& dataFolder,
                              const GameServer& server, ExistingNames rule) {
    if (!change.problem.empty()) {
        return {false, change.problem};
    }
    const Merged<Weapon> weapons = mergeByName(change.ownWeapons, change.newWeapons, rule);
    const Merged<HasteItem> haste = mergeByName(change.ownHasteItems, change.newHasteItems, rule);
    WeaponSources sources = change.newSources;
    for (const Weapon* weapon : change.ownWeapons) {
        const std::optional<long long> number = serverItemNumber(*weapon);
        // An own weapon without an item number has nothing to look up, and where the new server
        // knows the item its entry stands, whatever the old one said.
        if (!number || sources.items.contains(*number)) {
            continue;
        }
        if (const ItemOrigin* origin = change.currentSources.find(*number)) {
            sources.items.emplace(*number, *origin);
        }
    }

    // The weapon file first: the next start finishes what its journal names.
    const std::string weaponPath = inFolder(dataFolder, weaponFileName());
    const std::string weaponText = weaponFileText(weapons.records);
    const std::string hasteText = hasteFileText(haste.records);
    const std::string sourcesText = sourcesFileText(sources);
    // The overload for a GameServer writes a record without import lines: the earlier imports went
    // into the files that are being replaced, so their history ends here.
    const std::string recordText = serverRecordText(server);
    const FileContent files[] = {{weaponPath, weaponText},
                                 {inFolder(dataFolder, hasteFileName()), hasteText},
                                 {sourcesPathFor(weaponPath), sourcesText},
                                 {inFolder(dataFolder, serverFileName()), recordText}};
    return writeFilesTogether(files);
}

std::string serverTablesText(const std::string& dataFolder, int year, int month) {
    const std::string replace =
        " An import of a server's current tables (File, Import weapons from a server table) "
        "replaces them; File, Change server puts another server's in their place.";
    const ServerRecord record = readServerRecord(dataFolder);
    std::string text;
    // Three cases follow: a name in the table gives the tables' date and age, a recorded name that
    // is not in it is quoted as it stands, and no name at all says so.
    const GameServer* server = record.server ? findGameServer(*record.server) : nullptr;
    if (server != nullptr) {
        text = "The weapon, haste and sources files hold the tables of " +
               std::string(server->fullName) + " as of " + tablesDateText(*server) + ", " +
               tablesAgeText(*server, year, month) + ".";
    } else if (record.server) {
        text = "The data folder records the server \"" + *record.server +
               "\", whose tables this version does not bring.";
    } else {
        text = "The data folder does not record whose tables its weapon, haste and sources files "
               "hold.";
    }
    if (!record.imports.empty()) {
        // Imports are added at the end of the record, so the last one is the latest.
        const TablesImport& latest = record.imports.back();
        const std::size_t count = record.imports.size();
        text += count == 1 ? std::string(" An import of a server's tables")
                           : " " + std::to_string(count) + " imports of a server's tables";
        text += " changed them since, ";
        text += count == 1 ? "on " : "the latest on ";
        text += importDateText(latest);
        if (!latest.tables.empty()) {
            std::string tables;
            for (std::size_t i = 0; i < latest.tables.size(); ++i) {
                // Three tables a, b and c read "a, b and c": nothing before the first, " and "
                // before the last, a comma before those between. Two read "a and b".
                tables += (i == 0                          ? ""
                           : i + 1 == latest.tables.size() ? " and "
                                                           : ", ") +
                          latest.tables[i];
            }
            text += " from " + tables;
        }
        text += latest.replaced
                    ? ": its records took the place of those of the same names."
                    : ": it added the names the files lacked and kept the records they held.";
    }
    return text + replace;
}

} // namespace hiltmark
