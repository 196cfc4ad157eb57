// The mapping of item rows to weapons and haste items, on small tables of
// our own: one item row per rule.

#include "import/server_tables.h"
#include "import/server_tables_fixture.h"

#include "data/temp_dir.h"
#include "engine/labels.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

using test::itemDefaults;
using test::itemHeader;
using test::spells;
using test::Table;

// Pairs every item table with the fixture's three spells, so only the effect ids 500, 600 and 700
// resolve. The spell rows are all readable, so a report from a test that imports this way comes
// from its item rows.
ServerImport importItems(const Table& items) {
    return importServerTablesFromText(items.text(), spells().text());
}

// All cases go through a single import, so the test also fixes that weapons come out in row order
// and that a row which is no weapon does not disturb its neighbours.
TEST(ServerImport, WhichItemsAreMeleeWeaponsAndOfWhichType) {
    Table items(itemHeader, itemDefaults);
    // The type is compared only where weapon is true; the empty braces in the other cases are mere
    // filler.
    struct Case {
        std::map<std::string, std::string> row;
        bool weapon;
        WeaponType type;
    };
    // Each case changes one column of the default sword, so that column alone decides the outcome.
    // The classes value is a sum of bits: 258 is 256 + 2, and the Rogue bit is enough to keep the
    // item, while 2050 is 2048 + 2 and holds no class that makes it a weapon.
    const std::vector<Case> cases = {
        {{{"itemtype", "0"}}, true, WeaponType::OneHandSlash},
        {{{"itemtype", "1"}}, true, WeaponType::TwoHandSlash},
        {{{"itemtype", "2"}}, true, WeaponType::OneHandPiercing},
        {{{"itemtype", "3"}}, true, WeaponType::OneHandBlunt},
        {{{"itemtype", "4"}}, true, WeaponType::TwoHandBlunt},
        {{{"itemtype", "35"}}, true, WeaponType::TwoHandPiercing},
        {{{"itemtype", "45"}}, false, {}}, // hand to hand
        {{{"itemtype", "5"}}, false, {}},  // archery
        {{{"itemclass", "1"}}, false, {}}, // a container
        {{{"damage", "0"}}, false, {}},
        {{{"delay", "0"}}, false, {}},
        {{{"classes", "2"}}, false, {}},                        // Cleric only
        {{{"classes", "16384"}}, false, {}},                    // beyond the fourteen classes
        {{{"classes", "2050"}}, false, {}},                     // Cleric and Wizard
        {{{"classes", "258"}}, true, WeaponType::OneHandSlash}, // Cleric and Rogue
        {{{"slots", "2048"}}, false, {}},                       // range slot only
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::map<std::string, std::string> row = cases[i].row;
        // The id comes back in the weapon's notes, which ties an imported weapon to its case: case
        // 14 becomes "server item 1014".
        row["id"] = std::to_string(1000 + i);
        items.row(row);
    }
    const ServerImport imported = importItems(items);
    ASSERT_TRUE(imported.ok) << imported.error;
    // An item that is simply no melee weapon is passed over without a report; reports are for rows
    // with something wrong in them.
    EXPECT_TRUE(imported.reports.empty());
    // Counts the weapons matched so far. Rejected cases do not advance it, so the seven expected
    // weapons sit at indexes 0 to 6 although the last of them is case 14.
    std::size_t next = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].weapon) {
            continue;
        }
        // Has to stop the test here, as the next line would otherwise index past the end when too
        // few weapons were imported.
        ASSERT_LT(next, imported.weapons.size());
        const Weapon& w = imported.weapons[next++];
        EXPECT_EQ(w.notes, "server item " + std::to_string(1000 + i));
        EXPECT_EQ(w.type, cases[i].type) << i;
    }
    // Catches surplus weapons at the end of the list, which the loop would never look at.
    EXPECT_EQ(next, imported.weapons.size());
}

