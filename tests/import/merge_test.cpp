/*
 * Checks how an import is joined by name with the records a user already has, and how the result
 * reaches the weapon and the haste file. mergeByName works in memory: names match without regard
 * to letter case, and the rule Keep or Replace decides which side stays. writeImport does the same
 * for both files, which the later tests run on real files in a temporary folder, comparing bytes
 * to see that a failure changed nothing.
 */
#include "import/merge.h"

#include "data/haste_file.h"
#include "data/temp_dir.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

Weapon weapon(const std::string& name, int damage) {
    Weapon w;
    w.name = name;
    w.type = WeaponType::OneHandSlash;
    w.damage = damage;
    w.delay = 30;
    w.procName = "No Effect";
    return w;
}

// The pointers refer into the given vector, so it must outlive them; the callers pass named
// vectors, not temporaries.
std::vector<const Weapon*> pointers(const std::vector<Weapon>& weapons) {
    return recordPointers<Weapon>(weapons);
}

// Name and damage of each record, to see which one ended where.
std::vector<std::string> shown(const std::vector<const Weapon*>& weapons) {
    std::vector<std::string> out;
    for (const Weapon* w : weapons) {
        out.push_back(w->name + " " + std::to_string(w->damage));
    }
    return out;
}

// The user's file: two swords of one name, a club of their own, an axe.
const std::vector<Weapon> mine = {weapon("Sword", 1), weapon("Club", 2), weapon("sword", 3),
                                  weapon("Axe", 4)};
// The import: the sword and the axe again (in other letter case), and a new
// dagger.
const std::vector<Weapon> theirs = {weapon("Dagger", 10), weapon("SWORD", 11), weapon("axe", 12)};

TEST(ImportMerge, KeepHoldsTheUsersRecordsAndAddsOnlyNewNames) {
    // Both of the user's swords stay, though the import has the name too. The result is ordered by
    // name without regard to case, which puts the new dagger between the club and the swords.
    const Merged<Weapon> merged = mergeByName(pointers(mine), theirs, ExistingNames::Keep);
    EXPECT_EQ(shown(merged.records),
              (std::vector<std::string>{"Axe 4", "Club 2", "Dagger 10", "Sword 1", "sword 3"}));
    EXPECT_EQ(merged.count.added, 1u);
    // Counts imported records whose name the user has, SWORD and axe, and not the user's three
    // records of those names.
    EXPECT_EQ(merged.count.known, 2u);
    EXPECT_EQ(merged.count.removed, 0u);
}

TEST(ImportMerge, ReplaceDropsEveryRecordOfAnImportedName) {
    const Merged<Weapon> merged = mergeByName(pointers(mine), theirs, ExistingNames::Replace);
    // The one imported SWORD takes the place of both "Sword" and "sword"; the club, which the
    // import does not name, stays.
    EXPECT_EQ(shown(merged.records),
              (std::vector<std::string>{"axe 12", "Club 2", "Dagger 10", "SWORD 11"}));
    EXPECT_EQ(merged.count.added, 1u);
    EXPECT_EQ(merged.count.known, 2u);
    EXPECT_EQ(merged.count.removed, 3u); // both swords and the axe

    // Into an empty file everything is added, duplicates of the import included.
    const std::vector<Weapon> twice = {weapon("Rusty Dagger", 1), weapon("Rusty Dagger", 2)};
    // Records of the import are not matched against each other, so two of one name both get in, in
    // their order.
    const Merged<Weapon> fresh = mergeByName({}, twice, ExistingNames::Replace);
    EXPECT_EQ(shown(fresh.records), (std::vector<std::string>{"Rusty Dagger 1", "Rusty Dagger 2"}));
}

TEST(ImportMerge, AccentedCapitalsMatchTheirSmallLettersAsInTheDuplicateNameTest) {
    // The literals are split because a hex escape takes in each hex digit that follows, and "e" is
    // one.
    const std::vector<Weapon> held = {weapon("\xE9p\xE9"
                                             "e",
                                             1)};
    const std::vector<Weapon> imported = {weapon("\xC9P\xC9"
                                                 "E",
                                                 2)};
    const Merged<Weapon> merged = mergeByName(pointers(held), imported, ExistingNames::Keep);
    EXPECT_EQ(merged.count.added, 0u);
    EXPECT_EQ(merged.count.known, 1u);
    // The user's spelling and damage stay, as Keep asks.
    EXPECT_EQ(shown(merged.records), (std::vector<std::string>{"\xE9p\xE9"
                                                               "e 1"}));
}

