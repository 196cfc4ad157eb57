/*
 * Checks what is made of an inventory once it is read: the sentences on what was left out, the
 * haste items found in it, and the weapons it puts in the two hands. The inventories are built in
 * code, so no file text is parsed here. The hands test takes the longest path, from an inventory
 * through matchInventory against a weapon list to handsFromInventory. The sentences and the haste
 * items are each tested by one direct call on prepared data.
 */
#include "import/inventory_choices.h"
#include "inventory_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hiltmark {
namespace {

InventoryItem item(const std::string& location, const std::string& name, long long number,
                   ItemPlace place = ItemPlace::Carried) {
    return {1, location, name, number, 1, place};
}

TEST(InventorySentences, EachKindOnceWithTheLongListsCapped) {
    Inventory inventory;
    inventory.ok = true;
    for (std::size_t line = 2; line < 2 + listedInSentence + 3; ++line) {
        inventory.problems.push_back({line, "holds an item without a name or number"});
    }
    InventoryMatch match;
    match.ambiguousNames = {"Dwarven Axe"};
    for (int i = 0; i < 1234; ++i) {
        match.missing.push_back(item("Bank" + std::to_string(i + 1), "Blade " + std::to_string(i),
                                     5000 + i, ItemPlace::Bank));
    }
    const std::vector<std::string> sentences = inventoryProblemSentences(inventory, match);
    // One sentence for each listed line, one for the 3 lines left over, one for the ambiguous name
    // and one for all the missing weapons together.
    ASSERT_EQ(sentences.size(), listedInSentence + 3);
    EXPECT_EQ(sentences[0],
              "line 2: holds an item without a name or number; the line is left out.");
    // \x85 is the ellipsis in Windows-1252, a single byte that would not be valid text on its own
    // in UTF-8.
    EXPECT_EQ(sentences[listedInSentence], "\x85 and 3 more lines that are left out.");
    EXPECT_EQ(sentences[listedInSentence + 1],
              "\"Dwarven Axe\": several weapons of the weapon file have this name and none a "
              "server item number; it is left out.");
    const std::string& missing = sentences.back();
    EXPECT_TRUE(missing.starts_with("1,234 weapons owned are not in the weapon file: \"Blade 0\" "
                                    "(Bank1), \"Blade 1\" (Bank2), "))
        << missing;
    // Blade 0 to Blade 9 are named, which leaves 1,234 - 10 = 1,224.
    EXPECT_TRUE(missing.ends_with(", \"Blade 9\" (Bank10) \x85 and 1,224 more.")) << missing;

    // The empty match drops the ambiguous name too, so the club gives the only sentence, in the
    // singular and without a rest.
    match = {};
    match.missing.push_back(item("Held", "Club", 6001, ItemPlace::Cursor));
    EXPECT_EQ(
        inventoryProblemSentences(Inventory{true, {}, {}, {}}, match),
        std::vector<std::string>{"1 weapon owned is not in the weapon file: \"Club\" (Held)."});
    EXPECT_TRUE(inventoryProblemSentences(Inventory{true, {}, {}, {}}, {}).empty());
}

TEST(InventoryHaste, ItemsMatchByNumberThenByAUniqueNameAndTheBestAtHandCounts) {
    const std::vector<HasteItem> items = {
        {"Cloak of Flames", 0.36, "BACK slot, server item 11621"},
        {"Windrunner Band", 0.1255, ""},
        {"Journeyman's Boots", 0.41, "server item 2300"},
        {"Shared Name", 0.2, ""},
        {"Shared Name", 0.3, ""},
        {"Numbered Elsewhere", 0.5, "server item 777"},
        {"Second Cloak", 0.36, "server item 11622"},
    };
    Inventory inventory;
    // The cloak matches by 11621 although its name differs, the band by its name because the haste
    // item carries no number, the boots by 2300. Shared Name fits two entries and is dropped.
    // Numbered Elsewhere has 778 against 777, and the differing number rules out a match by name.
    inventory.items = {item("Back", "Cloak of Flames (Rk. II)", 11621, ItemPlace::Worn),
                       item("Fingers", "Windrunner Band", 4242, ItemPlace::Worn),
                       item("Bank1", "Journeyman's Boots", 2300, ItemPlace::Bank),
                       item("General1", "Shared Name", 1, ItemPlace::Carried),
                       item("General2", "Numbered Elsewhere", 778, ItemPlace::Carried),
                       item("General3", "Nothing Hasty", 9, ItemPlace::Carried)};
    std::vector<std::size_t> matched;
    for (const OwnedHasteItem& o : matchHasteItems(inventory, items)) {
        matched.push_back(o.index);
    }
    EXPECT_EQ(matched, (std::vector<std::size_t>{0, 1, 2}));
    const std::vector<OwnedHasteItem> owned = matchHasteItems(inventory, items);
    // The boots haste most but lie in the bank.
    EXPECT_EQ(bestHasteItemAtHand(owned, items), 0u);

    // Among equal haste the earlier item of the file; on the cursor counts.
    inventory.items = {item("Held", "Second Cloak", 11622, ItemPlace::Cursor),
                       item("Back", "Cloak of Flames", 11621, ItemPlace::Worn)};
    // The inventory lists the held cloak first, so the order of its lines does not settle the tie.
    EXPECT_EQ(bestHasteItemAtHand(matchHasteItems(inventory, items), items), 0u);
    inventory.items = {item("Bank1", "Cloak of Flames", 11621, ItemPlace::Bank)};
    EXPECT_EQ(bestHasteItemAtHand(matchHasteItems(inventory, items), items), std::nullopt);
}

TEST(InventoryHands, TheWornWeaponsTakeTheHandsTheyMay) {
    WeaponList list;
    // The names of the inventory items below are empty, so these numbers are all that can match
    // them.
    list.append(test::namedWeapon("Sword", "server item 1"));
    list.append(test::namedWeapon("Dagger", "server item 2", WeaponType::OneHandPiercing));
    list.append(test::namedWeapon("Axe", "server item 3", WeaponType::TwoHandSlash));
    auto inventoryOf = [](long long primary, long long secondary) {
        Inventory inventory;
        inventory.items = {item("Primary", "", primary, ItemPlace::Worn),
                           item("Secondary", "", secondary, ItemPlace::Worn)};
        return inventory;
    };
    // An empty reason means the weapon may be offered; other text ends up in the note, as the
    // suppressed sword shows.
    const NotOfferedReason everything = [](const Weapon&, bool) { return std::string(); };
    struct Case {
        const char* what;
        long long primary;
        HandsRequest request;
        NotOfferedReason why;
        const char* primaryName; // nullptr for none set
        const char* offName;
        std::vector<std::string> notes;
    };
    const std::string twoHanded =
        "The weapon in Secondary, \"Dagger\", is left out: the off hand is not free for it.";
    const std::vector<Case> cases = {
        {"both hands", 1, {}, everything, "Sword", "Dagger", {}},
        {"a two-hander in Primary", 3, {}, everything, "Axe", nullptr, {twoHanded}},
        {"a kept two-hander",
         1,
         {false, true, ClassBit::Warrior, WeaponType::TwoHandSlash},
         everything,
         nullptr,
         nullptr,
         {twoHanded}},
        {"a class without an off hand",
         1,
         {true, true, ClassBit::Paladin, WeaponType::HandToHand},
         everything,
         "Sword",
         nullptr,
         {"The weapon in Secondary, \"Dagger\", is left out: the off hand is not free for it."}},
        {"not offered",
         1,
         {},
         [](const Weapon& w, bool) { return w.name == "Sword" ? "it is suppressed" : ""; },
         nullptr,
         "Dagger",
         {"The weapon in Primary, \"Sword\", is left out: it is suppressed."}},
        {"the off hand typed", 1, {true, false}, everything, "Sword", nullptr, {}},
    };
    // Secondary holds the dagger (number 2) in every case, so only the primary, the request and
    // the reason vary. When the sword is not offered the dagger still takes the off hand: a
    // refusal in one hand does not empty the other.
    for (const Case& c : cases) {
        const InventoryMatch match = matchInventory(inventoryOf(c.primary, 2), list, {});
        const InventoryHands hands = handsFromInventory(match, c.request, c.why);
        // The dash stands for an empty hand on both sides, since a null name could not be compared
        // with a string.
        EXPECT_EQ(hands.primary ? hands.primary->name : "-", c.primaryName ? c.primaryName : "-")
            << c.what;
        EXPECT_EQ(hands.offHand ? hands.offHand->name : "-", c.offName ? c.offName : "-") << c.what;
        EXPECT_EQ(hands.notes, c.notes) << c.what;
    }
}

} // namespace
} // namespace hiltmark
