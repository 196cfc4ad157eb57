/*
 * Runs the command line's find verb and holds its output against the finder's own functions,
 * called directly with the same weapons, character and criteria. The fixture writes a set of
 * weapons to a file and reads it back into a list; the tool gets the path of that file, while
 * runFinder searches the list and finderLine turns its results into the expected text. Expected
 * ratings are therefore computed, not written down, and thresholds are derived from the best
 * one-hander's rating. A change to the character or to a case's criteria has to be made on both
 * sides, as arguments and as fields. The last test repeats the comparison over the shared weapon
 * data and is skipped when that is absent.
 */
#include "cli_fixture.h"

#include "tools/finder_lines.h"
#include "tools/finder_search.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace hiltmark::test {
namespace {

// The fixture's one name outside ASCII, as the weapon file holds it and as
// JSON carries it.
const std::string epee = "\xC9p\xE9"
                         "e";
// The literal is split before the e because a hex escape takes in all hex digits that follow it,
// and e is one: unsplit, \xA9e would be read as a single value too large for a char.
const std::string epeeInUtf8 = "\xC3\x89p\xC3\xA9"
                               "e";

// A text of the weapon file with that name in UTF-8.
std::string utf8(std::string text) {
    // Starting again from the front after a replacement still ends: the UTF-8 form holds no \xC9
    // byte, so replaced text can't match again.
    for (std::size_t at = text.find(epee); at != std::string::npos; at = text.find(epee)) {
        text.replace(at, epee.size(), epeeInUtf8);
    }
    return text;
}

// A weapon file of its own beside the fixture's: every type, weapons that
// change the other hand (STR, worn haste, a haste proc), the hand, class and
// list restrictions, NO DROP and magic, and a name outside ASCII.
class FindTest : public CliTest {
protected:
    // The order matters: the weapons must be complete before the file is written, and the file
    // written before it is read into list.
    FindTest() {
        auto add = [this](const char* name, WeaponType type, int damage, int delay) -> Weapon& {
            finderWeapons.push_back(anyClassWeapon(name, type, damage, delay));
            return finderWeapons.back();
        };
        // The 14 weapons below fit in this room, so push_back doesn't move them and the references
        // that add returns stay valid through later calls.
        finderWeapons.reserve(16);
        add("Iron Longsword", WeaponType::OneHandSlash, 8, 30);
        Weapon& runed = add("Runed Broadsword", WeaponType::OneHandSlash, 12, 28);
        runed.modStr = 25;
        runed.magic = true;
        add("Great Maul", WeaponType::TwoHandBlunt, 30, 45).noDrop = true;
        add("Quick Mace", WeaponType::OneHandBlunt, 9, 24).haste = 0.25;
        Weapon& storm = add("Storm Dirk", WeaponType::OneHandPiercing, 6, 20);
        storm.haste = 0.3;
        // Quick Mace sets haste alone; the duration set here makes this weapon's haste the proc
        // among the fixture's weapons.
        storm.hasteSpellSeconds = 60;
        add("Left Dirk", WeaponType::OneHandPiercing, 7, 19).hand = handOffOnly;
        add("Right Club", WeaponType::OneHandBlunt, 10, 30).hand = handPrimaryOnly;
        Weapon& cleaver = add("Slow Cleaver", WeaponType::OneHandSlash, 14, 40);
        cleaver.procDamage = 120;
        cleaver.procMinLevel = 1;
        // This blade, Old Sword and Hidden Sword are there for the class and list restrictions.
        // The off-hand case with --any-class, --include-inactive and --include-suppressed switches
        // all three restrictions off.
        add("Warrior Blade", WeaponType::OneHandSlash, 10, 25).usableBy = ClassBit::Warrior;
        add("Old Sword", WeaponType::OneHandSlash, 9, 26).noLongerDropped = true;
        add("Hidden Sword", WeaponType::OneHandSlash, 9, 26).suppress = true;
        add(epee.c_str(), WeaponType::OneHandPiercing, 7, 22).magic = true;
        add("Long Spear", WeaponType::TwoHandPiercing, 20, 40).magic = true;
        add("Heavy Axe", WeaponType::TwoHandSlash, 25, 50);
        weaponPath = dir.file("finder.txt");
        // EXPECT and not ASSERT, since GoogleTest's fatal assertions return from the function and
        // can't be used in a constructor. After a failed write the test is marked as failed but
        // runs on.
        EXPECT_TRUE(writeWeapons(weaponPath, finderWeapons));
        // Reading the file back, instead of searching finderWeapons, gives the direct calls the
        // values the tool will see, so whatever the file format does to a number happens on both
        // sides.
        readWeaponFile(weaponPath, list, {});
        // These four values have to agree with the arguments in find(), or the expected ratings
        // would belong to another character.
        ranger.classBit = ClassBit::Ranger;
        ranger.level = 55;
        ranger.str = 200;
        ranger.haste = 0.15; // the fixture's Cloak of Brisk Steps
    }

