// The servers' own files: a new data folder gets the chosen server's, with the
// weapons and eras that differ between the servers, and a change of server
// takes the other's while the player's own records stay.

#include "import/servers.h"

#include "data/failing_file_operations.h"
#include "data/haste_file.h"
#include "data/names.h"
#include "data/temp_dir.h"
#include "data/weapon_file.h"
#include "data/weapon_origin.h"
#include "test_records.h"
#include "tools/finder_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hiltmark {
namespace {

// The tests read the starter files from the source tree, so an edit to resources/starter can
// change the weapon and haste counts expected below.
std::string bundled() {
    return std::string(HILTMARK_SOURCE_DIR) + "/resources/starter";
}

// Hands out the object findGameServer points to, not a copy. Tests compare its address with
// recordedServer's result, so a check such as recordedServer(folder) == &server("quarm") holds
// only when both lookups end at the same object.
const GameServer& server(const char* name) {
    const GameServer* found = findGameServer(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// EXPECT is used here and in server() because a fatal ASSERT can only stand in a function that
// returns void. An empty string means that no bundled folder was found, and the name is reported
// with the failure.
std::string folderOf(const char* name) {
    const std::string folder = bundledServerFolder(server(name), bundled());
    EXPECT_FALSE(folder.empty()) << name;
    return folder;
}

std::string path(const test::TempDir& dir, const std::string& name) {
    return dir.file(name);
}

// Gives the first record of that name as a pointer into the list itself. The list must therefore
// outlive the result: callers keep weaponsAfter() in a local variable before they look a name up
// in it.
const Weapon* named(const WeaponList& list, const std::string& name) {
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (list.at(i).name == name) {
            return &list.at(i);
        }
    }
    return nullptr;
}

// The first start of each server: its own weapon count, and eras that follow
// its own zone table. Crypt of Decay opened with Planes of Power on TAKP's
// zone table and is classic on Project Quarm's.
TEST(ServerFiles, AFirstStartGivesTheChosenServersWeaponsAndEras) {
    struct Case {
        const char* server;
        std::size_t weapons;
        Era cryptOfDecay;
    };
    // One entry for each server, in the order of the cases, so after the loop index 0 is TAKP's
    // count and index 1 is Quarm's.
    std::vector<std::size_t> upToKunark;
    for (const Case& c :
         {Case{"takp", 1467, Era::PlanesOfPower}, Case{"quarm", 1472, Era::Classic}}) {
        SCOPED_TRACE(c.server);
        test::TempDir data;
        const std::string folder = data.path().string();
        EXPECT_TRUE(needsServerChoice(folder));
        // Fatal on failure, because the rest of the round reads the files this call puts into the
        // folder.
        ASSERT_TRUE(addServerFiles(folder, server(c.server), folderOf(c.server)).ok);
        EXPECT_FALSE(needsServerChoice(folder));
        EXPECT_EQ(recordedServer(folder), &server(c.server));
        EXPECT_EQ(countServerFiles(folder).weapons, c.weapons);

        WeaponList weapons;
        // No message handler is passed here. weaponsAfter() below passes one that turns each
        // message into a test failure.
        readWeaponFile(path(data, weaponFileName()), weapons, {});
        const WeaponSources sources = readSourcesFile(path(data, "weapon.1.85.sources.txt"));
        std::size_t crypt = 0;
        std::size_t kunark = 0;
        for (std::size_t i = 0; i < weapons.count(); ++i) {
            const Weapon& w = weapons.at(i);
            // withinEra's answer is added as 0 or 1, so kunark ends as the number of weapons
            // obtainable up to that era by this server's sources.
            kunark += withinEra(w, sources, Era::Kunark);
            const ItemOrigin* origin = sources.find(w);
            // Only weapons whose single source is this zone are checked: one drop zone and no
            // merchant. With a second source, the era could come from the other place and would
            // say nothing about the zone table. A weapon without an origin gives null and is
            // passed over.
            if (origin != nullptr && origin->drops.size() == 1 &&
                origin->drops.front() == "The Crypt of Decay" && origin->merchants.empty()) {
                ++crypt;
                EXPECT_EQ(origin->era, c.cryptOfDecay) << w.name;
            }
        }
        // The era check above runs only for weapons that match, so without this line the test
        // would pass unnoticed if the zone's name changed or the sources came out empty.
        EXPECT_GT(crypt, 0u);
        upToKunark.push_back(kunark);
    }
    // The two servers must not only differ in the number of weapons but also in what an era limit
    // lets through.
    EXPECT_NE(upToKunark[0], upToKunark[1]);
}

TEST(ServerFiles, AFolderAskedForAServerIsOneWithoutAnyOfItsFiles) {
    struct Case {
        const char* file;
        bool asks;
    };
    // Each file is tried alone in a fresh folder, and a null name stands for the empty folder. The
    // profile default.1.85.pro is the one file here that does not settle the question: a folder
    // that holds only a profile still asks.
    for (const Case& c : {Case{nullptr, true}, Case{"server.1.85.txt", false},
                          Case{"weapon.1.85.txt", false}, Case{"haste.1.85.txt", false},
                          Case{"weapon.1.85.sources.txt", false}, Case{"default.1.85.pro", true}}) {
        test::TempDir data;
        if (c.file != nullptr) {
            // The content is the same filler for each name, so it is the presence of the file that
            // counts. Even a server file that names no known server stops the question.
            test::writeBytes(path(data, c.file), "x\r\n");
        }
        EXPECT_EQ(needsServerChoice(data.path().string()), c.asks) << (c.file ? c.file : "none");
    }
}

// Only what the folder lacks is put in; the player's files and the server
// already recorded stay.
TEST(ServerFiles, AddingAServersFilesNeverWritesOverTheFoldersOwn) {
    test::TempDir data;
    const std::string folder = data.path().string();
    test::writeBytes(path(data, weaponFileName()), "Mine|1S\r\n");
    // The record has a note line first and spaces around the name, and it must still read as
    // "quarm". The check that follows makes sure of this before the test relies on it.
    test::writeBytes(path(data, serverFileName()), "// a note\r\n  quarm \r\n");
    ASSERT_EQ(recordedServerName(folder), "quarm");

    // The server added differs from the one recorded, so a record or weapon file that was
    // overwritten would show. The haste file is the one looked at that the folder lacks, and it
    // must arrive as an exact copy.
    ASSERT_TRUE(addServerFiles(folder, server("takp"), folderOf("takp")).ok);
    EXPECT_EQ(test::readBytes(path(data, weaponFileName())), "Mine|1S\r\n");
    EXPECT_EQ(recordedServer(folder), &server("quarm"));
    EXPECT_EQ(test::readBytes(path(data, hasteFileName())),
              test::readBytes(folderOf("takp") + "/haste.1.85.txt"));
}

// Two small servers: a weapon both have alike, one that changed, one only the
// old server has and one only the new server has.
class ServerSwitchTest : public ::testing::Test {
protected:
    // The number goes into the notes as "server item N" and is the same number SetUp uses as the
    // key in WeaponSources::items. Changed Staff, for example, has "server item 102" and its
    // origin is items[102].
    static Weapon item(const char* name, WeaponType type, int damage, int delay, int number) {
        Weapon w = test::anyClassWeapon(name, type, damage, delay);
        w.procName = "No Effect";
        w.notes = "server item " + std::to_string(number);
        return w;
    }

    static ItemOrigin origin(const char* name, Era era, const char* zone) {
        ItemOrigin o;
        o.name = name;
        o.era = era;
        o.drops = {zone};
        return o;
    }

    // Writes the three files a server folder holds here: weapons, haste items and sources. It
    // writes no server record, so a folder filled by it alone counts as one with no recorded
    // server. A failed ASSERT leaves only this function, and SetUp goes on with the test already
    // marked as failed.
    static void writeFiles(const std::string& folder, const std::vector<Weapon>& weapons,
                           const std::vector<HasteItem>& haste, const WeaponSources& sources) {
        // The writers take pointers, so w and h point at the elements of the caller's vectors.
        // Those vectors must stay unchanged until the writes below are done.
        std::vector<const Weapon*> w;
        for (const Weapon& weapon : weapons) {
            w.push_back(&weapon);
        }
        std::vector<const HasteItem*> h;
        for (const HasteItem& i : haste) {
            h.push_back(&i);
        }
        const std::string weaponPath = folder + "/" + weaponFileName();
        ASSERT_TRUE(writeWeaponFile(weaponPath, w).ok);
        ASSERT_TRUE(saveHasteItems(folder + "/" + hasteFileName(), h).ok);
        // The sources path is derived from the weapon file's path. For the player's folder this
        // must come out as weapon.1.85.sources.txt, the name the tests read back.
        ASSERT_TRUE(writeSourcesFile(sourcesPathFor(weaponPath), sources).ok);
    }

    // Besides the run GoogleTest makes before each test, two tests call this again inside their
    // loops to undo the previous round. It rewrites the weapon, haste and sources files of all
    // three folders but does not touch a server record left in the player's folder.
    void SetUp() override {
        const Weapon blade = item("Alike Blade", WeaponType::OneHandSlash, 10, 20, 101);
        const Weapon oldStaff = item("Changed Staff", WeaponType::TwoHandBlunt, 20, 47, 102);
        // The same name and item number as the old staff, but with another type, damage and delay.
        // The player has the old one unedited, so the change must swap it for this one.
        const Weapon newStaff = item("Changed Staff", WeaponType::OneHandBlunt, 10, 37, 102);
        const Weapon gone = item("Efreeti Axe", WeaponType::TwoHandSlash, 30, 40, 103);
        const Weapon added = item("New Spear", WeaponType::TwoHandPiercing, 25, 38, 104);
        const HasteItem belt{"Belt of Haste", 0.2, "server item 201"};

        // Changed Staff drops in the same zone on both servers but in another era, so the tests
        // can tell whose sources ended up in the player's folder.
        WeaponSources oldSources;
        oldSources.items[101] = origin("Alike Blade", Era::Classic, "Zone A");
        oldSources.items[102] = origin("Changed Staff", Era::PlanesOfPower, "Crypt");
        oldSources.items[103] = origin("Efreeti Axe", Era::Velious, "Zone C");
        WeaponSources newSources;
        newSources.items[101] = oldSources.items[101];
        newSources.items[102] = origin("Changed Staff", Era::Classic, "Crypt");
        newSources.items[104] = origin("New Spear", Era::Kunark, "Zone D");
        writeFiles(oldServer.path().string(), {blade, oldStaff, gone}, {belt}, oldSources);
        writeFiles(newServer.path().string(), {blade, newStaff, added}, {belt}, newSources);

        // The player's folder: the old server's files with a weapon edited,
        // two of the player's own (one a found item the old server's sources
        // knew) and a haste item of their own.
        Weapon edited = blade;
        // One changed figure, 10 to 11, is enough to make the record differ from the old server's,
        // and so to make it the player's own although its name is a server's.
        edited.damage = 11;
        Weapon found = item("Found Axe", WeaponType::OneHandSlash, 9, 24, 900);
        const Weapon mine = test::anyClassWeapon("My Sword", WeaponType::OneHandSlash, 7, 22);
        // The player's sources are the old server's plus item 900, which neither server folder
        // has. Its origin can survive the change only if it is carried over from the player's own
        // file.
        WeaponSources playerSources = oldSources;
        playerSources.items[900] = origin("Found Axe", Era::Luclin, "Zone F");
        writeFiles(data.path().string(), {edited, oldStaff, gone, found, mine},
                   {belt, HasteItem{"My Cloak", 0.1, ""}}, playerSources);
    }

    // Compares the player's folder with the single old server and the new one, and writes nothing
    // into the player's folder. The span looks at the local string and is valid only during the
    // call. The test on the real files passes two old folders instead.
    ServerSwitch prepare() {
        const std::string old = oldServer.path().string();
        return prepareServerSwitch(data.path().string(), std::span<const std::string>(&old, 1),
                                   newServer.path().string());
    }

    // Reads the player's weapon file back. Each message from the reader becomes a failure, so a
    // written file with a record the reader objects to fails the test even where the names and
    // counts look right.
    WeaponList weaponsAfter() {
        WeaponList list;
        readWeaponFile(path(data, weaponFileName()), list,
                       [](const std::string& message) { ADD_FAILURE() << message; });
        return list;
    }

    // GoogleTest makes a new fixture object for each test, so the folders are fresh in each test
    // but shared by the rounds of a loop within it.
    test::TempDir oldServer;
    test::TempDir newServer;
    test::TempDir data;
};

TEST_F(ServerSwitchTest, ThePlayersOwnRecordsStayAndTheRestBecomeTheNewServers) {
    struct Case {
        ExistingNames rule;
        int bladeDamage;
    };
    // The rule decides only the name that both the player and the new server have: Keep leaves the
    // edited blade at 11, Replace gives the new server's 10. The other expectations are the same
    // for both rules.
    for (const Case& c : {Case{ExistingNames::Keep, 11}, Case{ExistingNames::Replace, 10}}) {
        SCOPED_TRACE(c.bladeDamage);
        // The first round has already turned the folder into the new server's, so the second needs
        // the old files back before it can prepare a change.
        SetUp();
        const ServerSwitch change = prepare();
        ASSERT_EQ(change.problem, "");
        EXPECT_EQ(change.ownWeapons.size(), 3u); // the edited blade, the axe, the sword
        EXPECT_EQ(change.ownHasteItems.size(), 1u);
        EXPECT_EQ(change.weapons.known, 1u); // the edited blade's name is the new server's too
        // The new server's files hold none of the tables imported before.
        test::writeBytes(path(data, serverFileName()), "takp\r\nimported\t2026-05-01\tkeep\r\n");
        ASSERT_TRUE(writeServerSwitch(change, data.path().string(), server("quarm"), c.rule).ok);

        const WeaponList after = weaponsAfter();
        std::vector<std::string> names;
        for (std::size_t i = 0; i < after.count(); ++i) {
            names.push_back(after.at(i).name);
        }
        // The comparison is exact, in order and in number. It also shows that Efreeti Axe has
        // gone: the player had it unedited and the new server lacks it, so nothing makes it worth
        // keeping.
        EXPECT_EQ(names, (std::vector<std::string>{"Alike Blade", "Changed Staff", "Found Axe",
                                                   "My Sword", "New Spear"}));
        EXPECT_EQ(named(after, "Alike Blade")->damage, c.bladeDamage);
        EXPECT_EQ(named(after, "Changed Staff")->type, WeaponType::OneHandBlunt);

        const WeaponSources sources = readSourcesFile(path(data, "weapon.1.85.sources.txt"));
        EXPECT_EQ(sources.eraOf(*named(after, "Changed Staff")), Era::Classic);
        // The new server's sources do not know Found Axe, so Luclin must come from the player's
        // old sources file. Item 103, whose weapon has gone, must not stay behind in the sources.
        EXPECT_EQ(sources.eraOf(*named(after, "Found Axe")), Era::Luclin);
        EXPECT_EQ(sources.find(103), nullptr);

        std::vector<std::string> haste;
        for (const HasteItem& i : loadHasteItems(path(data, hasteFileName()))) {
            haste.push_back(i.name);
        }
        // The belt is alike in all three folders and must appear once, not once for each folder it
        // came from. The cloak is the player's own and stays.
        EXPECT_EQ(haste, (std::vector<std::string>{"Belt of Haste", "My Cloak"}));
        EXPECT_EQ(recordedServer(data.path().string()), &server("quarm"));
        EXPECT_TRUE(readServerRecord(data.path().string()).imports.empty());
    }
}

// The change writes over the weapon file, so a record it could not read would
// be lost: it is refused, and nothing is written.
TEST_F(ServerSwitchTest, AWeaponFileWithABadRecordIsNotWrittenOver) {
    // The good file plus one short record, kept as bytes so that the comparison at the end would
    // notice a mere rewrite of the same weapons.
    const std::string before = test::readBytes(path(data, weaponFileName())) + "Broken|1S\r\n";
    test::writeBytes(path(data, weaponFileName()), before);
    const ServerSwitch change = prepare();
    EXPECT_NE(change.problem.find("Broken|1S"), std::string::npos) << change.problem;
    // The write is called although prepare() has reported a problem, because it must itself refuse
    // such a change and not rely on the caller to look at problem first.
    EXPECT_FALSE(
        writeServerSwitch(change, data.path().string(), server("quarm"), ExistingNames::Keep).ok);
    EXPECT_EQ(test::readBytes(path(data, weaponFileName())), before);
    // The fixture writes no record, so one found here would mean that the refused change had
    // written part of its files.
    EXPECT_EQ(recordedServerName(data.path().string()), std::nullopt);
}

// On the real files: a folder of an earlier version (no record) is weighed
// against every server's files, so only the player's weapon is their own.
TEST(ServerFiles, ChangingServersOnTheRealFilesKeepsThePlayersWeapon) {
    test::TempDir data;
    const std::string folder = data.path().string();
    ASSERT_TRUE(addServerFiles(folder, server("takp"), folderOf("takp")).ok);
    std::filesystem::remove(path(data, serverFileName()));
    const std::string weaponPath = path(data, weaponFileName());
    Weapon mine = test::anyClassWeapon("Sword of the Player", WeaponType::OneHandSlash, 9, 25);
    mine.procName = "No Effect";
    // The record is added to the raw bytes, so the rest of the file stays exactly as the server's
    // copy. The line comes without an ending, so CR LF is added by hand.
    test::writeBytes(weaponPath, test::readBytes(weaponPath) + weaponRecordLine(mine) + "\r\n");

    const std::vector<std::string> old = {folderOf("takp"), folderOf("quarm")};
    const ServerSwitch change = prepareServerSwitch(folder, old, folderOf("quarm"));
    ASSERT_EQ(change.problem, "");
    // Exactly one own weapon means that each of the server's records in the folder was recognised
    // as a server's. A record that did not match would be counted here and carried over to the new
    // server.
    ASSERT_EQ(change.ownWeapons.size(), 1u);
    EXPECT_EQ(change.ownWeapons.front()->name, "Sword of the Player");
    ASSERT_TRUE(writeServerSwitch(change, folder, server("quarm"), ExistingNames::Keep).ok);

    WeaponList after;
    readWeaponFile(weaponPath, after, {});
    WeaponList quarm;
    readWeaponFile(folderOf("quarm") + "/" + weaponFileName(), quarm, {});
    // The new server's full list and the player's one weapon: what only TAKP has must be gone, and
    // nothing may be there twice.
    EXPECT_EQ(after.count(), quarm.count() + 1);
    ASSERT_NE(named(after, "Sword of the Player"), nullptr);
    // Ghoulbane is NO DROP on the new server only.
    WeaponList takp;
    readWeaponFile(folderOf("takp") + "/" + weaponFileName(), takp, {});
    ASSERT_NE(named(after, "Ghoulbane"), nullptr);
    // Whole records are compared. The second check is needed because the first would prove nothing
    // about the change if both servers had the same record.
    EXPECT_EQ(*named(after, "Ghoulbane"), *named(quarm, "Ghoulbane"));
    EXPECT_NE(*named(after, "Ghoulbane"), *named(takp, "Ghoulbane"));
    EXPECT_EQ(countServerFiles(folder).hasteItems, 55u);
}

TEST(ServerFiles, TheTablesAgeIsInYearsAndMonths) {
    const GameServer& takp = server("takp");
    struct Case {
        int year, month;
        const char* text;
    };
    // The tables are of July 2023, so December 2023 is 5 months later, August 2024 is 13 months,
    // given as 1 year and 1 month, and July 2026 is 36 months, given as 3 years with no months
    // part. The cases cover the singular forms and the month of the tables itself.
    for (const Case& c : {Case{2023, 7, "less than a month old"}, Case{2023, 12, "5 months old"},
                          Case{2024, 8, "1 year and 1 month old"}, Case{2026, 7, "3 years old"}}) {
        EXPECT_EQ(tablesAgeText(takp, c.year, c.month), c.text);
    }
    EXPECT_EQ(tablesDateText(takp), "July 2023");
}

TEST(ServerFiles, TheAboutTextNamesTheRecordedServerOrSaysThereIsNone) {
    test::TempDir data;
    const std::string folder = data.path().string();
    const std::string replaces = "An import of a server's current tables";
    EXPECT_NE(serverTablesText(folder, 2027, 1).find("does not record"), std::string::npos);
    // A name that is no known server is shown in quotes as it was recorded, and is not treated
    // like a missing record.
    test::writeBytes(path(data, serverFileName()), "elsewhere\r\n");
    EXPECT_NE(serverTablesText(folder, 2027, 1).find("\"elsewhere\""), std::string::npos);
    // The record is made by serverRecordText, so this also checks that what it writes can be read
    // back. January 2024 to January 2027 is 36 months, hence "3 years old".
    test::writeBytes(path(data, serverFileName()), serverRecordText(server("quarm")));
    const std::string text = serverTablesText(folder, 2027, 1);
    EXPECT_NE(text.find("Project Quarm as of January 2024, 3 years old."), std::string::npos)
        << text;
    EXPECT_NE(text.find(replaces), std::string::npos) << text;
}

#if !defined(_WIN32)
// A change killed at any of its renames (the journal's is the first) leaves
// the four files old, or new once the next start has recovered them as the
// window and the command line do: together.
TEST_F(ServerSwitchTest, AChangeKilledAtARenameIsFinishedOrLeftOldAsAWhole) {
    // The bytes of the four files in a fixed order, so that two states of the folder can be
    // compared as a whole. Before a change the server record does not exist yet.
    const auto contents = [this] {
        std::vector<std::string> files;
        for (const std::string& name : {weaponFileName(), hasteFileName(),
                                        std::string("weapon.1.85.sources.txt"), serverFileName()}) {
            files.push_back(test::readBytes(path(data, name)));
        }
        return files;
    };
    const auto old = contents();
    // An undisturbed change gives the bytes that a recovered one must match. The old bytes have to
    // be taken before it, as it writes over them.
    ASSERT_TRUE(
        writeServerSwitch(prepare(), data.path().string(), server("quarm"), ExistingNames::Keep)
            .ok);
    const auto taken = contents();
    // Five renames: the journal's, then one for each of the four files.
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        // SetUp does not remove the record the last change left, and with it the folder would not
        // match the old state checked below.
        std::filesystem::remove(path(data, serverFileName()));
        SetUp();
        ASSERT_EQ(contents(), old);
        const ServerSwitch change = prepare();
        // The change runs in a child process so that it can be killed while the test goes on. The
        // prepared change is made before the fork, so the child has its own copy of it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Installed in the child only, so the parent's recovery works with the ordinary file
            // operations.
            test::FailingFileOperations ops;
            // The hook is called before the rename with its number, so at step n the first n - 1
            // renames are done and the nth is not. SIGKILL cannot be caught: no destructor or
            // cleanup runs, as when the program is stopped dead.
            ops.beforeRename = [step](int n) {
                if (n == step) {
                    ::raise(SIGKILL);
                }
            };
            const ScopedFileOperations scoped(ops);
            writeServerSwitch(change, data.path().string(), server("quarm"), ExistingNames::Keep);
            // Ends the child at once, without destructors or exit handlers, so that it never runs
            // on into the parent's part of the test with its own copies of the fixture's folders.
            _exit(0);
        }
        int status = 0;
        // Recovery may only start once the child has ended, or both could work on the same files.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string together[] = {path(data, weaponFileName()), path(data, hasteFileName()),
                                        path(data, "weapon.1.85.sources.txt"),
                                        path(data, serverFileName())};
        const std::vector<std::string> notes = recoverInterruptedWrites(together);
        // At step 1 the journal is not yet in place, so nothing can be finished and the old files
        // stay. From step 2 on it is there, and recovery must complete the change however many of
        // the four files were already renamed.
        EXPECT_EQ(contents(), step == 1 ? old : taken) << testing::PrintToString(notes);
        // Three files before the change, four with the server record. A journal or temporary file
        // left behind would raise the count.
        EXPECT_EQ(data.entryCount(), step == 1 ? 3u : 4u);
    }
}
#endif

