// The inventory on the command line: the owned verb, find's era and owned
// limits, rate's hands from the inventory.

#include "cli_fixture.h"

#include "data/weapon_origin.h"
#include "tools/finder_lines.h"

#include <nlohmann/json.hpp>

namespace hiltmark::test {
namespace {

// Each test starts from one inventory that covers the different outcomes of a slot line: known by
// number, known by name only, absent from the weapon file, malformed, and no weapon at all. Tests
// that need other slots overwrite the same path, so nothing may rely on these lines after such a
// write.
class OwnedTest : public CliTest {
protected:
    // The checks are EXPECT, not ASSERT, because ASSERT returns from the enclosing function and
    // cannot be used in a constructor.
    OwnedTest() {
        // The number in the notes ties a record to the ID column of the inventory. Left Dirk is
        // given none, so its line with ID 9999 can only be matched by name.
        for (Weapon& w : weapons) {
            if (w.name == "Iron Longsword") {
                w.notes = "server item 5350";
            } else if (w.name == "Great Maul") {
                w.notes = "server item 5661";
            } else if (w.name == "Runed Broadsword") {
                w.notes = "server item 7350";
            }
        }
        // The changed notes reach the command line only through the file, so it has to be written
        // again before the first run.
        EXPECT_TRUE(writeWeapons(dir.file(weaponFileName()), weapons));
        // Taken after the rewrite, since tests compare the file with these bytes to show that a
        // verb did not touch it.
        weaponFileBytes = readBytes(dir.file(weaponFileName()));
        // The three noted weapons lie in three different eras, which lets one era limit separate
        // them. Number 6001 has a source though no weapon record carries it, and Left Dirk has a
        // record but no source.
        WeaponSources sources;
        sources.items[5350] = {"Iron Longsword", Era::Classic, {"Befallen"}, {"North Qeynos"}};
        sources.items[5661] = {"Great Maul", Era::Kunark, {"Chardok"}, {}};
        sources.items[7350] = {"Runed Broadsword", Era::Velious, {}, {"Thurgadin"}};
        sources.items[6001] = {"Club", Era::Classic, {}, {"Halas"}};
        EXPECT_TRUE(writeSourcesFile(sourcesPathFor(dir.file(weaponFileName())), sources));
        writeBytes(inventory, "Location\tName\tID\tCount\tSlots\r\n"
                              "Primary\tIron Longsword\t5350\t1\t0\r\n"
                              "Secondary\tLeft Dirk\t9999\t1\t0\r\n"
                              "General1-Slot1\tRuned Broadsword\t7350\t1\t0\r\n"
                              "General2\tClub\t6001\t1\t0\r\n"
                              "General3\n"
                              "Bank1\tGreat Maul\t5661\t1\t0\r\n"
                              "Bank2\tCloth Cap\t1001\t1\t0\r\n");
    }