// Puts the user's weapons and one haste item on disk and fills the import by hand instead of
// reading tables. Cloak is in both the file and the import with different values, Sash just in the
// import. The bytes saved in oldWeapons are what the tests compare with to prove a file untouched.
class ImportWriting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(writeWeaponFile(weaponPath, pointers(mine)));
        const HasteItem cloak{"Cloak", 0.2, "mine"};
        const HasteItem* items[] = {&cloak};
        ASSERT_TRUE(saveHasteItems(hastePath, items));
        oldWeapons = test::readBytes(weaponPath);
        oldHaste = test::readBytes(hastePath);
        imported.ok = true;
        imported.weapons = theirs;
        imported.hasteItems = {{"Cloak", 0.36, "server item 5"}, {"Sash", 0.21, "server item 6"}};
    }

    // Reads both files as they are now and merges the import into them. The pointers refer into
    // list and haste, which therefore live until writeImport has returned.
    ImportWrite write(ExistingNames rule) {
        WeaponList list;
        readWeaponFile(weaponPath, list, {});
        const std::vector<const Weapon*> weapons = list.pointers();
        const std::vector<HasteItem> haste = loadHasteItems(hastePath);
        const std::vector<const HasteItem*> items = recordPointers<HasteItem>(haste);
        return writeImport(weaponPath, weapons, hastePath, items, imported, rule);
    }

    test::TempDir dir;
    // Both paths are asked of dir while the members are initialized, so dir has to be declared
    // before them.
    std::string weaponPath = dir.file("weapon.1.85.txt");
    std::string hastePath = dir.file("haste.1.85.txt");
    std::string oldWeapons, oldHaste;
    ServerImport imported;
};

TEST_F(ImportWriting, BothFilesTakeTheImport) {
    const ImportWrite result = write(ExistingNames::Replace);
    ASSERT_TRUE(result.write) << result.write.error;
    EXPECT_EQ(result.weapons.added, 1u);
    EXPECT_EQ(result.hasteItems.known, 1u);
    EXPECT_EQ(result.hasteItems.added, 1u);

    WeaponList list;
    readWeaponFile(weaponPath, list, {});
    // Axe, Club, Dagger and SWORD: the two swords gave way to one, and the dagger came in at index
    // 2.
    ASSERT_EQ(list.count(), 4u);
    EXPECT_EQ(list.at(2).name, "Dagger");
    EXPECT_EQ(list.at(3).name, "SWORD");
    // Cloak now has the import's 0.36 in place of the user's 0.2.
    EXPECT_EQ(loadHasteItems(hastePath), imported.hasteItems); // already by name
    // Just the two files themselves: the writing leaves no temporary or backup file in the folder.
    EXPECT_EQ(dir.entryCount(), 2u);
}

TEST_F(ImportWriting, AFileThatGainsNothingIsNotWritten) {
    // The user already has a club, so under Keep the weapons gain nothing.
    imported.weapons = {weapon("Club", 99)};
    const ImportWrite result = write(ExistingNames::Keep);
    ASSERT_TRUE(result.write);
    // Compared by bytes, so even a rewrite in another form would show.
    EXPECT_EQ(test::readBytes(weaponPath), oldWeapons);
    // The haste file is still written: whether a file gains anything is decided for each of the
    // two.
    EXPECT_EQ(loadHasteItems(hastePath).size(), 2u); // Sash added, Cloak kept
    EXPECT_DOUBLE_EQ(loadHasteItems(hastePath)[0].haste, 0.2);
}

TEST_F(ImportWriting, WhenTheHasteFileCannotBeWrittenTheWeaponFileStaysAsItWas) {
    // A folder where the haste file should be: it cannot be replaced.
    std::filesystem::remove(hastePath);
    std::filesystem::create_directory(hastePath);
    // The weapons alone could be written, but the two files must change together or not at all.
    const ImportWrite result = write(ExistingNames::Replace);
    EXPECT_FALSE(result.write);
    EXPECT_NE(result.write.error.find(hastePath), std::string::npos) << result.write.error;
    EXPECT_EQ(test::readBytes(weaponPath), oldWeapons);
    EXPECT_EQ(dir.entryCount(), 2u); // no temporary file left behind

    // A weapon file that did not exist before is gone again.
    std::filesystem::remove(weaponPath);
    // The folder still blocks the haste file, so this write fails as well, now with no earlier
    // weapon file to go back to.
    EXPECT_FALSE(write(ExistingNames::Replace).write);
    EXPECT_FALSE(std::filesystem::exists(weaponPath));
}

} // namespace
} // namespace hiltmark
