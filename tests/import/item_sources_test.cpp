// Where weapons come from: the import of the zone and item source rows, the
// file that keeps them beside the weapon file, and the import's writing of it.

#include "data/temp_dir.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "import/merge.h"
#include "import/server_tables.h"
#include "server_tables_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

// The expansion column decides the era: 1 gives Classic and 2 Kunark, while 99 gives none. Only
// the short name links a zone to the source rows; the long name is what the user gets to see.
const std::string zones = "short_name\tlong_name\tzoneidnumber\texpansion\n"
                          "qeynos2\tNorth Qeynos\t2\t1\n"
                          "chardok\tChardok\t103\t2\n"
                          "tutorial\tThe Tutorial\t183\t99\n"
                          "pod\tPlane of Disease\t205\t5\n";

// Item 1 a sword, 2 a two-hander no rated class may use (still a weapon), 3
// a piece of armour; its sources are passed over.
ServerImport threeItems() {
    // A row names only the columns that differ, the others come from itemDefaults. Blade is
    // therefore a sword by the defaults alone.
    test::Table items(test::itemHeader, test::itemDefaults);
    items.row({{"id", "1"}, {"name", "Blade"}});
    items.row({{"id", "2"}, {"name", "Staff"}, {"itemtype", "4"}, {"classes", "2"}});
    items.row({{"id", "3"}, {"name", "Cap"}, {"itemclass", "0"}, {"itemtype", "10"}});
    ServerImport imported = importServerTablesFromText(items.text(), test::spells().text());
    // An ASSERT returns from its function without a value, which a function returning ServerImport
    // does not allow, so a failure is only recorded here.
    EXPECT_TRUE(imported.ok) << imported.error;
    return imported;
}

TEST(ItemSources, ZonesByLongNameAndTheEarliestEraOfAWeaponType) {
    ServerImport imported = threeItems();
    std::string error;
    // Blade has rows of three known zones, with expansions 5, 2 and 1, so its era is Classic, even
    // though that zone only sells it. The doubled Chardok row must give one entry.
    ASSERT_TRUE(addItemSourcesFromText(zones,
                                       "item_id\tzone\thow\n"
                                       "1\tpod\tloot\n"
                                       "1\tchardok\tloot\n"
                                       "1\tchardok\tloot\n"
                                       "1\tqeynos2\tmerchant\n"
                                       "1\tnowhere\tloot\n"
                                       "2\ttutorial\tloot\n"
                                       "2\tchardok\tquest\n"
                                       "3\tqeynos2\tmerchant\n"
                                       "1\tNULL\tmerchant\n",
                                       imported, error))
        << error;
    ASSERT_TRUE(imported.hasSources);
    EXPECT_EQ(imported.sources.items.size(), 2u); // the cap is no weapon
    const ItemOrigin* blade = imported.sources.find(1);
    ASSERT_NE(blade, nullptr);
    // The drops are sorted and do not follow the rows, where Plane of Disease came first. A zone
    // the zone table does not know keeps its short name and is not reported.
    EXPECT_EQ(
        *blade,
        (ItemOrigin{
            "Blade", Era::Classic, {"Chardok", "Plane of Disease", "nowhere"}, {"North Qeynos"}}));
    // An unused zone gives no era.
    const ItemOrigin* staff = imported.sources.find(2);
    ASSERT_NE(staff, nullptr);
    // The Chardok row would have made this Kunark, but it says "quest" and is left out whole, so
    // it gives neither an era nor a drop.
    EXPECT_EQ(staff->era, Era::Unknown);
    EXPECT_EQ(staff->drops, std::vector<std::string>{"The Tutorial"});
    // A row without a zone is left out, not kept with an empty name.
    ASSERT_EQ(imported.reports.size(), 2u);
    EXPECT_EQ(reportText(imported.reports[0]),
              "Item source table, line 8: \"how\" is \"quest\", neither \"loot\" nor "
              "\"merchant\"; the row is left out.");
    EXPECT_EQ(reportText(imported.reports[1]),
              "Item source table, line 10: has no value in \"zone\"; the row is left out.");
}

