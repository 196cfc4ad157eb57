// The import of the real server export against the weapon and haste files
// made from it by hand: every field before the notes must agree.

#include "data/haste_file.h"
#include "data/line_reader.h"
#include "data/temp_dir.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "engine/text.h"
#include "import/server_tables.h"
#include "import/starter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

// A record line up to the field before the notes.
std::string withoutNotes(const std::string& line) {
    // Cuts at the last bar, so the notes must be the last field and hold no bar themselves. A line
    // without a bar comes back whole, because npos as a length takes everything.
    return line.substr(0, line.rfind('|'));
}

// The server item number the golden notes end with ("..., item 1074").
long long itemNumber(const std::string& notes) {
    // Only what follows the last space is read. Without a space, npos + 1 wraps to 0 and the whole
    // text is parsed.
    const std::size_t at = notes.rfind(' ');
    return leadingInteger(std::string_view(notes).substr(at + 1));
}

// Imports the tables anew for each test. A skip or a failed assertion in SetUp keeps the test body
// from running, so the tests can rely on a successful import.
class GoldenImport : public ::testing::Test {
protected:
    void SetUp() override {
        items = test::sharedDataFile("takp/items.tsv");
        spells = test::sharedDataFile("takp/spells_new.tsv");
        weapons = test::sharedDataFile("weapon.takp.txt");
        hastes = test::sharedDataFile("haste.takp.txt");
        // sharedDataFile gives an empty path for a file that does not exist.
        if (items.empty() || spells.empty() || weapons.empty() || hastes.empty()) {
            GTEST_SKIP() << "the shared server export is not beside the project";
        }
        imported = importServerTables(items, spells);
        ASSERT_TRUE(imported.ok) << imported.error;
    }

    std::string items, spells, weapons, hastes;
    ServerImport imported;
};

TEST_F(GoldenImport, EveryWeaponAgreesWithTheGoldenFile) {
    std::map<long long, std::string> expected;
    // Keyed by item number, so the golden file and the import may list the weapons in different
    // orders.
    ASSERT_TRUE(forEachRecordLine(weapons, [&](std::string_view line) {
        const std::string text(line);
        expected[itemNumber(text.substr(text.rfind('|') + 1))] = withoutNotes(text);
    }));
    // Two golden lines with the same number would overwrite each other in the map and show up here
    // as a count below 1467.
    ASSERT_EQ(expected.size(), 1467u);
    ASSERT_EQ(imported.weapons.size(), expected.size());
    for (const Weapon& w : imported.weapons) {
        const long long number = itemNumber(w.notes);
        // Has to precede the lookup below, since operator[] would insert an empty line for an
        // unknown number.
        ASSERT_TRUE(expected.contains(number)) << w.name << " " << w.notes;
        // The imported weapon is written out as a record line first, so the comparison covers the
        // file's form of each field as well as its value.
        EXPECT_EQ(withoutNotes(weaponRecordLine(w)), expected[number]) << w.notes;
    }
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(imported.reports.empty()) << reportText(imported.reports.front());
}

TEST_F(GoldenImport, EveryHasteItemAgreesWithTheGoldenFile) {
    const std::vector<HasteItem> expected = loadHasteItems(hastes);
    ASSERT_EQ(expected.size(), 52u);
    ASSERT_EQ(imported.hasteItems.size(), expected.size());
    // Unlike the weapons, these are paired by position, so the import must also keep the golden
    // file's order.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(imported.hasteItems[i].name, expected[i].name);
        // Both are compared as the text of a percentage, not as raw doubles.
        EXPECT_EQ(generalNumber(imported.hasteItems[i].haste * 100),
                  generalNumber(expected[i].haste * 100))
            << expected[i].name;
    }
}

// Each server's starter files are the project's own import of that server's
// tables; after a change of the import, scripts/make_starter.sh makes them
// anew. The counts are those the server's own notes give for an import.
struct StarterCase {
    const char* server;
    std::size_t weapons;
    std::size_t hasteItems;
};

// The parameter's server name picks both the folder of shared tables and the folder of starter
// files.
class ServerStarterFiles : public ::testing::TestWithParam<StarterCase> {};

TEST_P(ServerStarterFiles, AreTheImportOfTheServersTables) {
    const StarterCase& c = GetParam();
    const std::string tables = std::string(c.server) + "/";
    const std::string items = test::sharedDataFile(tables + "items.tsv");
    const std::string spells = test::sharedDataFile(tables + "spells_new.tsv");
    const std::string zones = test::sharedDataFile(tables + "zone.tsv");
    const std::string sources = test::sharedDataFile(tables + "item_sources.tsv");
    if (items.empty() || spells.empty() || zones.empty() || sources.empty()) {
        GTEST_SKIP() << "the tables of " << c.server << " are not beside the project";
    }
    ServerImport imported = importServerTables(items, spells);
    ASSERT_TRUE(imported.ok) << imported.error;
    std::string error;
    // Works on the import in place and must run before the sources text is made from
    // imported.sources at the end.
    ASSERT_TRUE(addItemSources(zones, sources, imported, error)) << error;
    EXPECT_EQ(imported.weapons.size(), c.weapons);
    EXPECT_EQ(imported.hasteItems.size(), c.hasteItems);
    EXPECT_TRUE(imported.reports.empty()) << reportText(imported.reports.front());

    const std::string starter =
        std::string(HILTMARK_SOURCE_DIR) + "/resources/starter/" + c.server + "/";
    WeaponList samples;
    // FAIL() returns only from the lambda: a message marks the test as failed, but the reading and
    // the checks after it go on.
    readWeaponFile(std::string(HILTMARK_SOURCE_DIR) + "/resources/samples/weapon.samples.txt",
                   samples, [](const std::string& message) { FAIL() << message; });
    ASSERT_GT(samples.count(), 0u);
    // These point into samples, which must stay alive and unchanged until the starter text is
    // made.
    std::vector<const Weapon*> sampleWeapons;
    for (std::size_t i = 0; i < samples.count(); ++i) {
        sampleWeapons.push_back(&samples.at(i));
    }
    // Compared byte for byte inside EXPECT_TRUE, because EXPECT_EQ would print both texts on a
    // mismatch. A missing starter file reads as an empty string.
    EXPECT_TRUE(test::readBytes(starter + "weapon.1.85.txt") ==
                starterWeaponFileText(imported.weapons, sampleWeapons))
        << "run scripts/make_starter.sh " << c.server;

    // The chosen items come as pointers and are copied, so that the comparison is by value.
    std::vector<HasteItem> expected;
    for (const HasteItem* item : starterHasteItems(imported.hasteItems)) {
        expected.push_back(*item);
    }
    // The haste file is compared as loaded items in order, not by its bytes as the other two are.
    EXPECT_EQ(loadHasteItems(starter + "haste.1.85.txt"), expected)
        << "run scripts/make_starter.sh " << c.server;
    EXPECT_TRUE(test::readBytes(starter + "weapon.1.85.sources.txt") ==
                sourcesFileText(imported.sources))
        << "run scripts/make_starter.sh " << c.server;
}

INSTANTIATE_TEST_SUITE_P(EachServer, ServerStarterFiles,
                         ::testing::Values(StarterCase{"takp", 1467, 52},
                                           StarterCase{"quarm", 1472, 55}),
                         [](const ::testing::TestParamInfo<StarterCase>& info) {
                             // This becomes the end of the test's name, so a server name must be
                             // unique and made of characters GoogleTest accepts there, such as
                             // letters and digits.
                             return std::string(info.param.server);
                         });

} // namespace
} // namespace hiltmark