    // find with the ranger, the file and the arguments given.
    Run find(std::vector<std::string> arguments) {
        // The verb has to come first, so the common arguments go in front of the test's own. The
        // vector is taken by value, which leaves a case's arguments unchanged for its second run.
        arguments.insert(arguments.begin(),
                         {"find", "--weapon-file", weaponPath, "--class", "Ranger", "--level", "55",
                          "--str", "200", "--haste", "Cloak of Brisk Steps"});
        return run(arguments);
    }

    // Gives the first weapon of that exact name, as a pointer into list, or nullptr when there is
    // none. The callers also use nullptr for a hand without a weapon.
    const Weapon* inList(const std::string& name) const {
        for (std::size_t i = 0; i < list.count(); ++i) {
            if (list.at(i).name == name) {
                return &list.at(i);
            }
        }
        return nullptr;
    }

    std::vector<std::string> linesOf(const std::vector<FinderResult>& results,
                                     FinderSearch search) const {
        std::vector<std::string> lines;
        for (const FinderResult& r : results) {
            lines.push_back(finderLine(r, search));
        }
        return lines;
    }

    // The best a one-hander rates alone in the primary hand.
    std::int64_t bestOneHanderAlone() const {
        FinderQuery query;
        // Places 0, 2 and 4 are the one-handed types; the two-handed ones lie between them. The
        // query's other fields keep their defaults, and front() is the best result only because
        // the default order is by rating.
        query.types = {true, false, true, false, true, false};
        const auto results = runFinder(list, ranger, nullptr, nullptr, CalcSettings{}, query);
        return results.empty() ? 0 : results.front().rating;
    }

    std::vector<Weapon> finderWeapons;
    std::string weaponPath;
    // The weapons as read from weaponPath. inList hands out pointers into it, so it must stay
    // unchanged while a search uses them.
    WeaponList list;
    CharacterProfile ranger;
};

// Ends the last line with a newline too, as the tool's text output does; no lines give an empty
// string.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\n";
    }
    return text;
}

TEST_F(FindTest, TheSwitchesLeaveOutWhatTheySay) {
    // Said by name, not against the search itself, which the other tests
    // run for the same figures.
    const std::vector<std::string> all = {"--primary-at-least", "0", "--sort", "alpha"};
    auto names = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), all.begin(), all.end());
        const Run r = find(arguments);
        EXPECT_EQ(r.code, 0) << r.err;
        // The newline in front lets a pattern such as "\nGreat Maul - " match on the first line as
        // well, so a name is found only at the start of a line.
        return "\n" + r.out;
    };
    const std::string plain = names({});
    EXPECT_NE(plain.find("\nGreat Maul - "), std::string::npos) << plain;
    EXPECT_NE(plain.find("\nIron Longsword - "), std::string::npos) << plain;
    const std::string noDrop = names({"--eliminate-no-drop"});
    EXPECT_EQ(noDrop.find("Great Maul"), std::string::npos) << noDrop;
    // A weapon that must remain is checked beside the one that must go; otherwise an empty list
    // would pass.
    EXPECT_NE(noDrop.find("\nIron Longsword - "), std::string::npos) << noDrop;
    const std::string magic = names({"--eliminate-non-magic"});
    EXPECT_EQ(magic.find("Iron Longsword"), std::string::npos) << magic;
    EXPECT_NE(magic.find("\nRuned Broadsword - "), std::string::npos) << magic;
}