TEST(ServerImport, ClassesHandsAndFlags) {
    Table items(itemHeader, itemDefaults);
    // The server's nodrop and norent columns are inverted: 0 sets the flag and 1 leaves it clear,
    // whereas magic is set by 1. The classes value 32767 has fifteen bits set, and the expected
    // mask 0x3FFF keeps the lower fourteen.
    items.row({{"id", "1"},
               {"classes", "32767"},
               {"slots", "8192"},
               {"lore", "*Blade"},
               {"nodrop", "0"},
               {"magic", "1"}});
    items.row({{"id", "2"}, {"slots", "16384"}, {"norent", "0"}});
    // 26624 is 8192 + 16384 + 2048: primary, secondary and range. The range bit sets a flag of its
    // own and does not change the hand. Classes 12 is 4 + 8, Paladin and Ranger.
    items.row({{"id", "3"}, {"classes", "12"}, {"slots", "26624"}}); // both hands and range
    // Warrior, Shadow Knight, Monk, Rogue, Necromancer and Enchanter in the
    // server's bits.
    items.row({{"id", "4"}, {"classes", std::to_string(1 + 16 + 64 + 256 + 1024 + 8192)}});
    const ServerImport imported = importItems(items);
    ASSERT_TRUE(imported.ok) << imported.error;
    // Four rows must give four weapons before the fixed indexes below can be used; weapon n then
    // belongs to the row with id n + 1.
    ASSERT_EQ(imported.weapons.size(), 4u);
    EXPECT_TRUE(imported.reports.empty());

    const Weapon& all = imported.weapons[0];
    EXPECT_EQ(all.usableBy, 0x3FFF);
    EXPECT_EQ(all.hand, handPrimaryOnly);
    EXPECT_TRUE(all.lore);
    EXPECT_TRUE(all.noDrop);
    EXPECT_FALSE(all.noRent);
    EXPECT_TRUE(all.magic);
    EXPECT_FALSE(all.rangeSlot);

    const Weapon& off = imported.weapons[1];
    EXPECT_EQ(off.hand, handOffOnly);
    EXPECT_TRUE(off.noRent);

    const Weapon& both = imported.weapons[2];
    EXPECT_EQ(both.usableBy, ClassBit::Paladin | ClassBit::Ranger);
    EXPECT_EQ(both.hand, handEither);
    EXPECT_TRUE(both.rangeSlot);
    EXPECT_FALSE(both.lore); // a lore text without "*"
    EXPECT_FALSE(both.noDrop);
    EXPECT_FALSE(both.magic);

    EXPECT_EQ(imported.weapons[3].usableBy, ClassBit::Warrior | ClassBit::ShadowKnight |
                                                ClassBit::Monk | ClassBit::Rogue |
                                                ClassBit::Necromancer | ClassBit::Enchanter);
    // Flags no server item carries stay clear.
    for (const Weapon& w : imported.weapons) {
        EXPECT_FALSE(w.noLongerDropped || w.suppress || w.allowsBash || w.artifact);
        EXPECT_EQ(w.hasteSpellSeconds, 0);
    }
}

TEST(ServerImport, StatAndResistModifiersInTheWeaponsOrder) {
    Table items(itemHeader, itemDefaults);
    // Runs parallel to the mods array below: entry i of both must mean the same modifier, so a new
    // column has to go into both at the same place.
    const char* const columns[] = {"astr", "adex", "aagi", "asta", "aint", "awis", "acha", "mr",
                                   "fr",   "cr",   "pr",   "dr",   "mana", "ac",   "hp"};
    std::map<std::string, std::string> row = {{"id", "1"}};
    for (int i = 0; i < 15; ++i) {
        // Every column gets a different number, so two mixed-up columns show. The third, aagi,
        // holds 3 and must arrive in modAgi.
        row[columns[i]] = std::to_string(i + 1);
    }
    // Replaces the 15 the loop has just stored, which is why hp is checked apart from the other
    // fourteen. Cutting -40000 down to 16 bits would wrap it to 25536 instead.
    row["hp"] = "-40000"; // beyond 16 bits: held at the limit
    items.row(row);
    // The weapon is copied out because the import result is a temporary that ends with this
    // statement. at() throws on an empty list, so a failed import fails the test instead of
    // reading out of range.
    const Weapon w = importItems(items).weapons.at(0);
    const std::int16_t mods[15] = {w.modStr,    w.modDex,     w.modAgi,   w.modSta,  w.modInt,
                                   w.modWis,    w.modCha,     w.modMagic, w.modFire, w.modCold,
                                   w.modPoison, w.modDisease, w.modMana,  w.modAc,   w.modHp};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(mods[i], i + 1) << columns[i];
    }
    EXPECT_EQ(w.modHp, -32768);
}

