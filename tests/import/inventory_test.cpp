/*
 * Checks the path from the text of an inventory file to the weapons a character owns.
 * readInventoryText and readInventoryFile turn the lines into items and numbered problems,
 * placeOfLocation sorts slot names into places, and matchInventory compares the items with a
 * weapon list and the known weapon sources. ownedWithin and wornIn then pick from that match. Most
 * inputs come from the shared fixture, whose two texts describe the same character, so expected
 * item lists and counts here depend on its rows.
 */
#include "data/line_reader.h"
#include "data/temp_dir.h"
#include "import/inventory.h"
#include "inventory_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

// The part of an item on which the two client formats must agree. The line is left out because the
// same item stands on different lines in the two texts.
struct Slot {
    std::string location;
    long long number;
    ItemPlace place;
};

std::vector<Slot> slotsOf(const Inventory& inventory) {
    std::vector<Slot> slots;
    for (const InventoryItem& item : inventory.items) {
        slots.push_back({item.location, item.number, item.place});
    }
    return slots;
}

// It stands in the same namespace as Slot so that the comparison of two vectors finds it by
// argument-dependent lookup.
bool operator==(const Slot& a, const Slot& b) {
    return a.location == b.location && a.number == b.number && a.place == b.place;
}

TEST(InventoryFile, BothClientsReadToTheSameItemsWithoutEmptySlotsOrCoins) {
    const Inventory classic = readInventoryText(test::classicInventory, "Bob-Inventory.txt");
    const Inventory addOn = readInventoryText(test::addOnInventory, "Bob-Inventory_pq.txt");
    ASSERT_TRUE(classic.ok) << classic.error;
    ASSERT_TRUE(addOn.ok) << addOn.error;
    EXPECT_TRUE(classic.problems.empty());
    // The message is built only when the check fails, and then problems is not empty, so front()
    // is valid.
    EXPECT_TRUE(addOn.problems.empty()) << problemText(addOn.problems.front());
    // Nine items remain of each text: rows named Empty and the Currency row go without a problem
    // being reported. The dagger's count of 1/0 in the add-on's text has to be accepted as well.
    const std::vector<Slot> expected = {{"Head", 1001, ItemPlace::Worn},
                                        {"Primary", 5350, ItemPlace::Worn},
                                        {"Secondary", 7350, ItemPlace::Worn},
                                        {"General1", 17005, ItemPlace::Carried},
                                        {"General1-Slot1", 5013, ItemPlace::Carried},
                                        {"Held", 6001, ItemPlace::Cursor},
                                        {"Bank1", 17880, ItemPlace::Bank},
                                        {"Bank1-Slot3", 5661, ItemPlace::Bank},
                                        {"SharedBank1", 5300, ItemPlace::SharedBank}};
    EXPECT_TRUE(slotsOf(classic) == expected);
    EXPECT_TRUE(slotsOf(addOn) == expected);
    EXPECT_EQ(addOn.items[1].name, "Fine Steel Long Sword");
    // Lines count from 1 with the header included, and empty slots count too: header, Charm, Ear,
    // Head, Ear, Primary.
    EXPECT_EQ(addOn.items[1].line, 6u);
}

TEST(InventoryFile, AFileOnDiskReadsAsItsText) {
    test::TempDir dir;
    const std::string path = dir.file("Bob-Inventory.txt");
    // Written as raw bytes, so the byte-order mark and the CR LF ends reach the reader unchanged.
    test::writeBytes(path, test::addOnInventory);
    const Inventory inventory = readInventoryFile(path);
    ASSERT_TRUE(inventory.ok) << inventory.error;
    EXPECT_EQ(inventory.items.size(), 9u);
    EXPECT_EQ(characterOfInventoryFile(path), "Bob");
}

// The name is what stands before "-Inventory" in the last part of the path; what follows that mark
// may vary. Without the mark, or with nothing before it, the result is empty rather than an error.
TEST(InventoryFile, TheCharacterComesFromTheFileName) {
    EXPECT_EQ(characterOfInventoryFile("/games/eq/Bob-Inventory.txt"), "Bob");
    EXPECT_EQ(characterOfInventoryFile("Ann-Inventory_pq.proj.txt"), "Ann");
    EXPECT_EQ(characterOfInventoryFile("inventory.txt"), "");
    EXPECT_EQ(characterOfInventoryFile("-Inventory.txt"), "");
}