// The record as each version writes it: the first line names the server (a
// reader that knows only that line still finds it), and each import of tables
// since is a line after it, which the About text tells of, the latest by its
// date and files. Lines this version does not know are passed over.
TEST(ServerFiles, TheRecordNotesTheImportsSinceAndTheAboutTextSaysSo) {
    test::TempDir data;
    const std::string folder = data.path().string();
    // July 2023 to January 2027, the month passed to serverTablesText below, is 42 months: 3 years
    // and 6 months.
    const std::string takp =
        "The Al'Kabor Project (TAKP) as of July 2023, 3 years and 6 months old.";
    const struct {
        const char* record;
        const char* server;
        std::size_t imports;
        std::vector<std::string> texts; // in the About text, in this order
    } cases[] = {
        {"takp\r\n", "takp", 0, {takp, " An import of a server's current tables"}},
        {"// note\r\ntakp\r\nimported\t2026-12-31\tkeep\titems.tsv\tspells_new.tsv\r\n",
         "takp",
         1,
         {takp, " An import of a server's tables changed them since, on 31 December 2026 from "
                "items.tsv and spells_new.tsv: it added the names the files lacked and kept the "
                "records they held. An import of a server's current tables"}},
        {"none\r\nimported\t2026-11-02\treplace\r\nimported\t2027-01-02\treplace\ta.tsv\tb."
         "tsv\tzone.tsv\r\n",
         nullptr,
         2,
         {"does not record whose tables", "hold. 2 imports of a server's tables changed them "
                                          "since, the latest on 2 January 2027 from a.tsv, b.tsv "
                                          "and zone.tsv: its records took the place of those of "
                                          "the same names."}},
        // A bad date or rule, and a line of a later version, are not imports.
        {"quarm\r\nimported\t2027-13-01\tkeep\r\nimported\t2027-01-01\tmerge\r\n"
         "imported\t27-1-1\tkeep\r\nsynced\t2027-01-01\r\n",
         "quarm",
         0,
         {"Project Quarm as of January 2024"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        test::writeBytes(path(data, serverFileName()), c.record);
        const ServerRecord record = readServerRecord(folder);
        // A null server in a case means that no name may be read. The first line "none" stands for
        // this, and the imports listed after it still count.
        EXPECT_EQ(record.server, c.server ? std::optional<std::string>(c.server) : std::nullopt);
        EXPECT_EQ(recordedServerName(folder), record.server);
        EXPECT_EQ(record.imports.size(), c.imports);
        const std::string text = serverTablesText(folder, 2027, 1);
        // Each search begins where the last part was found, so the parts must come in the order
        // listed, but other text may stand between them.
        std::size_t at = 0;
        for (const std::string& part : c.texts) {
            at = text.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << "\nin: " << text;
        }
        // With no valid import the text must not speak of a change. This also covers the quarm
        // case, whose four extra lines are all passed over.
        if (c.imports == 0) {
            EXPECT_EQ(text.find("changed them"), std::string::npos) << text;
        }
    }
}

TEST(ServerFiles, AnImportAddsItsLineToTheRecordAndAChangeOfServerStartsItAnew) {
    test::TempDir data;
    const std::string folder = data.path().string();
    const std::string recordPath = path(data, serverFileName());

    // No record yet: the import's record names no server.
    const std::vector<std::string> tables = {"/t/items.tsv", "/t/spells\tnew.tsv"};
    // recordTextAfterImport only returns the new text. The test writes it to the folder itself,
    // and does so again for each later import.
    std::optional<std::string> text =
        recordTextAfterImport(folder, tablesImportToday(tables, ExistingNames::Keep));
    ASSERT_TRUE(text);
    test::writeBytes(recordPath, *text);
    ServerRecord record = readServerRecord(folder);
    EXPECT_EQ(record.server, std::nullopt);
    ASSERT_EQ(record.imports.size(), 1u);
    // Only the file names are kept, not their folders. The record separates its fields with tabs,
    // so the tab in the second name becomes a space; otherwise it would read back as two files.
    EXPECT_EQ(record.imports[0].tables, (std::vector<std::string>{"items.tsv", "spells new.tsv"}));
    // A record that names no server is still a record, so the folder is not asked about again.
    EXPECT_FALSE(needsServerChoice(folder));

    // The text for a newly chosen server has no import lines, so writing it drops the earlier
    // import. That is why two imports are expected below and not three.
    test::writeBytes(recordPath, serverRecordText(server("quarm")));
    // Each round starts from the record the last one wrote, so the lines add up in order:
    // imports[0] is the Replace one and imports[1] the Keep one.
    for (const ExistingNames rule : {ExistingNames::Replace, ExistingNames::Keep}) {
        text = recordTextAfterImport(folder, tablesImportToday(tables, rule));
        ASSERT_TRUE(text);
        test::writeBytes(recordPath, *text);
    }
    record = readServerRecord(folder);
    EXPECT_EQ(record.server, "quarm");
    ASSERT_EQ(record.imports.size(), 2u);
    EXPECT_TRUE(record.imports[0].replaced);
    EXPECT_FALSE(record.imports[1].replaced);
    int year = 0;
    int month = 0;
    currentYearMonth(year, month);
    EXPECT_EQ(record.imports[1].year, year);
    EXPECT_EQ(record.imports[1].month, month);

    // A record that is there but cannot be read is left alone.
    test::TempDir other;
    // A directory under the record's name is there but cannot be read as a file. The result must
    // be no text at all, unlike the missing record above, which gives a new one; a caller that
    // wrote a new text here would lose what the record held.
    std::filesystem::create_directory(path(other, serverFileName()));
    EXPECT_EQ(recordTextAfterImport(other.path().string(),
                                    tablesImportToday(tables, ExistingNames::Keep)),
              std::nullopt);
}

} // namespace
} // namespace hiltmark