TEST(ServerImport, WornHasteAndProcsComeFromTheSpellTable) {
    Table items(itemHeader, itemDefaults);
    // The worn level feeds the spell's formula. Items 1 and 2 differ only in worntype, so the
    // haste of the first and the lack of it in the second hang on that column.
    items.row({{"id", "1"}, {"worntype", "2"}, {"worneffect", "500"}, {"wornlevel", "25"}});
    items.row({{"id", "2"}, {"worntype", "0"}, {"worneffect", "500"}, {"wornlevel", "25"}});
    items.row({{"id", "3"}, {"proceffect", "600"}, {"proctype", "0"}, {"proclevel", "45"}});
    // Leaves out proctype, which the table then fills with 0, the combat proc that item 3 states
    // outright.
    items.row({{"id", "4"}, {"proceffect", "700"}, {"proclevel", "10"}});
    items.row({{"id", "5"}, {"proceffect", "600"}, {"proctype", "1"}}); // not a combat proc
    items.row({{"id", "6"}, {"proceffect", "999"}});                    // no such spell
    const ServerImport imported = importItems(items);
    ASSERT_TRUE(imported.ok) << imported.error;
    ASSERT_EQ(imported.weapons.size(), 6u);
    const std::vector<Weapon>& w = imported.weapons;

    EXPECT_DOUBLE_EQ(w[0].haste, 0.30); // 105 + 25, less 100
    EXPECT_EQ(w[0].procName, noEffectLabel);
    EXPECT_DOUBLE_EQ(w[1].haste, 0.0); // worn type 0 is no worn effect

    EXPECT_EQ(w[2].procName, "Flame Bite");
    EXPECT_EQ(w[2].procMinLevel, 45);
    // The spell holds -150 with the constant formula and no duration, so it counts as one direct
    // strike, with the sign turned round.
    EXPECT_EQ(w[2].procDamage, 150);
    EXPECT_EQ(w[2].procDotDamage, 0);

    EXPECT_EQ(w[3].procName, "Rot");
    EXPECT_EQ(w[3].procMinLevel, 10);
    EXPECT_EQ(w[3].procDamage, 0);
    // The duration at level 10 would be 10 + 10 = 20 ticks but is capped at 5. Five ticks of 10
    // make 50 damage, and at six seconds a tick they last 30 seconds.
    EXPECT_EQ(w[3].procDotDamage, 50);
    EXPECT_EQ(w[3].procDotSeconds, 30);

    // Both items end up without a proc but for different reasons: a proc type that does not count
    // passes silently, while a spell id missing from the table is reported.
    for (const Weapon* none : {&w[4], &w[5]}) {
        EXPECT_EQ(none->procName, noEffectLabel);
        EXPECT_EQ(none->procDamage, 0);
        EXPECT_EQ(none->procMinLevel, 0);
    }
    ASSERT_EQ(imported.reports.size(), 1u);
    EXPECT_EQ(reportText(imported.reports[0]),
              "Item table, line 7: names spell 999 for its proc, which the spell table lacks; "
              "the item is taken without it.");
    // Not skipped, because the weapon itself was kept and only its proc was dropped.
    EXPECT_FALSE(imported.reports[0].skipped);
}