TEST(ItemSources, ATableWithoutItsColumnsIsRefused) {
    ServerImport imported = threeItems();
    std::string error;
    // The header also lacks zoneidnumber, yet only short_name is named: a column the import does
    // not use may be absent.
    EXPECT_FALSE(addItemSourcesFromText("name\tlong_name\texpansion\n", "item_id\tzone\thow\n",
                                        imported, error));
    EXPECT_EQ(error, "The zone table has no column \"short_name\", which the import needs. Is it "
                     "the server's zone table?");
    EXPECT_FALSE(addItemSourcesFromText(zones, "item\tzone\n", imported, error));
    // All missing columns are named in one message, in the plural when there are several.
    EXPECT_EQ(error, "The item source table has no columns \"item_id\", \"how\", which the import "
                     "needs. Is it the server's item_sources table?");
    // A refused table leaves the import without sources, so a later write will not take it for one
    // that has them.
    EXPECT_FALSE(imported.hasSources);
    EXPECT_FALSE(addItemSources("/no/such/zone.tsv", "/no/such/sources.tsv", imported, error));
    EXPECT_TRUE(error.starts_with("Cannot open the zone table /no/such/zone.tsv: ")) << error;
    // A folder is refused by name, whatever the last system error was.
    test::TempDir dir;
    const std::string zonePath = dir.file("zone.tsv");
    test::writeBytes(zonePath, zones);
    // The zone table is good here, so the failure comes from the second path.
    EXPECT_FALSE(addItemSources(zonePath, dir.path().string(), imported, error));
    EXPECT_EQ(error,
              "Cannot open the item source table " + dir.path().string() + ": it is a folder.");
}

TEST(SourcesFile, ReadsBackWhatItWroteAndSkipsBadLinesByNumber) {
    test::TempDir dir;
    WeaponSources sources;
    // The comma inside a zone name must not split it in two, and the fishing pole shows that a
    // weapon with no era and no zones survives the round trip.
    sources.items[5350] = {"Fine Steel Long Sword",
                           Era::Classic,
                           {"Befallen", "Torment, the Plane of Pain"},
                           {"North Qeynos"}};
    sources.items[1062] = {"Kerran Fishingpole", Era::Unknown, {}, {}};
    const std::string path = sourcesPathFor(dir.file("weapon.1.85.txt"));
    // ".sources" goes before the last extension only; the other dots of the name stay.
    EXPECT_EQ(path, dir.file("weapon.1.85.sources.txt"));
    ASSERT_TRUE(writeSourcesFile(path, sources));
    EXPECT_EQ(readSourcesFile(path).items, sources.items);

    test::writeBytes(path, test::readBytes(path) +
                               "12\tBad era\t7\r\nx\tNo number\t1\r\n"
                               "13\tOdd\t1\tfound=Somewhere\r\n14\tGood\t4\r\n");
    std::vector<std::string> reports;
    const WeaponSources read =
        readSourcesFile(path, [&](const std::string& m) { reports.push_back(m); });
    // The two weapons written before and number 14; a bad line costs only itself.
    EXPECT_EQ(read.items.size(), 3u);
    EXPECT_EQ(read.find(14)->era, Era::Luclin);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0],
              path + ", line 4: the era is not a number from 0 to 5; the line is left out.");
    EXPECT_TRUE(reports[2].starts_with(path + ", line 6: ")) << reports[2];
    // A file that does not exist is an ordinary state and gives empty sources.
    EXPECT_TRUE(readSourcesFile(dir.file("none.txt")).empty());

    // A folder in its place is no sources file, and the reporter hears so.
    reports.clear();
    const std::string folder = dir.file("folder.sources.txt");
    std::filesystem::create_directory(folder);
    EXPECT_TRUE(
        readSourcesFile(folder, [&](const std::string& m) { reports.push_back(m); }).empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              "Cannot read " + folder + ": it is a folder; the weapons' sources are left out.");
}

