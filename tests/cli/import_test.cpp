/*
 * Runs the import verb on small server tables in temporary folders and checks the data files,
 * messages and exit codes that result. The fixture writes an item table and a spell table, keeps
 * the bytes of the weapon and haste files as they stood, and builds the command line; the tests
 * then vary options, inputs or file failures and compare the folder with those bytes. Many checks
 * also count the folder's entries, so a stray file fails them as a changed one does. The
 * interruption test runs the import in a forked child and then lets a later command finish or
 * discard what was left. The last test uses a shared export and is skipped when that is absent.
 */
#include "cli_fixture.h"

#include "data/weapon_origin.h"
#include "engine/text.h"
#include "import/server_tables_fixture.h"
#include "import/servers.h"

#include "data/failing_file_operations.h"
#include "data/temporary_files.h"

#include <filesystem>
#include <functional>
#include <stdexcept>

#if !defined(_WIN32)
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hiltmark::test {
namespace {

// A server's tables beside the fixture's data folder: a known weapon (the
// fixture's Iron Longsword, heavier here), a new one, a row that cannot be
// read, a new haste item and a known one (the fixture's cloak, faster here).
class ImportTest : public CliTest {
public:
    // Runs after the base fixture has put its data files in place, so the bytes read at the end
    // are the state before any import. The tables written here are input only and stay the same
    // unless a test passes others.
    ImportTest() {
        const std::map<std::string, std::string> worn = {
            {"worntype", "2"}, {"worneffect", "500"}, {"wornlevel", "60"}};
        // Builds one haste row from its own columns plus the shared worn ones. insert() leaves a
        // key that is already present as it is, so a column set in the row would win over one in
        // worn.
        auto hasteItem = [&worn](const char* id, const char* name) {
            std::map<std::string, std::string> row = {{"id", id},         {"name", name},
                                                      {"itemtype", "11"}, {"damage", "0"},
                                                      {"delay", "0"},     {"slots", "1048576"}};
            row.insert(worn.begin(), worn.end());
            return row;
        };
        Table items(itemHeader, itemDefaults);
        // The name differs from the fixture's Iron Longsword in letter case only, and the import
        // still counts it as already there. Damage 20 against the file's 8 lets a test tell which
        // record was kept.
        items.row({{"id", "1"}, {"name", "IRON LONGSWORD"}, {"damage", "20"}, {"delay", "40"}});
        items.row({{"id", "2"}, {"name", "Frost Blade"}});
        items.line("3\tShort");
        items.row(hasteItem("4", "Quick Sash"));
        items.row(hasteItem("5", "Cloak of Brisk Steps"));
        itemsPath = tables.file("items.tsv");
        spellsPath = tables.file("spells_new.tsv");
        writeBytes(itemsPath, items.text());
        writeBytes(spellsPath, spells().text());
        // Taken last, but before any import. A test that changes a file on purpose must update
        // these copies too, or expectFilesUntouched() compares with the wrong state.
        weaponBytes = readBytes(weaponPath());
        hasteBytes = readBytes(hastePath());
    }

    std::string weaponPath() const { return dir.file(weaponFileName()); }
    std::string hastePath() const { return dir.file(hasteFileName()); }

    // Puts the options after the two table paths. Tests that need other tables, or leave one out,
    // build the arguments themselves and call run().
    Run runImport(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {"import", itemsPath, spellsPath};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run(arguments);
    }

    // The summary the window shows before it writes, for these tables.
    std::string summary() const {
        // Two weapons and two haste items are left once the short row is dropped. One of each
        // matches by name, the longsword and the cloak, which leaves Frost Blade and Quick Sash as
        // the additions.
        return "The server's tables hold 2 melee weapons and 2 haste items.\n\nAlready in your "
               "files by name: 1 of the weapons (" +
               weaponPath() + ") and 1 of the haste items (" + hastePath() + ").\n";
    }

    void expectFilesUntouched() const {
        EXPECT_EQ(readBytes(weaponPath()), weaponBytes);
        EXPECT_EQ(readBytes(hastePath()), hasteBytes);
        // The weapon and haste files alone: sources, a server record or a temporary file left
        // behind would raise the count.
        EXPECT_EQ(dir.entryCount(), 2u);
    }

    // A folder apart from the data folder, so that the tables do not count in dir.entryCount().
    TempDir tables;
    std::string itemsPath;
    std::string spellsPath;
    std::string weaponBytes;
    std::string hasteBytes;
};

// Expected on the error stream of each import of the fixture's tables that reads them through, dry
// runs included. It is a warning: the exit code stays 0.
const char* const shortRowReport = "hiltmark-cli: warning: Item table, line 4: holds 2 fields "
                                   "where the header names 35; the row is left out.\n";

TEST_F(ImportTest, MergesByNameKeepingOrReplacingTheFilesRecords) {
    // The first two cases expect the same result, since keep is what the import does without the
    // option. "Replace" with a capital shows that the option's value is read without regard to
    // letter case.
    const struct {
        std::vector<std::string> options;
        int longswordDamage;
        double cloakHaste;
        const char* result;
    } cases[] = {
        {{}, 8, 0.15, "Added 1 weapon and 1 haste item; replaced 0 weapons and 0 haste items.\n"},
        {{"--on-existing", "keep"},
         8,
         0.15,
         "Added 1 weapon and 1 haste item; replaced 0 weapons and 0 haste items.\n"},
        {{"--on-existing", "Replace"},
         20,
         0.40,
         "Added 1 weapon and 1 haste item; replaced 1 weapon and 1 haste item.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // The pass before has merged into these files, so they are put back first; otherwise Frost
        // Blade and Quick Sash would already be there and nothing would be added.
        writeBytes(weaponPath(), weaponBytes);
        writeBytes(hastePath(), hasteBytes);
        const Run r = runImport(c.options);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, summary() + c.result);
        EXPECT_EQ(r.err, shortRowReport);

        WeaponList list;
        // The callback receives what the reader complains of, so a written record that cannot be
        // read back fails the test.
        readWeaponFile(weaponPath(), list, [](const std::string& m) { ADD_FAILURE() << m; });
        // One more than before in each case: Frost Blade is new, while a replaced longsword takes
        // the place of the old one instead of standing beside it.
        ASSERT_EQ(list.count(), weapons.size() + 1);
        std::map<std::string, const Weapon*> byName;
        for (std::size_t i = 0; i < list.count(); ++i) {
            // Points into list, which must stay alive and unchanged while byName is used.
            byName[list.at(i).name] = &list.at(i);
        }
        const bool replaced = c.longswordDamage == 20;
        // Replacing takes the table's spelling of the name along with its numbers, so the key to
        // look up differs between the cases.
        const char* longsword = replaced ? "IRON LONGSWORD" : "Iron Longsword";
        ASSERT_TRUE(byName.contains(longsword));
        EXPECT_EQ(byName[longsword]->damage, c.longswordDamage);
        EXPECT_TRUE(byName.contains("Frost Blade"));
        EXPECT_TRUE(byName.contains("Great Maul")); // the user's own stay

        const std::vector<HasteItem> haste = loadHasteItems(hastePath());
        ASSERT_EQ(haste.size(), 3u);
        for (const HasteItem& item : haste) {
            // Letter case is ignored so that the check does not depend on whose spelling of the
            // name was kept.
            if (equalsIgnoringCase(item.name, "Cloak of Brisk Steps")) {
                EXPECT_DOUBLE_EQ(item.haste, c.cloakHaste);
            }
        }
        EXPECT_EQ(haste[1].name, "Quick Sash"); // by name
        // No temporary file left; the sources beside the weapon file and the
        // data folder's server record are new.
        EXPECT_EQ(dir.entryCount(), 4u);
    }
}

TEST_F(ImportTest, ADryRunTellsWhatItWouldDoAndWritesNothing) {
    // Replace is asked for so that the dry run has both additions and replacements to announce:
    // the counts are those of the real replace, one of each kind.
    const Run r = runImport({"--dry-run", "--on-existing", "replace"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, summary() +
                         "Would add 1 weapon and 1 haste item; would replace 1 weapon and 1 "
                         "haste item. Nothing was written (--dry-run).\n");
    EXPECT_EQ(r.err, shortRowReport);
    expectFilesUntouched();
}

TEST_F(ImportTest, IntoAFolderWithoutDataFilesBothAreMade) {
    TempDir empty;
    const Run r =
        run({"import", "--data-dir", empty.path().string(), itemsPath, spellsPath}, false);
    ASSERT_EQ(r.code, 0) << r.err;
    // With no files to match by name, the longsword and the cloak count as additions too: 2 and 2,
    // where the fixture's folder gives 1 and 1.
    EXPECT_NE(r.out.find("Added 2 weapons and 2 haste items;"), std::string::npos) << r.out;
    EXPECT_EQ(loadHasteItems(empty.file(hasteFileName())).size(), 2u);
    // The sources beside the weapon file and the server record too.
    EXPECT_EQ(empty.entryCount(), 4u);
}

TEST_F(ImportTest, TheZoneTablesGiveEachWeaponsSourcesBesideTheWeaponFile) {
    const std::string zones = tables.file("zone.tsv");
    const std::string sources = tables.file("item_sources.tsv");
    writeBytes(zones,
               "short_name\tlong_name\tzoneidnumber\texpansion\nsebilis\tOld Sebilis\t89\t2\n");
    // Joins the two tables: item 2 is Frost Blade, and the short name sebilis leads to the zone
    // row with the long name Old Sebilis. The expected origin holds the long name, in the first of
    // its two lists because the row says loot.
    writeBytes(sources, "item_id\tzone\thow\n2\tsebilis\tloot\n");
    const Run r = runImport({"--zones", zones, "--sources", sources});
    ASSERT_EQ(r.code, 0) << r.err;
    const WeaponSources kept = readSourcesFile(sourcesPathFor(weaponPath()));
    ASSERT_NE(kept.find(2), nullptr);
    EXPECT_EQ(*kept.find(2), (ItemOrigin{"Frost Blade", Era::Kunark, {"Old Sebilis"}, {}}));

    // Zones without sources is a usage error, whereas a named table that cannot be opened, as
    // below, is a file failure with its own exit code.
    EXPECT_EQ(runImport({"--zones", zones}).code, cli::exitUsage);
    const Run missing = runImport({"--zones", tables.file("none.tsv"), "--sources", sources});
    EXPECT_EQ(missing.code, cli::exitFileFailure);
    EXPECT_NE(missing.err.find("Cannot open the zone table " + tables.file("none.tsv")),
              std::string::npos)
        << missing.err;
}

// The data folder's record keeps its server and gains a line for each import
// that changes the files, written with them; an import that changes nothing,
// or one into a weapon file named elsewhere, leaves it as it was.
TEST_F(ImportTest, TheServerRecordNotesEachImportThatChangesTheFiles) {
    const std::string record = dir.file(serverFileName());
    // Written before the import so that the test can tell keeping the server from making a new
    // record.
    writeBytes(record, serverRecordText(*findGameServer("takp")));
    const std::string zones = tables.file("zone.tsv");
    const std::string sources = tables.file("item_sources.tsv");
    writeBytes(zones, "short_name\tlong_name\tzoneidnumber\texpansion\nsebilis\tOld "
                      "Sebilis\t89\t2\n");
    writeBytes(sources, "item_id\tzone\thow\n2\tsebilis\tloot\n");
    ASSERT_EQ(runImport({"--on-existing", "replace", "--zones", zones, "--sources", sources}).code,
              0);
    const std::string noted = readBytes(record);
    EXPECT_NE(noted.find("\r\ntakp\r\nimported\t"), std::string::npos) << noted;
    // The line holds the choice made for existing names and then the tables by file name, without
    // their folders: items, spells, zones, sources.
    EXPECT_NE(noted.find("\treplace\titems.tsv\tspells_new.tsv\tzone.tsv\titem_sources.tsv\r\n"),
              std::string::npos)
        << noted;
    const ServerRecord read = readServerRecord(dir.path().string());
    EXPECT_EQ(read.server, "takp");
    ASSERT_EQ(read.imports.size(), 1u);
    int year = 0;
    int month = 0;
    currentYearMonth(year, month);
    EXPECT_EQ(read.imports[0].year, year);
    EXPECT_EQ(read.imports[0].month, month);

    // Every name is in the files now: a keep adds nothing and writes nothing.
    ASSERT_EQ(runImport().code, 0);
    EXPECT_EQ(readBytes(record), noted);
    TempDir elsewhere;
    // The haste file is still the data folder's and already holds both items, so only the weapon
    // file named elsewhere is written, and the record stays as it was.
    ASSERT_EQ(runImport({"--weapon-file", elsewhere.file("weapons.txt")}).code, 0);
    EXPECT_EQ(readBytes(record), noted);
    EXPECT_EQ(elsewhere.entryCount(), 2u); // the weapon file and its sources
}

TEST_F(ImportTest, ErrorsAreNamedAndLeaveTheFilesAsTheyWere) {
    // Has an id, a name and a delay but no damage or item type, so the import must refuse the
    // table as a whole instead of leaving out single rows.
    Table noDamage({"id", "name", "delay"}, {});
    noDamage.row({{"id", "1"}, {"name", "Blade"}});
    const std::string noDamagePath = tables.file("no_damage.tsv");
    writeBytes(noDamagePath, noDamage.text());
    const std::string missing = tables.file("missing.tsv");
    // Code 1 is for files that cannot be read or written, 2 for a command line that is wrong. Each
    // message is looked for as a part of the error output, because warnings such as the short
    // row's may come before it.
    const struct {
        std::vector<std::string> arguments;
        int code;
        std::string message;
        bool summaryFirst = false; // the tables were read: what they hold is told
    } cases[] = {
        {{noDamagePath, spellsPath},
         1,
         "hiltmark-cli import: The item table has no columns \"itemclass\", \"itemtype\", "
         "\"damage\","},
        {{itemsPath, missing},
         1,
         "hiltmark-cli import: Cannot open the spell table " + missing +
             ": No such file or directory.\n"},
        // The second file cannot be written: the first is put back.
        {{itemsPath, spellsPath, "--haste-file", tables.file("no/such/folder/haste.txt")},
         1,
         "Neither file was changed.\n",
         true},
        {{itemsPath, spellsPath, "--on-existing", "merge"},
         2,
         "hiltmark-cli import: --on-existing \"merge\": not keep or replace.\n"},
        {{itemsPath}, 2, "SPELLS is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"import"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Run r = run(arguments);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Compares two truths, so it also fails when a summary appears in a case that should stop
        // before the tables are read.
        EXPECT_EQ(r.out.starts_with("The server's tables hold 2 melee weapons"), c.summaryFirst)
            << r.out;
        expectFilesUntouched();
    }
}

TEST_F(ImportTest, AFolderInPlaceOfADataFileIsNamed) {
    // The file must go first, as a folder cannot be made under a name in use. The weapon file is
    // then checked by itself, since expectFilesUntouched() would try to read the folder as a file.
    std::filesystem::remove(hastePath());
    std::filesystem::create_directory(hastePath());
    hasteBytes.clear();
    const Run r = runImport();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "hiltmark-cli import: cannot read the haste item file \"" + hastePath() +
                         "\": it is a folder.\n");
    EXPECT_EQ(readBytes(weaponPath()), weaponBytes);
}

TEST_F(ImportTest, AnUnexpectedErrorInTheVerbEndsItWithOne) {
    FailingFileOperations ops;
    // Throws when the import first creates a file, by which time the tables have been read; hence
    // the short row's warning comes before the error. The exception must end as a message and code
    // 1, not leave the verb.
    ops.beforeCreate = [](const std::string&) { throw std::runtime_error("disk on fire"); };
    // Declared after ops, so it is destroyed first and the hooks outlive their use.
    const ScopedFileOperations scoped(ops);
    const Run r = runImport({"--on-existing", "replace"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, shortRowReport + std::string("hiltmark-cli import: disk on fire\n"));
    EXPECT_EQ(readBytes(weaponPath()), weaponBytes);
    EXPECT_EQ(readBytes(hastePath()), hasteBytes);
}

#if !defined(_WIN32)
// The import run in a child process, with the seam's hooks set by prepare;
// the child's exit status as waitpid gives it.
int importInChild(ImportTest& test, const std::function<void(FailingFileOperations&)>& prepare) {
    // The child has its own copy of the fixture's memory but works on the same files on disk, so
    // the parent can look at what the child left. Hooks and signal handling set in the child do
    // not reach the parent.
    const pid_t child = fork();
    if (child == 0) {
        installInterruptCleanup();
        FailingFileOperations ops;
        prepare(ops);
        const ScopedFileOperations scoped(ops);
        // _exit() ends the child here: it neither returns into the copied test, where destructors
        // would run, nor runs exit handlers or flushes buffers inherited from the parent.
        _exit(test.runImport({"--on-existing", "replace"}).code);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

TEST_F(ImportTest, AnImportCutShortLeavesBothFilesOldOrTheNextRunMakesBothNew) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork to cut an import short";
#endif
    // What a whole import makes of the two files.
    TempDir whole;
    // Starts from copies of the same two files, so that this uninterrupted import gives the exact
    // bytes a finished one must leave in the fixture's folder.
    for (const std::string& name : {weaponFileName(), hasteFileName()}) {
        std::filesystem::copy_file(dir.file(name), whole.file(name));
    }
    ASSERT_EQ(runCommandLine({"import", itemsPath, spellsPath, "--on-existing", "replace",
                              "--data-dir", whole.path().string()})
                  .code,
              0);
    const std::string newWeapons = readBytes(whole.file(weaponFileName()));
    const std::string newHaste = readBytes(whole.file(hasteFileName()));

    // atRename picks the hook, number is the call of that hook at which the signal is raised, and
    // taken says whether the new contents are expected after the next run.
    const struct {
        const char* what;
        bool atRename;
        int number;
        int signal;
        bool taken;
    } cases[] = {
        {"killed at the second file's rename", true, 3, SIGKILL, true},
        {"killed while writing", false, 1, SIGKILL, false},
        {"killed while writing the third file, the sources", false, 3, SIGKILL, false},
        {"Ctrl-C while writing", false, 1, SIGINT, false},
        {"SIGTERM while writing", false, 2, SIGTERM, false},
        // An interruption waits for the renames: the import is whole.
        {"Ctrl-C between the renames", true, 2, SIGINT, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(weaponPath(), weaponBytes);
        writeBytes(hastePath(), hasteBytes);
        // A case that was taken leaves these two behind. Removing them brings the folder back to
        // two entries for the next count; remove() does no harm when the file is absent.
        std::filesystem::remove(sourcesPathFor(weaponPath()));
        std::filesystem::remove(dir.file(serverFileName()));
        // The conditional yields the chosen hook itself, not a copy, so the assignment sets
        // beforeRename or beforeWrite and leaves the other alone.
        const int status = importInChild(*this, [&c](FailingFileOperations& ops) {
            (c.atRename ? ops.beforeRename : ops.beforeWrite) = [&c](int n) {
                if (n == c.number) {
                    ::raise(c.signal);
                }
            };
        });
        // SIGKILL cannot be caught, so the child is reported as ended by a signal. The others are
        // handled and end in a normal exit with 128 plus the signal's number: 130 for SIGINT, 143
        // for SIGTERM.
        if (c.signal == SIGKILL) {
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        }
        // Any cut-short save is dealt with by this next command, which is not an import itself. It
        // has to run before the files are compared, as after a kill between renames they may not
        // match yet.
        const Run next = run({"rate", "--primary", "none"});
        EXPECT_EQ(next.code, 0) << next.err;
        // The note is expected only after a kill that came late enough to be finished. After
        // Ctrl-C between the renames the import completes its own work, so the next run has
        // nothing to report.
        const bool finishedNow = c.signal == SIGKILL && c.taken;
        EXPECT_EQ(next.err.find("hiltmark-cli: note: A save that was cut short was finished: ") ==
                      0,
                  finishedNow)
            << next.err;
        if (c.taken) {
            EXPECT_EQ(readBytes(weaponPath()), newWeapons);
            EXPECT_EQ(readBytes(hastePath()), newHaste);
            EXPECT_EQ(readBytes(sourcesPathFor(weaponPath())),
                      readBytes(sourcesPathFor(whole.file(weaponFileName()))));
        } else {
            EXPECT_EQ(readBytes(weaponPath()), weaponBytes);
            EXPECT_EQ(readBytes(hastePath()), hasteBytes);
        }
        // The weapons' sources and the server record come with the import,
        // and nothing else is left.
        EXPECT_EQ(dir.entryCount(), c.taken ? 4u : 2u);
    }
}
#endif

TEST_F(ImportTest, AWeaponFileWithABadRecordIsNotWrittenOver) {
    // Added to the kept copy as well as to the file, so that expectFilesUntouched() expects the
    // bad record to be there still. The import stops because writing the file anew would lose that
    // record.
    weaponBytes += "Broken|record\r\n";
    writeBytes(weaponPath(), weaponBytes);
    const Run r = runImport();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "hiltmark-cli: warning: " + weaponPath() +
                         ": The bad record is: Broken|record\n"
                         "hiltmark-cli import: 1 record of the weapon file \"" +
                         weaponPath() +
                         "\" cannot be read; the import would leave it out of the file it "
                         "writes. Mend or remove it and import again.\n");
    expectFilesUntouched();
}

TEST(ImportRealTables, TheServerExportIntoAnEmptyFolder) {
    const std::string items = sharedDataFile("takp/items.tsv");
    const std::string spells = sharedDataFile("takp/spells_new.tsv");
    // An empty path means the table was not found. The test is then skipped, not failed, so the
    // suite runs without the shared data.
    if (items.empty() || spells.empty()) {
        GTEST_SKIP() << "the shared server export is not beside the project";
    }
    TempDir empty;
    const CliRun r = runCommandLine({"import", items, spells, "--data-dir", empty.path().string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // No warnings at all: every row of the export must be readable, unlike the fixture's table
    // with its short row.
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Added 1467 weapons and 52 haste items; replaced 0 weapons and 0 "
                         "haste items.\n"),
              std::string::npos)
        << r.out;
    WeaponList list;
    readWeaponFile(empty.file(weaponFileName()), list,
                   [](const std::string& m) { ADD_FAILURE() << m; });
    EXPECT_EQ(list.count(), 1467u);
    EXPECT_EQ(loadHasteItems(empty.file(hasteFileName())).size(), 52u);
}

} // namespace
} // namespace hiltmark::test