TEST(InventoryFile, SlotNames) {
    struct Case {
        const char* location;
        std::optional<ItemPlace> place;
    };
    // Worn slots are accepted with or without a number and in the plural, while General, Bank and
    // SharedBank need one. Text after a complete slot name refuses it, "-Slot" needs its own
    // number, and case matters, so "primary" is no slot.
    const Case cases[] = {
        {"Charm", ItemPlace::Worn},
        {"Finger2", ItemPlace::Worn},
        {"Wrist", ItemPlace::Worn},
        {"General8-Slot10", ItemPlace::Carried},
        {"Held-Slot2", ItemPlace::Cursor},
        {"Bank16-Slot1", ItemPlace::Bank},
        {"SharedBank2", ItemPlace::SharedBank},
        {"Fingers", ItemPlace::Worn},
        {"Ears", ItemPlace::Worn},
        {"Wrist2", ItemPlace::Worn},
        {"General", std::nullopt},
        {"General1Foo", std::nullopt},
        {"HeldX", std::nullopt},
        {"Bank3x", std::nullopt},
        {"SharedBank", std::nullopt},
        {"General-Coin", std::nullopt},
        {"Bank1-Slot", std::nullopt},
        {"Bank1-Slot2x", std::nullopt},
        {"primary", std::nullopt},
        {"Pocket", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeOfLocation(c.location), c.place) << c.location;
    }
}

TEST(InventoryFile, WhatIsNoInventoryFileIsRefusedWithItsNameAndWhy) {
    // The third text holds zero bytes, so its length of 10 is given; without it the string would
    // end at the first zero. Its E is written \x45 because a hex escape takes in every hex digit
    // that follows, and \x7fE would be one value too large for a char. The last text shows that
    // the first column must be exactly "Location", not merely begin with it.
    for (const std::string& text :
         {std::string(""), std::string("Name\tID\n"), std::string("\x7f\x45LF\x02\x01\x01\0\0", 10),
          std::string("LocationName\tID\n")}) {
        const Inventory inventory = readInventoryText(text, "weapon.1.85.txt");
        EXPECT_FALSE(inventory.ok);
        EXPECT_EQ(inventory.error, "weapon.1.85.txt is not an inventory file: its first line "
                                   "does not begin with the column \"Location\".");
        EXPECT_TRUE(inventory.items.empty());
    }
    // Held to the data files' limit: a file of 9 million slots is no inventory.
    test::TempDir dir;
    const std::string huge = dir.file("Huge-Inventory.txt");
    // The header is valid, so the size alone can be the cause of the refusal.
    test::writeBytes(huge, "Location\tName\tID\tCount\tSlots\n");
    // One byte over the limit is the smallest size refused. Growing the file this way fills it
    // with zeros without writing 64 MiB from the test.
    std::filesystem::resize_file(huge, dataFileSizeLimit + 1);
    const Inventory tooLarge = readInventoryFile(huge);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_EQ(tooLarge.error,
              "Cannot open the inventory file " + huge + ": it is larger than 64 MiB.");
    const Inventory missing = readInventoryFile("/no/such/folder/Bob-Inventory.txt");
    EXPECT_FALSE(missing.ok);
    // Only the beginning is compared, because the reason after the colon may be worded differently
    // from system to system.
    EXPECT_TRUE(missing.error.starts_with(
        "Cannot open the inventory file /no/such/folder/Bob-Inventory.txt: "))
        << missing.error;
}

TEST(InventoryFile, MalformedLinesAreReportedByNumberAndSkipped) {
    const Inventory inventory = readInventoryText("Location\tName\tID\tCount\tSlots\n"
                                                  "Primary\tFine Steel Long Sword\t5350\t1\n"
                                                  "Pocket\tClub\t6001\t1\t0\n"
                                                  "Secondary\tFine Steel Dagger\tx7350\t1\t0\n"
                                                  "Head\tCloth Cap\t1001\t-1\t0\n"
                                                  "Range\tMystery\t0\t1\t0\n"
                                                  "\n"
                                                  "General1-Slot1\tRusty Short Sword\t5013\t1\t0\n"
                                                  "Fingers\tGold Ring\t1500\t1\t0\n"
                                                  "Fingers\tSilver Ring\t1501\t1\t0\n"
                                                  "General-Coin\tCurrency\t0\t12\n"
                                                  "Bank-Coin\t\t0\t3\t0\n"
                                                  "Pocket2\tEmpty\t0\t0\t0\n"
                                                  "General2\t" +
                                                      std::string(4100, 'x') + "\t5\t1\t0",
                                                  "Bob-Inventory.txt");
    ASSERT_TRUE(inventory.ok);
    // The rusty sword and the two rings; two items under the one name Fingers are both kept.
    ASSERT_EQ(inventory.items.size(), 3u);
    EXPECT_EQ(inventory.items[0].number, 5013);
    EXPECT_EQ(inventory.items[0].line, 8u);
    EXPECT_EQ(inventory.items[2].location, "Fingers");
    std::vector<std::string> problems;
    for (const InventoryProblem& p : inventory.problems) {
        problems.push_back(problemText(p));
    }
    EXPECT_EQ(problems,
              (std::vector<std::string>{
                  "line 2: has 4 columns where a slot has 5 (location, name, number, count, slots)",
                  "line 3: \"Pocket\" is not a slot of the inventory",
                  "line 4: the item number or the count is not a whole number",
                  "line 5: the item number or the count is not a whole number",
                  "line 6: holds an item without a name or number",
                  "line 14: is longer than 4,096 bytes, which no slot line comes near"}));
}