    // The base class has already built dir when this initializer runs, and the initializer runs
    // before the constructor's body, which writes to the path. The part of the name before
    // "-Inventory.txt" is what the JSON reports as the character.
    std::string inventory = dir.file("Bob-Inventory.txt");
    std::string weaponFileBytes;
};

TEST_F(OwnedTest, ListsTheOwnedWeaponsWithPlaceRatingAndSourceAndWarnsOfTheRest) {
    const Run r = run({"owned", inventory, "--class", "Warrior", "--level", "60"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        // The nested finds locate the third tab, so the place, slot and weapon columns remain and
        // the ratings, which this test does not fix, are cut off.
        rows.push_back(line.substr(0, line.find("\t", line.find("\t", line.find("\t") + 1) + 1)));
    }
    // Club and Cloth Cap must have no row: neither is a record of the weapon file. The rest keep
    // the order of the inventory.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Place\tSlot\tWeapon", "worn\tPrimary\tIron Longsword",
                        "worn\tSecondary\tLeft Dirk", "carried\tGeneral1-Slot1\tRuned Broadsword",
                        "bank\tBank1\tGreat Maul"}));
    // The tab before and the newline after pin the whole last column. The maul has no sellers in
    // its source, so no "sold in" part may follow.
    EXPECT_NE(r.out.find("\tKunark; drops in Chardok\n"), std::string::npos) << r.out;
    // The dirk is for the off hand only.
    EXPECT_NE(r.out.find("worn\tSecondary\tLeft Dirk\t-\t"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(inventory + ", line 6: has 1 column where a slot has 5"),
              std::string::npos)
        << r.err;
    // Only the weapon the file lacks is news, by name; the cap is no weapon.
    EXPECT_NE(r.err.find(inventory +
                         ", 1 weapon owned is not in the weapon file: \"Club\" (General2).\n"),
              std::string::npos)
        << r.err;
    // The number is searched for, not the name, so a mention of the cap by its ID would be caught
    // as well.
    EXPECT_EQ(r.err.find("1001"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(dir.file(weaponFileName())), weaponFileBytes);
}

TEST_F(OwnedTest, RefusesTheHandOptionsItWouldNotUse) {
    // Only the first entry spells out its type: the loop deduces the element type from it, and the
    // bare braces after it convert to that type. In each entry the option comes first, so given[0]
    // is the name the error must carry.
    for (const std::vector<std::string>& given : {std::vector<std::string>{"--primary", "Club"},
                                                  {"--off", "none"},
                                                  {"--any-class"},
                                                  {"--include-inactive"},
                                                  {"--include-suppressed"}}) {
        std::vector<std::string> args{"owned", inventory, "--class", "Warrior"};
        args.insert(args.end(), given.begin(), given.end());
        const Run r = run(args);
        EXPECT_EQ(r.code, cli::exitUsage) << given[0];
        EXPECT_EQ(r.out, "") << given[0];
        EXPECT_NE(r.err.find("hiltmark-cli owned: " + given[0] + " is not used"), std::string::npos)
            << r.err;
    }
    // An option that the verb refuses must not be advertised in its help either.
    const std::string help = run({"owned", "--help"}).out;
    EXPECT_EQ(help.find("--primary"), std::string::npos) << help;
    EXPECT_EQ(help.find("--any-class"), std::string::npos) << help;
}

TEST_F(OwnedTest, JsonGivesEachOwnedWeaponAndWhatWasLeftOut) {
    const Run r = run({"owned", inventory, "--class", "Warrior", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["character"], "Bob");
    // Four of the seven slot lines count as owned: longsword, dirk, broadsword and maul, in that
    // order. Index 3 is therefore the maul in the bank.
    ASSERT_EQ(json["owned"].size(), 4u);
    EXPECT_EQ(json["owned"][3]["name"], "Great Maul");
    EXPECT_EQ(json["owned"][3]["place"], "bank");
    EXPECT_EQ(json["owned"][3]["era"], "Kunark");
    // Null, not 0, marks a hand the weapon cannot be held in; the maul is two-handed.
    EXPECT_EQ(json["owned"][3]["offHandDpm"], nullptr);
    EXPECT_GT(json["owned"][3]["primaryDpm"].get<int>(), 0);
    EXPECT_EQ(json["owned"][0]["sold"], nlohmann::json::array({"North Qeynos"}));
    EXPECT_EQ(json["missing"][0]["number"], 6001);
    EXPECT_EQ(json["skippedLines"][0]["line"], 6);
}

TEST_F(OwnedTest, JsonGivesTheInventorysTextsInUtf8) {
    // Two records of one 8-bit name without a server item number, and a line
    // of an 8-bit slot that is none.
    const std::string epee = "\xC9p\xE9"
                             "e";
    // The loop runs over a temporary vector of copies because push_back may reallocate weapons,
    // which would invalidate a loop over weapons itself. With the notes cleared, ID 4321 matches
    // no number and the name matches two records, so the slot is ambiguous.
    for (Weapon w : std::vector<Weapon>(2, weapons.front())) {
        w.name = epee;
        w.notes.clear();
        weapons.push_back(w);
    }
    ASSERT_TRUE(writeWeapons(dir.file(weaponFileName()), weapons));
    // The name's literal is split before its last letter because a hex escape takes in every hex
    // digit that follows, and "e" is one. "\xE4g" needs no split, since "g" is not a hex digit.
    writeBytes(inventory, "Location\tName\tID\tCount\tSlots\r\n"
                          "General1\t" +
                              epee +
                              "\t4321\t1\t0\r\n"
                              "B\xE4g\tCap\t1001\t1\t0\r\n");
    const Run r = run({"owned", inventory, "--class", "Warrior", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["ambiguousNames"], nlohmann::json::array({"\u00c9p\u00e9e"}));
    // The slot's name is quoted inside a longer message, so the conversion has to cover texts
    // built from the file and not just plain name fields.
    EXPECT_EQ(json["skippedLines"][0]["problem"], "\"B\u00e4g\" is not a slot of the inventory");
}

TEST_F(OwnedTest, FindTakesTheEraAndTheOwnedWeaponsAndKeepsItsLines) {
    // Cuts each result line at the first " - ", leaving the weapon's name. A line without that
    // mark stays whole and would fail the comparison.
    auto names = [](const std::string& out) {
        std::vector<std::string> found;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            found.push_back(line.substr(0, line.find(" - ")));
        }
        return found;
    };
    // A limit of 0 DPM keeps out only weapons not offered for the primary hand, and alphabetical
    // order makes the expected lists independent of the ratings.
    const std::vector<std::string> base = {"find", "--class", "Warrior", "--primary-at-least",
                                           "0",    "--sort",  "alpha"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = base;
        args.insert(args.end(), more.begin(), more.end());
        return run(args);
    };
    // The limit takes everything up to its era: the Classic longsword and the Kunark maul pass,
    // the Velious broadsword does not. Weapons without a source entry are not listed under an era
    // limit.
    EXPECT_EQ(names(with({"--era", "kunark"}).out),
              (std::vector<std::string>{"Great Maul", "Iron Longsword"}));
    // Without --also-bank only worn and carried weapons count, so the maul is missing. The dirk is
    // owned too, but fails the search for a primary weapon.
    EXPECT_EQ(names(with({"--inventory", inventory}).out),
              (std::vector<std::string>{"Iron Longsword", "Runed Broadsword"}));
    // This era is late enough to remove none of the three, so the maul's return is due to
    // --also-bank alone.
    EXPECT_EQ(
        names(with({"--inventory", inventory, "--also-bank", "--era", "Planes of Power"}).out),
        (std::vector<std::string>{"Great Maul", "Iron Longsword", "Runed Broadsword"}));

    const Run where = with({"--inventory", inventory, "--where"});
    const Run plain = with({"--inventory", inventory});
    ASSERT_EQ(where.code, 0) << where.err;
    std::istringstream w(where.out), p(plain.out);
    std::string wl, pl;
    // Comparing the first line of both runs shows that --where appends one tab and one column and
    // leaves the rest of the line as it was.
    std::getline(w, wl);
    std::getline(p, pl);
    EXPECT_EQ(wl, pl + "\towned: worn (Primary); classic; drops in Befallen; sold in North Qeynos");

    // base already holds --primary-at-least, so a second rating limit makes two searches in one
    // command. The run after it therefore spells out its own arguments.
    const Run json = with({"--inventory", inventory, "--both-hands-at-least", "0", "--json"});
    EXPECT_NE(json.code, 0); // two searches
    // The era is given by number this time: 2 must come back as Kunark. It removes the broadsword,
    // the maul is in the bank and the dirk fits one hand only, which leaves the longsword.
    const Run both = run({"find", "--class", "Warrior", "--both-hands-at-least", "0", "--inventory",
                          inventory, "--era", "2", "--json"});
    ASSERT_EQ(both.code, 0) << both.err;
    const nlohmann::json found = nlohmann::json::parse(both.out);
    EXPECT_EQ(found["era"], "Kunark");
    ASSERT_EQ(found["results"].size(), 1u);
    EXPECT_EQ(found["results"][0]["name"], "Iron Longsword");
    EXPECT_EQ(found["results"][0]["where"]["owned"][0]["location"], "Primary");
}

TEST_F(OwnedTest, RateSetsTheHandsTheOptionsLeaveOpenFromTheInventory) {
    const Run r = run({"rate", "--class", "Warrior", "--inventory", inventory});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(fieldOf(r.out, "Name:", 0), "Iron Longsword");
    EXPECT_EQ(fieldOf(r.out, "Name:", 1), "Left Dirk"); // by its unique name
    // A typed weapon replaces the one in the Primary slot. As the maul takes both hands, the dirk
    // from the inventory gives way with a warning instead of failing the run.
    const Run typed =
        run({"rate", "--class", "Warrior", "--inventory", inventory, "--primary", "Great Maul"});
    ASSERT_EQ(typed.code, 0) << typed.err;
    EXPECT_EQ(fieldOf(typed.out, "Name:", 0), "Great Maul");
    EXPECT_NE(typed.err.find(inventory + ": The weapon in Secondary, \"Left Dirk\", is left "
                                         "out: the off hand is not free for it.\n"),
              std::string::npos)
        << typed.err;
    // What the window's selectors would not offer is left out as there.
    const std::string warriors = dir.file("Kim-Inventory.txt");
    writeBytes(warriors, "Location\tName\tID\tCount\tSlots\r\n"
                         "Primary\tWarrior Blade\t1234\t1\t0\r\n");
    // A weapon typed with --primary that the class cannot use ends the run with a usage error. The
    // same weapon coming from the inventory only leaves the hand empty, with a warning and exit
    // code 0.
    const Run rogue = run({"rate", "--class", "Rogue", "--inventory", warriors});
    ASSERT_EQ(rogue.code, 0) << rogue.err;
    EXPECT_EQ(fieldOf(rogue.out, "Name:", 0), "");
    EXPECT_NE(rogue.err.find("The weapon in Primary, \"Warrior Blade\", is left out: a Rogue "
                             "cannot use it (--any-class lists it)."),
              std::string::npos)
        << rogue.err;
    const Run anyClass = run({"rate", "--class", "Rogue", "--inventory", warriors, "--any-class"});
    EXPECT_EQ(fieldOf(anyClass.out, "Name:", 0), "Warrior Blade") << anyClass.err;
}

TEST_F(OwnedTest, RateTakesTheBestHasteItemAtHandUnlessHasteIsTyped) {
    // The import's haste file knows items by number; a hand-made one by name.
    const HasteItem flames{"Cloak of Flames", 0.36, "BACK slot, server item 11621"};
    const HasteItem band{"Windrunner Band", 0.1255, ""};
    // The largest haste of the three, but in the bank, so it must lose to the cloak's 0.36.
    const HasteItem banked{"Journeyman's Boots", 0.41, "server item 2300"};
    const HasteItem* items[] = {&band, &flames, &banked};
    ASSERT_TRUE(saveHasteItems(dir.file(hasteFileName()), items).ok);
    // The cloak's name carries an addition here, so only number 11621 can find it. The band has no
    // number in its notes and can only be found by name.
    writeBytes(inventory, "Location\tName\tID\tCount\tSlots\r\n"
                          "Primary\tIron Longsword\t5350\t1\t0\r\n"
                          "Back\tCloak of Flames (worn)\t11621\t1\t0\r\n"
                          "Fingers\tWindrunner Band\t4242\t1\t0\r\n"
                          "Bank1\tJourneyman's Boots\t2300\t1\t0\r\n");
    const Run r = run({"rate", "--class", "Warrior", "--inventory", inventory, "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    // An empty error output shows that both ways of matching succeeded without a warning.
    EXPECT_EQ(r.err, "");
    const nlohmann::json json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["profile"]["hasteItem"], "Cloak of Flames") << r.out;
    // A typed "none" is a choice of its own: it must give no haste item and not fall back to the
    // cloak.
    const Run typed =
        run({"rate", "--class", "Warrior", "--inventory", inventory, "--haste", "none", "--json"});
    ASSERT_EQ(typed.code, 0) << typed.err;
    EXPECT_EQ(nlohmann::json::parse(typed.out)["profile"]["hasteItem"], "");
}

TEST_F(OwnedTest, WhatIsNoInventoryFileIsRefusedWithItsNameAndReason) {
    const std::string weaponFile = dir.file(weaponFileName());
    // The weapon file exists and can be read, so the refusal rests on its content. It still counts
    // as a file failure, not as a usage error.
    const Run r = run({"owned", weaponFile, "--class", "Warrior"});
    EXPECT_EQ(r.code, cli::exitFileFailure);
    EXPECT_EQ(r.err, "hiltmark-cli owned: " + weaponFile +
                         " is not an inventory file: its first line does not begin with the "
                         "column \"Location\".\n");
    const Run missing = run({"find", "--class", "Warrior", "--primary-at-least", "0", "--inventory",
                             dir.file("none.txt")});
    EXPECT_EQ(missing.code, cli::exitFileFailure);
    EXPECT_NE(missing.err.find("Cannot open the inventory file " + dir.file("none.txt")),
              std::string::npos);
    // Era numbers do not start at 0, so this is a wrong value and a usage error.
    const Run era = run({"find", "--class", "Warrior", "--primary-at-least", "0", "--era", "0"});
    EXPECT_EQ(era.code, cli::exitUsage);
    EXPECT_NE(era.err.find("--era \"0\": not an era"), std::string::npos);
    // --also-bank only widens what --inventory takes in, and is refused without it.
    const Run bank = run({"find", "--class", "Warrior", "--primary-at-least", "0", "--also-bank"});
    EXPECT_EQ(bank.code, cli::exitUsage);
    EXPECT_EQ(readBytes(weaponFile), weaponFileBytes);
}

} // namespace
} // namespace hiltmark::test