TEST(ServerImport, EveryOtherItemWithAWornHasteIsAHasteItem) {
    Table items(itemHeader, itemDefaults);
    // At level 60 the spell gives 105 + 60 = 165, held at its maximum of 140. Less 100 that is 40
    // percent, the 0.40 expected throughout.
    const std::map<std::string, std::string> haste = {
        {"worntype", "2"}, {"worneffect", "500"}, {"wornlevel", "60"}};
    // Adds the haste columns to a copy of the row. Map insert leaves existing keys alone, so a
    // value the row names itself would win over the shared one.
    auto with = [&haste](std::map<std::string, std::string> row) {
        row.insert(haste.begin(), haste.end());
        return row;
    };
    items.row(with({{"id", "1"},
                    {"name", "Sash"},
                    {"itemclass", "0"},
                    {"itemtype", "11"},
                    {"damage", "0"},
                    {"delay", "0"},
                    {"slots", "1048576"}}));
    // A blunt weapon for Clerics only is no weapon to the import, yet its haste still counts. It
    // names no slots, so the default 24576 yields the "PRIMARY/SECONDARY" text.
    items.row(with({{"id", "2"}, {"name", "Cleric Hammer"}, {"itemtype", "3"}, {"classes", "2"}}));
    items.row(with({{"id", "3"}, {"name", "Fast Sword"}}));
    // 18 is 2 + 16, two separate ear bits, which the notes must fold into a single "EAR slot".
    items.row(with({{"id", "4"}, {"name", "Earring"}, {"itemtype", "11"}, {"slots", "18"}}));
    // Has no worn haste and is no weapon, so it must show up in neither list.
    items.row({{"id", "5"}, {"name", "Plain Belt"}, {"itemtype", "11"}, {"slots", "1048576"}});
    const ServerImport imported = importItems(items);
    ASSERT_TRUE(imported.ok) << imported.error;
    ASSERT_EQ(imported.weapons.size(), 1u);
    EXPECT_EQ(imported.weapons[0].name, "Fast Sword");
    EXPECT_DOUBLE_EQ(imported.weapons[0].haste, 0.40);
    EXPECT_EQ(
        imported.hasteItems,
        (std::vector<HasteItem>{{"Sash", 0.40, "WAIST slot, server item 1"},
                                {"Cleric Hammer", 0.40, "PRIMARY/SECONDARY slots, server item 2"},
                                {"Earring", 0.40, "EAR slot, server item 4"}}));
}

TEST(ServerImport, TextsBecomeTheDataFilesText) {
    Table items(itemHeader, itemDefaults);
    // In the exported text the backslash sequences are two characters each. The outer blanks are
    // trimmed, the bar and the escaped tab each become a space, and the doubled backslash becomes
    // one.
    items.row({{"id", "1"}, {"name", "  Blade|of\\tthe\\\\North "}});
    const ServerImport imported = importItems(items);
    ASSERT_EQ(imported.weapons.size(), 1u);
    EXPECT_EQ(imported.weapons[0].name, "Blade of the\\North");
}

// UTF-8 becomes the files' Windows-1252, whose bytes 0x80 to 0x9F hold the
// euro sign, curly quotes and the like; what the set lacks becomes "?". A
// text that is not UTF-8 is taken as 8-bit text already.
TEST(ServerImport, Utf8BecomesTheFilesEightBitText) {
    // A character the set lacks gives one "?" however many bytes it took: three for the snowman,
    // four for the dagger. The literals split before "Blade" must stay split, since a hex escape
    // swallows every hex digit after it and would take the B.
    const struct {
        const char* exported;
        const char* imported;
    } cases[] = {
        {"Caf\xC3\xA9 Knife", "Caf\xE9 Knife"},
        {"\xE2\x82\xAC Blade", "\x80 Blade"},
        {"\xE2\x80\x9CKing\xE2\x80\x99s\xE2\x80\x9D Axe", "\x93King\x92s\x94 Axe"},
        {"\xC5\x92il \xE2\x80\x94 \xC5\xBD \xC5\xB8", "\x8Cil \x97 \x8E \x9F"},
        {"Snow \xE2\x98\x83 \xF0\x9F\x97\xA1 Sword", "Snow ? ? Sword"},
        {"Bell\xC2\x85Rope", "Bell Rope"}, // a control character
        {"Caf\xE9 Knife", "Caf\xE9 Knife"},
        {"\x80 Old \x93"
         "Blade\x94",
         "\x80 Old \x93"
         "Blade\x94"},
        {"Bad \xC0\xAF Form", "Bad \xC0\xAF Form"}, // overlong: not UTF-8
    };
    Table items(itemHeader, itemDefaults);
    for (const auto& c : cases) {
        // All rows share id 1 and all are imported: a repeated item id is no error, unlike a
        // repeated spell id.
        items.row({{"id", "1"}, {"name", c.exported}});
    }
    const ServerImport imported = importItems(items);
    ASSERT_EQ(imported.weapons.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(imported.weapons[i].name, cases[i].imported) << cases[i].exported;
    }
}