TEST(InventoryMatch, ByNumberThenUniqueNameWithAmbiguousAndMissingReported) {
    WeaponList list;
    test::fillOwnedWeaponList(list);
    const Inventory inventory = readInventoryText(test::classicInventory, "Bob-Inventory.txt");
    // The blade counts as missing because the sources know 5661 as a weapon. The cap, the backpack
    // and the sewing kit are in neither the list nor the sources, so nothing is said of them.
    const InventoryMatch match = matchInventory(inventory, list, test::ownedWeaponSources());

    std::vector<std::string> owned;
    for (const OwnedWeapon& o : match.owned) {
        owned.push_back(o.weapon->name + " @" + o.location + " " + std::string(placeName(o.place)));
    }
    // The order is that of the inventory, not of the weapon file, where the club comes before the
    // rusty sword.
    EXPECT_EQ(owned, (std::vector<std::string>{
                         "Fine Steel Long Sword @Primary worn", "Fine Steel Dagger @Secondary worn",
                         "Rusty Short Sword @General1-Slot1 carried", "Club @Held cursor"}));
    EXPECT_EQ(match.ambiguousNames, std::vector<std::string>{"Dwarven Axe"});
    ASSERT_EQ(match.missing.size(), 1u);
    EXPECT_EQ(match.missing[0].name, "Jagged Blade of Mourning");
    ASSERT_NE(wornIn(match, "Primary"), nullptr);
    // The match points at the weapons inside the list and holds no copies, so the list has to
    // outlive it.
    EXPECT_EQ(wornIn(match, "Primary")->weapon, &list.at(0));
    EXPECT_EQ(wornIn(match, "Secondary")->weapon, &list.at(1));
    EXPECT_EQ(wornIn(match, "Range"), nullptr);
}

// The name is equal, but the file's weapon says 99999 and the inventory 5350, so they are
// different items. Nothing is missing either, since the empty sources know no number as a weapon.
TEST(InventoryMatch, ANameIsNoFallbackForAWeaponWithAnotherNumber) {
    WeaponList list;
    list.append(test::namedWeapon("Fine Steel Long Sword", "server item 99999"));
    const Inventory inventory = readInventoryText(test::classicInventory, "Bob-Inventory.txt");
    const InventoryMatch match = matchInventory(inventory, list, {});
    EXPECT_TRUE(match.owned.empty());
    EXPECT_TRUE(match.ambiguousNames.empty());
    EXPECT_TRUE(match.missing.empty());
}

TEST(OwnedWeapons, TheScopeTakesTheBankOnlyWhenAsked) {
    WeaponList list;
    test::fillOwnedWeaponList(list);
    Inventory inventory = readInventoryText(test::classicInventory, "Bob-Inventory.txt");
    // A second club in the bank is still one weapon.
    inventory.items.push_back({99, "Bank2", "Club", 6001, 1, ItemPlace::Bank});
    inventory.items.push_back({100, "SharedBank2", "Club", 6001, 1, ItemPlace::SharedBank});
    const InventoryMatch match = matchInventory(inventory, list, {});
    // The sword, the dagger, the rusty sword and the held club.
    EXPECT_EQ(ownedWithin(match.owned, OwnedScope::AtHand).size(), 4u);
    EXPECT_EQ(ownedWithin(match.owned, OwnedScope::AlsoBank).size(), 4u);
    inventory.items.push_back({101, "Bank3", "Fine Steel Long Sword", 5350, 1, ItemPlace::Bank});
    // Index 1 is the sword in Primary because the empty slots before it were never stored; index 0
    // is the cap. From here on the only sword lies in the bank.
    inventory.items.erase(inventory.items.begin() + 1); // the worn sword
    const InventoryMatch banked = matchInventory(inventory, list, {});
    // Without the sword 3 weapons are at hand, and the wider scope brings it back as the fourth.
    EXPECT_EQ(ownedWithin(banked.owned, OwnedScope::AtHand).size(), 3u);
    EXPECT_EQ(ownedWithin(banked.owned, OwnedScope::AlsoBank).size(), 4u);
}

} // namespace
} // namespace hiltmark