TEST(SourcesFile, AWeaponFindsItsOriginThroughTheNumberInItsNotes) {
    WeaponSources sources;
    sources.items[5661] = {"Jagged Blade of Mourning", Era::Kunark, {"Chardok"}, {}};
    Weapon w;
    // The number may follow other notes and ends at the first character that is no digit, here the
    // semicolon.
    for (const char* notes : {"server item 5661", "era kunark, server item 5661; mine"}) {
        w.notes = notes;
        EXPECT_EQ(serverItemNumber(w), 5661) << notes;
        EXPECT_EQ(sources.eraOf(w), Era::Kunark) << notes;
    }
    // The words "server item" must be followed directly by digits; a bare "item 5661" does not
    // count.
    for (const char* notes : {"", "item 5661", "server item ", "server item x1"}) {
        w.notes = notes;
        EXPECT_EQ(serverItemNumber(w), std::nullopt) << notes;
        EXPECT_EQ(sources.find(w), nullptr) << notes;
    }
}

// The era and sources of a few real weapons from the server's tables.
TEST(ItemSources, RealWeaponsOfTheServer) {
    const std::string items = test::sharedDataFile("takp/items.tsv");
    const std::string spells = test::sharedDataFile("takp/spells_new.tsv");
    const std::string zoneRows = test::sharedDataFile("takp/zone.tsv");
    const std::string sourceRows = test::sharedDataFile("takp/item_sources.tsv");
    // An empty path means that the table was not found. The skip also ends the test, so nothing
    // below runs without all four tables.
    if (items.empty() || spells.empty() || zoneRows.empty() || sourceRows.empty()) {
        GTEST_SKIP() << "the shared server export is not beside the project";
    }
    ServerImport imported = importServerTables(items, spells);
    ASSERT_TRUE(imported.ok) << imported.error;
    std::string error;
    ASSERT_TRUE(addItemSources(zoneRows, sourceRows, imported, error)) << error;
    const ItemOrigin* blade = imported.sources.find(5661);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(*blade, (ItemOrigin{"Jagged Blade of Mourning", Era::Kunark, {"Chardok"}, {}}));
    const ItemOrigin* frostwrath = imported.sources.find(1097);
    ASSERT_NE(frostwrath, nullptr);
    EXPECT_EQ(frostwrath->era, Era::Velious);
    EXPECT_EQ(frostwrath->drops, std::vector<std::string>{"Temple of Veeshan"});
    const ItemOrigin* club = imported.sources.find(6001);
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(club->era, Era::Classic);
    // The zone is searched for instead of comparing the whole list, so other merchants of the club
    // do not matter.
    EXPECT_NE(std::find(club->merchants.begin(), club->merchants.end(), "North Qeynos"),
              club->merchants.end());
    EXPECT_EQ(imported.sources.find(1062)->era, Era::Unknown); // Kerran Fishingpole: no source
    EXPECT_EQ(imported.sources.find(1001), nullptr);           // Cloth Cap: no weapon
}

// Prepares a weapon file on disk with one weapon, Mine, and an import of the three items without
// sources, so each test adds or spoils just what it is about. The file is read anew at each write,
// as a later import would find it.
class SourcesWriting : public ::testing::Test {
protected:
    void SetUp() override {
        mine.name = "Mine";
        mine.type = WeaponType::OneHandSlash;
        // The same number as the imported Blade, under another name.
        mine.notes = "server item 1";
        const Weapon* weapons[] = {&mine};
        ASSERT_TRUE(writeWeaponFile(weaponPath, weapons));
        imported = threeItems();
    }

    ImportWrite write() {
        WeaponList list;
        // Reading from disk each time matters for the test that writes twice: the second import
        // starts from the result of the first.
        readWeaponFile(weaponPath, list, {});
        return writeImport(weaponPath, list.pointers(), dir.file("haste.1.85.txt"), {}, imported,
                           ExistingNames::Keep);
    }