TEST(ServerImport, RowsThatCannotBeReadAreReportedByLineAndLeftOut) {
    Table items(itemHeader, itemDefaults);
    items.row({{"id", "1"}, {"name", "Before"}});
    items.line("2\tShort");
    items.row({{"id", "3"}, {"damage", "ten"}});
    // The trailing blank alone makes the value unreadable; numbers are neither trimmed nor read up
    // to the first odd character.
    items.row({{"id", "4"}, {"classes", "1 "}});
    items.row({{"id", "NULL"}});
    items.row({{"id", "6"}, {"name", "NULL"}});
    // The NULL delay reads as 0, so the row is a valid item that is no weapon. It therefore
    // appears neither among the names nor among the reports.
    items.row({{"id", "7"}, {"name", "No Delay Value"}, {"delay", "NULL"}}); // NULL: 0
    items.row({{"id", "8"}, {"name", "Null Lore"}, {"lore", "NULL"}});
    items.row({{"id", "9"}, {"name", "After"}});
    Table spellTable = spells();
    spellTable.row({{"id", "600"}, {"name", "Again"}});
    // The third effect keeps its default id, yet its maximum is still checked: one unreadable
    // number is enough to drop the whole spell row.
    spellTable.row({{"id", "601"}, {"max3", "1e3"}});
    const ServerImport imported = importServerTablesFromText(items.text(), spellTable.text());
    ASSERT_TRUE(imported.ok) << imported.error;
    std::vector<std::string> names;
    for (const Weapon& w : imported.weapons) {
        names.push_back(w.name);
    }
    // "After" proves that reading goes on past the bad rows, and "Null Lore" that a missing lore
    // text does not cost an item its place.
    EXPECT_EQ(names, (std::vector<std::string>{"Before", "Null Lore", "After"}));
    std::vector<std::string> texts;
    for (const ImportReport& report : imported.reports) {
        EXPECT_TRUE(report.skipped);
        texts.push_back(reportText(report));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Spell table, line 5: repeats spell 600; the first row of it counts; the "
                         "row is left out.",
                         "Spell table, line 6: \"max3\" holds \"1e3\", which is not a whole "
                         "number; the row is left out.",
                         "Item table, line 3: holds 2 fields where the header names 35; the row "
                         "is left out.",
                         "Item table, line 4: \"damage\" holds \"ten\", which is not a whole "
                         "number; the row is left out.",
                         "Item table, line 5: \"classes\" holds \"1 \", which is not a whole "
                         "number; the row is left out.",
                         "Item table, line 6: has no value in \"id\"; the row is left out.",
                         "Item table, line 7: has no value in \"name\"; the row is left out.",
                     }));
}