TEST_F(FindTest, PrintsTheFindersLinesForTheSameCriteriaInEverySearch) {
    const std::int64_t best = bestOneHanderAlone();
    ASSERT_GT(best, 0);
    // No one-hander reaches best + 1 alone, so those listed need a partner. At best - 10 the best
    // one gets there alone while lower-rated ones may need help, which gives a list of both kinds.
    const std::string aboveEveryOneHander = std::to_string(best + 1);
    const std::string belowTheBest = std::to_string(best - 10);

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* primary; // the hands as the window would hold them
        const char* offHand;
        // A std::function because the last two cases capture best, which a plain function pointer
        // couldn't carry. It changes a default query and default settings, so a case states only
        // what differs.
        std::function<void(FinderQuery&, CalcSettings&)> criteria;
    };
    // A case describes one search twice, as arguments and as criteria, and the two must be edited
    // together. Mixed spellings such as 1HB and Alpha also check that case doesn't matter.
    const std::vector<Case> cases = {
        {"primary, everything, with the off hand's weapon",
         {"--primary-at-least", "0", "--off", "Iron Longsword"},
         nullptr,
         "Iron Longsword",
         [](FinderQuery& q, CalcSettings&) { q.search = FinderSearch::PrimaryHand; }},
        {"primary with a threshold, types, delay bounds and alpha",
         {"--primary-at-least", "500", "--types", "1hs,1HB,2hb", "--max-delay", "40", "--min-delay",
          "26", "--sort", "alpha", "--off", "Quick Mace"},
         nullptr,
         "Quick Mace",
         [](FinderQuery& q, CalcSettings&) {
             q.search = FinderSearch::PrimaryHand;
             q.threshold = 500;
             // 1hs, 1HB and 2hb set places 0, 2 and 3.
             q.types = {true, false, true, true, false, false};
             q.maxDelay = 40;
             q.minDelay = 26;
             q.order = FinderOrder::Alpha;
         }},
        {"off hand, the primary's STR counting",
         {"--off-at-least", "0", "--primary", "Runed Broadsword"},
         "Runed Broadsword",
         nullptr,
         [](FinderQuery& q, CalcSettings&) { q.search = FinderSearch::OffHand; }},
        {"off hand with the list restrictions off",
         {"--off-at-least", "1", "--any-class", "--include-inactive", "--include-suppressed"},
         nullptr,
         nullptr,
         [](FinderQuery& q, CalcSettings& s) {
             q.search = FinderSearch::OffHand;
             q.threshold = 1;
             s.restrictToClass = false;
             s.restrictToActive = false;
             s.restrictToUnsuppressed = false;
         }},
        {"both hands, no partner needed, magic only",
         {"--both-hands-at-least", "0", "--eliminate-non-magic", "--min-damage", "7"},
         nullptr,
         nullptr,
         [](FinderQuery& q, CalcSettings&) {
             q.search = FinderSearch::BothHands;
             q.eliminateNonMagic = true;
             q.minDamage = 7;
         }},
        {"both hands, some one-handers alone and some with partners",
         {"--both-hands-at-least", belowTheBest, "--include-inactive"},
         nullptr,
         nullptr,
         [&](FinderQuery& q, CalcSettings& s) {
             q.search = FinderSearch::BothHands;
             q.threshold = static_cast<std::int32_t>(best - 10);
             s.restrictToActive = false;
         }},
        {"both hands, every one-hander with a partner, by name, no NO DROP",
         {"--both-hands-at-least", aboveEveryOneHander, "--sort", "Alpha", "--types", "all",
          "--eliminate-no-drop"},
         nullptr,
         nullptr,
         [&](FinderQuery& q, CalcSettings&) {
             q.search = FinderSearch::BothHands;
             q.threshold = static_cast<std::int32_t>(best + 1);
             q.order = FinderOrder::Alpha;
             q.eliminateNoDrop = true;
         }},
    };

    // Gathered over all the cases, since a primary or off-hand search lists no pairs; the check
    // after the loop makes sure that lines with a partner were compared at all.
    bool pairsSeen = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinderQuery query;
        CalcSettings settings;
        c.criteria(query, settings);
        const Weapon* primary = c.primary != nullptr ? inList(c.primary) : nullptr;
        const Weapon* offHand = c.offHand != nullptr ? inList(c.offHand) : nullptr;
        const std::vector<std::string> lines =
            linesOf(runFinder(list, ranger, primary, offHand, settings, query), query.search);
        // Two empty outputs would agree without testing anything, so a case has to find something.
        ASSERT_FALSE(lines.empty());
        for (const std::string& l : lines) {
            pairsSeen = pairsSeen || l.find(" or better: ") != std::string::npos;
        }

        Run r = find(c.arguments);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, joined(lines));

        // With --crlf the bytes of the list the finder's Save writes.
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("--crlf");
        r = find(arguments);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, finderFileText(lines));
    }
    EXPECT_TRUE(pairsSeen);
}