    test::TempDir dir;
    // Initialised from dir, which therefore has to be declared before it.
    std::string weaponPath = dir.file("weapon.1.85.txt");
    Weapon mine;
    ServerImport imported;
};

TEST_F(SourcesWriting, TheImportKeepsItsSourcesBesideTheWeaponFile) {
    std::string error;
    ASSERT_TRUE(
        addItemSourcesFromText(zones, "item_id\tzone\thow\n1\tchardok\tloot\n", imported, error));
    ASSERT_TRUE(write().write);
    WeaponList list;
    // Fills the process-wide weaponList() and weaponSources(), which the checks below read, so
    // this shows that loading a weapon file takes its sources along.
    loadWeaponList(weaponPath, {});
    EXPECT_EQ(weaponSources().eraOf(weaponList().at(0)), Era::Kunark);
    EXPECT_EQ(weaponList().at(0).name, "Blade"); // the import's by name, before Mine
    EXPECT_EQ(weaponSources().find(1)->drops, std::vector<std::string>{"Chardok"});

    // An import without the zone tables leaves what the file knows.
    imported = threeItems();
    ASSERT_TRUE(write().write);
    // Read straight from disk, not through the process-wide sources, which still hold what was
    // loaded earlier.
    EXPECT_EQ(readSourcesFile(sourcesPathFor(weaponPath)).find(1)->era, Era::Kunark);
}

TEST_F(SourcesWriting, WhenTheWeaponFileCannotBeWrittenTheSourcesStayAsTheyWere) {
    const std::string sourcesPath = sourcesPathFor(weaponPath);
    test::writeBytes(sourcesPath, "// old\r\n");
    // A folder of the same name cannot be replaced by a file, which makes the write fail on every
    // system without touching permissions.
    std::filesystem::remove(weaponPath);
    std::filesystem::create_directory(weaponPath);
    EXPECT_FALSE(write().write);
    EXPECT_EQ(test::readBytes(sourcesPath), "// old\r\n");
}

// A line that cannot be read would be lost if the file were written anew, so the whole import is
// refused, even though this one brings no sources of its own.
TEST_F(SourcesWriting, ASourcesFileThatCannotBeReadWholeIsNotWrittenOver) {
    const std::string sourcesPath = sourcesPathFor(weaponPath);
    const std::string oldWeapons = test::readBytes(weaponPath);
    test::writeBytes(sourcesPath, "not a line of sources\r\n");
    const ImportWrite written = write();
    EXPECT_FALSE(written.write);
    // The error must name the file and the line, so that the user can find and mend it.
    EXPECT_NE(written.write.error.find(sourcesPath + ", line 1: "), std::string::npos)
        << written.write.error;
    EXPECT_EQ(test::readBytes(sourcesPath), "not a line of sources\r\n");
    // The weapon file is unchanged as well, so the sources are checked before anything is written
    // and the two files cannot drift apart.
    EXPECT_EQ(test::readBytes(weaponPath), oldWeapons);
}

TEST(SourcesFile, AWeaponFileWithoutItLoadsAsBefore) {
    test::TempDir dir;
    Weapon w;
    w.name = "Alone";
    w.type = WeaponType::OneHandBlunt;
    w.notes = "server item 5";
    const Weapon* weapons[] = {&w};
    const std::string path = dir.file("weapon.1.85.txt");
    ASSERT_TRUE(writeWeaponFile(path, weapons));
    weaponSources().items[5] = {"Alone", Era::Luclin, {}, {}}; // left from another file
    loadWeaponList(path, {});
    ASSERT_EQ(weaponList().count(), 1u);
    // Loading has to clear the process-wide sources even when there is no file to replace them;
    // otherwise number 5 would still give this weapon the era Luclin.
    EXPECT_TRUE(weaponSources().empty());
    EXPECT_EQ(weaponSources().eraOf(weaponList().at(0)), Era::Unknown);
    // Only the weapon file is in the folder: loading does not create an empty sources file.
    EXPECT_EQ(dir.entryCount(), 1u);
}

} // namespace
} // namespace hiltmark
