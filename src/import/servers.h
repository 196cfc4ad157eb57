#pragma once

// The game servers whose tables the program brings: each one's weapon,
// sources and haste files, made by the import from that server's tables and
// installed in a folder of its own (share/hiltmark/starter/<name>). A data
// folder records which server its files came from in a small file of its own
// beside them (server.1.85.txt); a new folder gets the files of the server
// the player chooses, and a later change of server replaces them with the
// other server's while the player's own records stay.

#include "data/haste_file.h"
#include "data/safe_write.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "import/merge.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

struct GameServer {
    // The folder of its files, the name --server takes and the record holds.
    std::string_view name;
    std::string_view fullName;
    // One line on what the server is.
    std::string_view summary;
    // When its tables were taken.
    int tablesYear = 0;
    int tablesMonth = 0;
};

// The servers in the order a new data folder offers them; the first is the
// one a player of another classic-rules server starts with.
std::span<const GameServer> gameServers();

// The server of that name, letter case ignored; nullptr for none.
const GameServer* findGameServer(std::string_view name);

// "takp, quarm": the names --server takes.
std::string gameServerNames();

// "July 2023".
std::string tablesDateText(const GameServer& server);

// How old the server's tables are in the given month: "3 years old",
// "1 year and 5 months old", "5 months old", "less than a month old".
std::string tablesAgeText(const GameServer& server, int year, int month);

// The year and month of today's date.
void currentYearMonth(int& year, int& month);

// The files a server brings, by their names in a data folder: the weapon
// file, its sources file and the haste file.
std::vector<std::string> serverFileNames();

// The folder that holds the bundled files: $HILTMARK_STARTER_DIR, or else
// share/hiltmark/starter beside the folder of the running program (the
// install's layout, bin/ next to share/, on every system). Empty when the
// program's own path is unknown.
std::string bundledFilesFolder();

// The folder of the server's bundled files in the folder above; empty when it
// holds no weapon file of that server.
std::string bundledServerFolder(const GameServer& server,
                                const std::string& bundled = bundledFilesFolder());

// The weapons (those that carry a server item number, the samples left out)
// and haste items of a server's weapon and haste files in the folder.
struct ServerFileCounts {
    std::size_t weapons = 0;
    std::size_t hasteItems = 0;
};
ServerFileCounts countServerFiles(const std::string& serverFolder);

// What a data folder's record (server.1.85.txt) holds: the name of the
// server whose files the folder took (on its first line, the whole of the
// record as the window first wrote it; "none" when the folder took no
// server's files), then one line for each import of a server's tables into
// those files since, oldest first:
//   imported<TAB>2027-01-01<TAB>keep or replace<TAB>items.tsv<TAB>spells_new.tsv...
// (the date, whether the imported records replaced those of the same names,
// and the file names of the tables read). A reader takes the lines it knows.
struct TablesImport {
    int year = 0;
    int month = 0;
    int day = 0;
    bool replaced = false;
    std::vector<std::string> tables;
};
struct ServerRecord {
    std::optional<std::string> server;
    std::vector<TablesImport> imports;
};

// The path of the data folder's record.
std::string serverRecordPath(const std::string& dataFolder);

// The data folder's record; empty when it has none.
ServerRecord readServerRecord(const std::string& dataFolder);

// The record file's text.
std::string serverRecordText(const ServerRecord& record);
// The record of a folder that has just taken the server's files.
std::string serverRecordText(const GameServer& server);

// An import of the tables at those paths, today, with that rule.
TablesImport tablesImportToday(std::span<const std::string> tablePaths, ExistingNames rule);

// The data folder's record with the import added, for the import to write
// with the files it changes; nothing when the folder holds a record that
// cannot be read, which is then left as it is.
std::optional<std::string> recordTextAfterImport(const std::string& dataFolder,
                                                 const TablesImport& imported);

// "1 January 2027".
std::string importDateText(const TablesImport& imported);

// The server name the data folder's record holds; nothing when the folder has
// no record or the record names nothing.
std::optional<std::string> recordedServerName(const std::string& dataFolder);
// The recorded server; nullptr when none is recorded or the name is unknown.
const GameServer* recordedServer(const std::string& dataFolder);

// A new data folder: no server recorded and none of the files a server
// brings. It asks the player which server to start with.
bool needsServerChoice(const std::string& dataFolder);

// Puts into the data folder each file of the server (in its bundled folder)
// that the data folder lacks, never one it holds, and records the server when
// no server is recorded; all of them together.
WriteResult addServerFiles(const std::string& dataFolder, const GameServer& server,
                           const std::string& serverFolder);

// A change of the data folder's server, read and weighed before it is
// written. The player's own records are those of the folder's weapon and
// haste files that the old server's bundled files do not hold exactly so:
// the ones added or edited. They stay; every other record is replaced by the
// new server's.
struct ServerSwitch {
    std::vector<Weapon> newWeapons;
    std::vector<HasteItem> newHasteItems;
    WeaponSources newSources;
    WeaponList currentWeapons;
    std::vector<HasteItem> currentHasteItems;
    WeaponSources currentSources;
    std::vector<const Weapon*> ownWeapons;
    std::vector<const HasteItem*> ownHasteItems;
    // The own records against the new server's: known counts the own ones
    // whose names the new server's files also hold.
    MergeCount weapons;
    MergeCount hasteItems;
    // Why the change cannot be made (a file that cannot be read whole);
    // empty when it can.
    std::string problem;
};

// Reads the data folder's files, the old server's bundled files and the new
// server's. A folder that records no server is weighed against every
// server's bundled files given; none given, every record is the player's own.
ServerSwitch prepareServerSwitch(const std::string& dataFolder,
                                 std::span<const std::string> oldServerFolders,
                                 const std::string& newServerFolder);

// The sentences the About box and the help give on the folder's tables:
// which server's they are and how old (in the given month), the imports of
// tables into them since, and that an import of a server's current tables
// replaces them.
std::string serverTablesText(const std::string& dataFolder, int year, int month);

// Writes the weapon, haste and sources files and the record of the new
// server with writeFilesTogether: the new server's records with the player's
// own ones, which keep their place over the new server's of the same name
// (Keep) or give it up to them (Replace). The sources are the new server's,
// and the folder's for an own weapon's item the new server does not know.
WriteResult writeServerSwitch(const ServerSwitch& change, const std::string& dataFolder,
                              const GameServer& server, ExistingNames rule);

} // namespace hiltmark