TEST_F(FindTest, JsonGivesEachResultsFieldsWithTextsInUtf8) {
    const std::int64_t best = bestOneHanderAlone();
    // One above the best one-hander alone, so a one-hander in the results must have a partner. The
    // partnerName checks below rely on this: a string for one-handers, null for two-handers.
    const auto threshold = static_cast<std::int32_t>(best + 1);
    FinderQuery query;
    query.search = FinderSearch::BothHands;
    query.threshold = threshold;
    const auto results = runFinder(list, ranger, nullptr, nullptr, CalcSettings{}, query);

    const Run r = find({"--both-hands-at-least", std::to_string(threshold), "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["search"], "both");
    EXPECT_EQ(json["threshold"], threshold);
    EXPECT_EQ(json["sort"], "rating");
    EXPECT_EQ(json["label"], finderCountLabel(results.size()));
    // Fatal because the loop indexes the constant JSON array by the expected count, and reading
    // past its end is undefined.
    ASSERT_EQ(json["results"].size(), results.size());
    bool epeeSeen = false;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const FinderResult& expected = results[i];
        const nlohmann::json& got = json["results"][i];
        SCOPED_TRACE(expected.weapon->name);
        // Without this weapon among the results, the comparisons through utf8() would pass with no
        // conversion done.
        epeeSeen = epeeSeen || expected.weapon->name == epee;
        EXPECT_EQ(got["name"], utf8(expected.weapon->name));
        EXPECT_EQ(got["rating"], expected.rating);
        if (isTwoHanded(expected.weapon->type)) {
            EXPECT_TRUE(got["partnerName"].is_null());
        } else {
            ASSERT_TRUE(got["partnerName"].is_string());
            EXPECT_EQ(got["partnerName"], utf8(expected.partnerName));
        }
        EXPECT_EQ(got["partnerLow"], expected.partnerLow);
        EXPECT_EQ(got["partnerHigh"], expected.partnerHigh);
        EXPECT_EQ(got["line"], utf8(finderLine(expected, FinderSearch::BothHands)));
    }
    EXPECT_TRUE(epeeSeen);

    // The text list keeps the weapon file's bytes.
    const Run text = find({"--both-hands-at-least", std::to_string(threshold)});
    // The search is for the single-byte form, not epeeInUtf8. No newline is put in front of the
    // output here, so the name must not stand on the first line.
    EXPECT_NE(text.out.find("\n" + epee + "/"), std::string::npos);
}

TEST_F(FindTest, AnOffHandSearchOverTwoHandersOnlyFindsNothingAndSaysWhy) {
    const Run r = find({"--off-at-least", "0", "--types", "2hs,2HP"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    // The whole error stream is compared: one warning for each type given, in the order given,
    // with 2HP written in lower case. The exit code stays 0, because finding nothing is not an
    // error.
    EXPECT_EQ(r.err, "hiltmark-cli: warning: --types 2hs: an off-hand search takes no two-handed "
                     "weapon.\nhiltmark-cli: warning: --types 2hp: an off-hand search takes no "
                     "two-handed weapon.\n");
}

TEST_F(FindTest, BadValuesAreNamedAndFail) {
    // The text in said is only a fragment of the error message. The first case adds no arguments,
    // so find() passes a full character but no search; 7x checks that a number with trailing text
    // is refused, not read as 7.
    const struct {
        std::vector<std::string> arguments;
        int code;
        std::string said;
    } cases[] = {
        {{}, 2, "no search given"},
        {{"--types", "1hs,3hs"}, 2, "--types \"3hs\": not a weapon type"},
        {{"--primary-at-least", "ten"}, 2, "--primary-at-least \"ten\": the value must be"},
        {{"--off-at-least", "5", "--max-delay", "-1"}, 2, "--max-delay \"-1\""},
        {{"--both-hands-at-least", "5", "--min-damage", "7x"}, 2, "--min-damage \"7x\""},
        {{"--both-hands-at-least", "5", "--primary-at-least", "3"}, 2, "excludes"},
        {{"--primary-at-least", "5", "--sort", "name"}, 2, "--sort: name not in"},
        {{"--primary-at-least", "5", "--off", "Iron Longswrd"},
         2,
         "--off \"Iron Longswrd\": no weapon of that name for the off hand"},
        {{"--primary-at-least", "5", "--json", "--crlf"}, 2, "excludes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const Run r = find(c.arguments);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }

    // Calls run directly because find() would pass its own weapon file. An unreadable file gives
    // exit code 1, unlike the 2 for bad arguments above.
    const Run missing = run({"find", "--weapon-file", dir.file("none.txt"), "--off-at-least", "1"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot read the weapon file"), std::string::npos) << missing.err;

    const Run help = run({"find", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--both-hands-at-least"), std::string::npos);
}

TEST_F(CliTest, FindOverTheRealWeaponFileAgreesWithTheFinder) {
    const std::string real = sharedDataFile("weapon.takp.txt");
    if (real.empty()) {
        GTEST_SKIP() << "the shared weapon data is not beside the project";
    }
    WeaponList list;
    readWeaponFile(real, list, {});
    CharacterProfile warrior;
    // Level, STR and haste repeat the arguments in character below, where 0.21 is written as 21
    // percent. Neither side names a class, so both rest on their defaults.
    warrior.level = 60;
    warrior.str = 200;
    warrior.haste = 0.21;
    const CalcSettings settings;
    auto expected = [&](FinderSearch search, std::int32_t threshold) {
        FinderQuery query;
        query.search = search;
        query.threshold = threshold;
        std::string text;
        for (const FinderResult& r : runFinder(list, warrior, nullptr, nullptr, settings, query)) {
            text += finderLine(r, search) + "\n";
        }
        return text;
    };
    const std::vector<std::string> character = {
        "find", "--weapon-file", real, "--level", "60", "--str", "200", "--haste", "21"};
    auto find = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), character.begin(), character.end());
        return run(arguments, false);
    };

    const Run primary = find({"--primary-at-least", "0"});
    ASSERT_EQ(primary.code, 0) << primary.err;
    EXPECT_EQ(primary.out, expected(FinderSearch::PrimaryHand, 0));
    // The best one-hander alone, so nearly every candidate needs a partner.
    FinderQuery oneHanded;
    oneHanded.types = {true, false, true, false, true, false};
    // Here 1 is not added: a one-hander rated exactly at the threshold meets it alone, and those
    // below it need a partner.
    const auto threshold = static_cast<std::int32_t>(
        runFinder(list, warrior, nullptr, nullptr, settings, oneHanded).front().rating);
    const Run both = find({"--both-hands-at-least", std::to_string(threshold)});
    ASSERT_EQ(both.code, 0) << both.err;
    const std::string lines = expected(FinderSearch::BothHands, threshold);
    // Makes sure that the expected text holds pairs before the two outputs are compared.
    EXPECT_NE(lines.find(" or better: "), std::string::npos);
    EXPECT_EQ(both.out, lines);
}

} // namespace
} // namespace hiltmark::test