TEST(ServerImport, AMissingColumnStopsTheImportAndIsNamed) {
    std::vector<std::string> header = itemHeader;
    // Erases by exact spelling, hence the capital in "Name" below. The message uses the import's
    // own lower-case names and puts worntype first, although Name stands earlier in the header.
    std::erase(header, "worntype");
    std::erase(header, "Name");
    Table items(header, itemDefaults);
    items.row({{"id", "1"}});
    const ServerImport imported = importItems(items);
    EXPECT_FALSE(imported.ok);
    EXPECT_EQ(imported.error, "The item table has no columns \"worntype\", \"name\", which the "
                              "import needs. Is it the server's items table?");
    // A missing column is fatal for the whole import, so even the row that was supplied must leave
    // nothing behind.
    EXPECT_TRUE(imported.weapons.empty());
    EXPECT_TRUE(imported.reports.empty());

    // The two tables swapped are named as such, not by fifty missing columns;
    // a spell table that is a broken item table is still one without columns.
    Table whole(itemHeader, itemDefaults);
    whole.row({{"id", "1"}});
    const ServerImport swapped = importServerTablesFromText(spells().text(), whole.text());
    EXPECT_FALSE(swapped.ok);
    EXPECT_EQ(swapped.error,
              "The two tables are given the wrong way round: the item table holds the columns "
              "of the server's spells_new table and the spell table those of its items table. "
              "Give the items table first, then spells_new.");
    // The item table here still lacks worntype and Name, so it does not pass for a complete items
    // table and the swap message must not appear.
    const ServerImport broken = importServerTablesFromText(spells().text(), items.text());
    EXPECT_NE(broken.error.find("The spell table has no columns \"buffdurationformula\""),
              std::string::npos)
        << broken.error;
    // The first table is right and only the second is wrong, so this is no swap either; the
    // complaint must be about the spell table.
    const ServerImport twice = importServerTablesFromText(whole.text(), whole.text());
    EXPECT_NE(twice.error.find("The spell table has no columns"), std::string::npos) << twice.error;

    const ServerImport empty = importServerTablesFromText("", spells().text());
    EXPECT_EQ(empty.error, "The item table is empty: it has no header row.");
}

TEST(ServerImport, FilesAreReadWithProgressAndAMissingOneIsNamed) {
    test::TempDir dir;
    Table items(itemHeader, itemDefaults);
    // Makes an item file of roughly 180,000 bytes, next to which the spell file is tiny.
    for (int i = 1; i <= 2000; ++i) {
        items.row({{"id", std::to_string(i)}});
    }
    test::writeBytes(dir.file("items.tsv"), items.text());
    test::writeBytes(dir.file("spells.tsv"), spells().text());
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;
    // The callback gets the bytes done and the bytes in total, both counted over the two files
    // together, so progress must not start again at zero with the second file.
    const ServerImport imported = importServerTables(dir.file("items.tsv"), dir.file("spells.tsv"),
                                                     [&](std::uint64_t d, std::uint64_t t) {
                                                         done.push_back(d);
                                                         total = t;
                                                     });
    ASSERT_TRUE(imported.ok) << imported.error;
    EXPECT_EQ(imported.weapons.size(), 2000u);
    // Compares with the length of the texts in memory, so the files must hold exactly those bytes;
    // translated line ends would break the sum.
    EXPECT_EQ(total, items.text().size() + spells().text().size());
    // Also guards front() and back() below, which must not be called on an empty vector.
    ASSERT_GE(done.size(), 4u);
    EXPECT_EQ(done.front(), 0u);
    EXPECT_EQ(done.back(), total);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));

    // The progress callback may be left out. The check below is a starts-with test, as rfind from
    // position 0 can match only there; the reason after the colon is left open.
    const ServerImport missing = importServerTables(dir.file("items.tsv"), dir.file("none.tsv"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error.rfind("Cannot open the spell table " + dir.file("none.tsv") + ": ", 0),
              0u)
        << missing.error;

    // A folder or a device is no table: it cannot be read, which is not
    // an empty table.
    std::filesystem::create_directory(dir.file("folder.tsv"));
    const ServerImport folder = importServerTables(dir.file("folder.tsv"), dir.file("spells.tsv"));
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.error,
              "Cannot open the item table " + dir.file("folder.tsv") + ": it is a folder.");
#if !defined(_WIN32)
    // This device yields zero bytes without end, so it has to be refused by its kind before any
    // attempt to read it whole. The item file is valid, which leaves the spell table as the one at
    // fault.
    const ServerImport device = importServerTables(dir.file("items.tsv"), "/dev/zero");
    EXPECT_EQ(device.error, "Cannot open the spell table /dev/zero: it is not a regular file.");
#endif
}

} // namespace
} // namespace hiltmark
