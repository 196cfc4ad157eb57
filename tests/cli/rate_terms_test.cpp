// rate --json's terms and next points, and rate --explain.
#include "cli_fixture.h"

#include "engine/explanation.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace hiltmark::test {
namespace {

using nlohmann::json;

class RateTermsTest : public CliTest {
protected:
    // Puts the verb in front and --json at the end of the options, which it takes by value because
    // it changes them. A failed run gives a null value, so callers assert that the result is not
    // null before they index it.
    json rateJson(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "rate");
        arguments.push_back("--json");
        const Run r = run(arguments);
        EXPECT_EQ(r.code, 0) << r.err;
        // Parsing waits for a successful run, because the parser throws on output that is not
        // JSON.
        return r.code == 0 ? json::parse(r.out) : json();
    }
};

// The unrounded DPM of a hand, 0 for one not rated.
double handDpm(const json& hand) {
    // The hand's own "dpm" is cut to a whole number, too coarse for a change of one point. The
    // null check must come first: indexing a null const value by key throws.
    return hand["terms"].is_null() ? 0.0 : hand["terms"]["dpm"].get<double>();
}

// Adds whatever members the object has, so a new part of the DPM enters the sum without a change
// here. A member that is not a number throws.
double sumOf(const json& object) {
    double sum = 0.0;
    for (const auto& [key, value] : object.items()) {
        sum += value.get<double>();
    }
    return sum;
}

// Multiplies and adds the reported terms step by step and compares each result with the figure the
// JSON gives for it. A term that is left out, or counted twice, breaks the chain at that step, and
// the two traces name the case and the hand.
TEST_F(RateTermsTest, TheTermsRecombineToEachHandsDpm) {
    const std::string stiletto = "Vyer\x92s \x80 Stiletto";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
    } cases[] = {
        {"dual wield, worn haste of an item, unmaxed skill",
         {"--class", "Ranger", "--str", "180", "--haste", "Cloak of Brisk Steps", "--skill",
          "1h-slash=150", "--primary", "Runed Broadsword", "--off", "Iron Longsword"}},
        {"backstab with double attack, both procs and a haste proc",
         {"--class", "Rogue", "--level", "60", "--str", "200", "--primary", stiletto, "--off",
          "Iron Longsword"}},
        {"procs and a haste proc in the off hand",
         {"--class", "Ranger", "--primary", "Iron Longsword", "--off", stiletto}},
        {"the low-level cap", {"--level", "8", "--primary", "Great Maul"}},
        {"the shield bash", {"--class", "Paladin", "--primary", "Iron Longsword"}},
        {"a Monk's fists", {"--class", "Monk", "--primary", "Fist", "--off", "Fist"}},
    };
    // Counted over all cases, so that the branches for backstab and procs are known to have run.
    int backstabs = 0;
    int procs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json out = rateJson(c.arguments);
        ASSERT_FALSE(out.is_null());
        for (const char* side : {"primary", "offHand"}) {
            SCOPED_TRACE(side);
            const json& hand = out[side];
            const json& t = hand["terms"];
            // Skipping is allowed only for a hand without a rating; the Great Maul case reaches
            // this with its off hand.
            if (t.is_null()) {
                // The off hand beside a two-handed weapon.
                EXPECT_EQ(hand["dpm"], 0);
                continue;
            }
            ASSERT_EQ(t["outcome"], "rated");
            const json& swings = t["swings"];
            // A delay of 30 gives 600 / 30 = 20 swings a minute before haste.
            EXPECT_NEAR(swings["unhasted"].get<double>(), 600.0 / swings["delay"].get<double>(),
                        1e-9);
            // The two hastes add up before they multiply. With 20 swings, 0.15 worn and 0.10 from
            // a spell this is 20 * 1.25 = 25, not 20 * 1.15 * 1.10 = 25.3.
            EXPECT_NEAR(swings["unhasted"].get<double>() *
                            (1 + swings["wornHaste"].get<double>() +
                             swings["spellHasteEffect"].get<double>()),
                        swings["hastened"].get<double>(), 1e-9);
            // The chance counts only where the hand is flagged as dual wielding; otherwise each
            // hastened swing is kept.
            EXPECT_NEAR(swings["hastened"].get<double>() *
                            (swings["dualWield"].get<bool>()
                                 ? swings["dualWieldChance"].get<double>()
                                 : 1.0),
                        swings["perMinute"].get<double>(), 1e-9);

            const json& hit = t["hit"];
            // The strength behind a hit includes that of the weapon in the other hand, so the two
            // hands share one total.
            EXPECT_EQ(hit["str"], hit["baseStr"].get<int>() + hit["weaponStr"].get<int>() +
                                      hit["otherHandStr"].get<int>());
            // The mean of the damage curve is a weighted sum of its three points: least, most
            // frequent and greatest hit.
            EXPECT_NEAR(hit["weightMin"].get<double>() * hit["min"].get<double>() +
                            hit["weightMode"].get<double>() * hit["mode"].get<double>() +
                            hit["weightMax"].get<double>() * hit["max"].get<double>(),
                        hit["curveMean"].get<double>(), 1e-9);
            // The damage bonus and the procs join after the weighting, as flat additions to the
            // mean hit.
            EXPECT_NEAR(hit["curveMean"].get<double>() + hit["damageBonus"].get<double>() +
                            hit["procDirect"].get<double>() + hit["procOverTime"].get<double>(),
                        hit["mean"].get<double>(), 1e-9);
            procs += hit["procOverTime"].get<double>() > 0 ? 1 : 0;

            // Double attack enters as a factor on the swings: a chance of 0.2 gives 1.2, and a
            // hand it does not apply to gives 1.
            const double doubleAttack = t["doubleAttack"]["applies"].get<bool>()
                                            ? 1 + t["doubleAttack"]["chance"].get<double>()
                                            : 1.0;
            // The parts in dpmFrom are another division of the same product, so their sum must
            // equal it. Backstab is not among them and is added below.
            EXPECT_NEAR(hit["mean"].get<double>() * t["hitChance"].get<double>() *
                            swings["perMinute"].get<double>() * doubleAttack,
                        sumOf(t["dpmFrom"]), 1e-9);
            double backstab = 0.0;
            if (!t["backstab"].is_null()) {
                ++backstabs;
                backstab = t["backstab"]["dpm"].get<double>();
            }
            // The plain sum below is checked for ratings that report no floor.
            EXPECT_FALSE(t["floored"].get<bool>());
            EXPECT_NEAR(sumOf(t["dpmFrom"]) + backstab, t["dpm"].get<double>(), 1e-9);
            // The whole number shown is cut, not rounded: 41.9 becomes 41.
            EXPECT_EQ(hand["dpm"], static_cast<int>(std::trunc(t["dpm"].get<double>())));
        }
    }
    // Backstab is rated once, for the Rogue's stiletto in the primary hand and not for the
    // longsword beside it. The two procs over time come from the stiletto in the Rogue's primary
    // hand and in the Ranger's off hand.
    EXPECT_EQ(backstabs, 1);
    EXPECT_EQ(procs, 2);

    // A hand not rated has no terms; its next points do not apply.
    const json empty = rateJson({"--class", "Ranger", "--primary", "Iron Longsword"});
    EXPECT_TRUE(empty["offHand"]["terms"].is_null());
    // The list keeps its full length even for an empty hand, so an index means the same point
    // everywhere.
    EXPECT_EQ(empty["offHand"]["nextPoints"].size(), std::size(nextPoints));
    for (const json& point : empty["offHand"]["nextPoints"]) {
        EXPECT_EQ(point["applies"], false);
        EXPECT_TRUE(point["hand"].is_null());
    }
}

TEST_F(RateTermsTest, TheJsonSaysWhoseHasteCounted) {
    // A weapon with worn haste above the cloak's, beside the fixture's.
    std::vector<Weapon> more = weapons;
    more.push_back(anyClassWeapon("Hasted Sword", WeaponType::OneHandSlash, 9, 28));
    // 0.3 exceeds the 0.15 of Cloak of Brisk Steps, so the second case turns on which worn haste
    // is larger.
    more.back().haste = 0.3;
    const std::string file = dir.file("more.txt");
    ASSERT_TRUE(writeWeapons(file, more));
    const std::string stiletto = "Vyer\x92s \x80 Stiletto";
    // Stands for the JSON null expected where no haste of that kind counts.
    const json null;
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        // The source is told from the point of view of the hand described: one weapon is
        // "thisWeapon" for the hand that holds it and "otherHandWeapon" for the other.
        json primaryWorn, primarySpell, offWorn, offSpell;
    } cases[] = {
        {"the item's worn haste, the other hand's spell haste",
         {"--haste", "Cloak of Brisk Steps", "--primary", "Iron Longsword", "--off", stiletto},
         "hasteItem",
         "otherHandWeapon",
         "hasteItem",
         "thisWeapon"},
        {"a weapon's worn haste above the item's",
         {"--haste", "Cloak of Brisk Steps", "--primary", "Hasted Sword", "--off",
          "Iron Longsword"},
         "thisWeapon",
         null,
         "otherHandWeapon",
         null},
        {"no worn haste; of two equal spell hastes this hand's",
         {"--primary", stiletto, "--off", stiletto},
         null,
         "thisWeapon",
         null,
         "thisWeapon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's own options follow the common ones. Each run reads the enlarged file,
        // including cases that do not use the added sword.
        std::vector<std::string> arguments = {"--class", "Ranger", "--weapon-file", file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const json out = rateJson(arguments);
        ASSERT_FALSE(out.is_null());
        EXPECT_EQ(out["primary"]["terms"]["swings"]["wornHasteFrom"], c.primaryWorn);
        EXPECT_EQ(out["primary"]["terms"]["swings"]["spellHasteFrom"], c.primarySpell);
        EXPECT_EQ(out["offHand"]["terms"]["swings"]["wornHasteFrom"], c.offWorn);
        EXPECT_EQ(out["offHand"]["terms"]["swings"]["spellHasteFrom"], c.offSpell);
    }
}

TEST_F(RateTermsTest, EachNextPointIsWhatASecondRateWithThePointGives) {
    const std::vector<std::string> base = {
        "--class", "Ranger",        "--level",   "50",
        "--str",   "150",           "--haste",   "Cloak of Brisk Steps",
        "--skill", "1h-slash=150",  "--primary", "Runed Broadsword",
        "--off",   "Iron Longsword"};
    // Replaces the value that follows the option in a copy of base. An option that base lacks
    // changes nothing, and the case then fails because its total change is 0.
    auto with = [&base](const std::string& option, const std::string& value) {
        std::vector<std::string> changed = base;
        for (std::size_t i = 0; i + 1 < changed.size(); ++i) {
            if (changed[i] == option) {
                changed[i + 1] = value;
            }
        }
        return changed;
    };
    // One more point of damage on one hand's weapon, in a weapon file of its own.
    auto heavier = [&](const char* name) {
        std::vector<Weapon> changed = weapons;
        for (Weapon& w : changed) {
            w.damage += w.name == name ? 1 : 0;
        }
        // The file is named after the weapon because both files must exist at once: the table of
        // cases is built completely before the first of them is run.
        const std::string path = dir.file(std::string(name) + ".txt");
        EXPECT_TRUE(writeWeapons(path, changed));
        std::vector<std::string> arguments = base;
        arguments.insert(arguments.end(), {"--weapon-file", path});
        return arguments;
    };

    // The figures before any change; each case is measured against this one run.
    const json now = rateJson(base);
    ASSERT_FALSE(now.is_null());
    const struct {
        const char* side;
        std::size_t point; // index into nextPoints
        const char* what;
        std::vector<std::string> arguments;
    } cases[] = {
        // The cloak's 15 % is the worn haste that counts.
        {"primary", 0, "wornHaste", with("--haste", "16")},
        {"offHand", 0, "wornHaste", with("--haste", "16")},
        {"primary", 1, "str", with("--str", "151")},
        {"offHand", 1, "str", with("--str", "151")},
        {"primary", 2, "level", with("--level", "51")},
        {"offHand", 2, "level", with("--level", "51")},
        // Both hands are 1H Slash, so the skill raises both.
        {"primary", 3, "weaponSkill", with("--skill", "1h-slash=151")},
        {"offHand", 3, "weaponSkill", with("--skill", "1h-slash=151")},
        {"primary", 4, "weaponDamage", heavier("Runed Broadsword")},
        {"offHand", 4, "weaponDamage", heavier("Iron Longsword")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " " + c.what);
        const json after = rateJson(c.arguments);
        ASSERT_FALSE(after.is_null());
        // The index is only a position, so the point's own name is compared before its figures are
        // used.
        const json& point = now[c.side]["nextPoints"][c.point];
        ASSERT_EQ(point["what"], c.what);
        ASSERT_EQ(point["applies"], true);
        // Both differences are taken between unrounded ratings. A point on one hand can move the
        // other as well, so the total is formed from both hands and not taken from the hand's
        // change.
        const double handChange = handDpm(after[c.side]) - handDpm(now[c.side]);
        const double totalChange = handDpm(after["primary"]) + handDpm(after["offHand"]) -
                                   handDpm(now["primary"]) - handDpm(now["offHand"]);
        // Without this, a point that changes nothing would agree with a report of 0.
        EXPECT_NE(totalChange, 0.0);
        EXPECT_NEAR(point["hand"].get<double>(), handChange, 1e-9);
        EXPECT_NEAR(point["total"].get<double>(), totalChange, 1e-9);
    }
    EXPECT_EQ(now["primary"]["nextPoints"][0]["from"], 0.15);
    // The level is 50 and the skill was given as 150, so the text must start from the typed value
    // and not from the maxed skill.
    EXPECT_EQ(now["primary"]["nextPoints"][3]["text"], "+1 One Hand Slash skill (150 to 151)");

    // No next level past 65, the highest --level takes; no skill point above
    // the cap.
    const json top =
        rateJson({"--class", "Ranger", "--level", "65", "--primary", "Iron Longsword"});
    // Indexes 2 and 3 are the level and the weapon skill, as in the table above. With no --skill
    // given the skill is already at its cap.
    for (const std::size_t i : {2, 3}) {
        const json& point = top["primary"]["nextPoints"][i];
        EXPECT_EQ(point["applies"], false) << point;
        EXPECT_TRUE(point["from"].is_null() && point["total"].is_null()) << point;
    }
}

TEST_F(RateTermsTest, JsonTextsAreUtf8OfTheWesternWindowsSet) {
    const json out = rateJson({"--class", "Rogue", "--primary", "Vyer\x92s \x80 Stiletto"});
    ASSERT_FALSE(out.is_null());
    // U+2019 and U+20AC, which Latin-1 would have made control characters.
    EXPECT_EQ(out["primary"]["name"], "Vyer\xE2\x80\x99s \xE2\x82\xAC Stiletto");
}

TEST_F(RateTermsTest, ANameTypedInUtf8FindsItsWeaponOfTheWesternWindowsSet) {
    const json out = rateJson({"--class", "Rogue", "--primary",
                               "Vyer\xE2\x80\x99s \xE2\x82\xAC Stiletto", "--off",
                               "\xC3\x89p\xC3\xA9"
                               "e"});
    ASSERT_FALSE(out.is_null());
    // The name is typed in UTF-8, matched against the file's 8-bit bytes and converted back, so
    // the typed bytes return unchanged. The accented literal is split before "e" because the hex
    // escape would take that letter in as another digit.
    EXPECT_EQ(out["primary"]["name"], "Vyer\xE2\x80\x99s \xE2\x82\xAC Stiletto");
    EXPECT_EQ(out["offHand"]["name"], "\xC3\x89p\xC3\xA9"
                                      "e");
}

TEST_F(RateTermsTest, ExplainWrapsToTheWidthWithEachFigureOnItsTermsFirstLine) {
    for (const std::size_t width : {80u, 60u}) {
        // Set before the run, whose line breaks depend on it. Two widths show that the wrapping
        // follows the setting and is not fixed at 80.
        const ScopedColumns columns(std::to_string(width));
        const Run r =
            run({"rate", "--class", "Rogue", "--level", "60", "--haste", "Windrunner Band",
                 "--primary", "Vyer\x92s \x80 Stiletto", "--off", "Iron Longsword", "--explain"});
        ASSERT_EQ(r.code, 0) << r.err;
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        std::size_t longest = 0;
        for (std::string line; std::getline(in, line);) {
            // The text report keeps the 8-bit names as they are, so the number of bytes is also
            // the number of columns.
            EXPECT_LE(line.size(), width) << line;
            longest = std::max(longest, line.size());
            lines.push_back(line);
        }
        // The width is used, not a narrower one.
        EXPECT_GT(longest, width - 8) << r.out;
        // "Worn haste from the haste item Windrunner Band (only the largest
        // worn haste counts)": its figure ends the first line, the rest of
        // the text follows two blanks further in.
        const auto term = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("      Worn haste from the haste item");
        });
        // The iterator is dereferenced next, so a missing term has to end the test. The same holds
        // for the line after it.
        ASSERT_NE(term, lines.end()) << r.out;
        // The item's haste is 12.55 %, of which whole tenths are kept.
        EXPECT_TRUE(term->ends_with(" 12.5 %")) << *term;
        ASSERT_NE(term + 1, lines.end());
        EXPECT_TRUE((term + 1)->starts_with("        ") && (term + 1)->ends_with("counts)"))
            << *(term + 1);
    }
}

TEST_F(RateTermsTest, ExplainPrintsTheWindowsBreakdownAfterTheFigures) {
    const std::vector<std::string> arguments = {"rate",
                                                "--class",
                                                "Rogue",
                                                "--level",
                                                "60",
                                                "--haste",
                                                "Windrunner Band",
                                                "--primary",
                                                "Vyer\x92s \x80 Stiletto",
                                                "--off",
                                                "Iron Longsword"};
    // Wide enough that no term wraps.
    const ScopedColumns wide("1000");
    // The same arguments run without --explain give the text that the explained report must begin
    // with.
    const Run plain = run(arguments);
    std::vector<std::string> explaining = arguments;
    explaining.push_back("--explain");
    const Run r = run(explaining);
    ASSERT_EQ(r.code, 0) << r.err;
    // A search from the back limited to position 0 tests for a prefix: the plain report unchanged,
    // then a blank line, then the breakdown.
    ASSERT_EQ(r.out.rfind(plain.out + "\n", 0), 0u) << r.out;

    // Repeats by hand what the options say. The strength of 110 is the default, since --str is not
    // given, and 0.125 is the band's haste in whole tenths.
    CharacterProfile rogue;
    rogue.classBit = ClassBit::Rogue;
    rogue.level = 60;
    rogue.str = 110;
    rogue.haste = 0.125;
    rogue.hasteItemName = "Windrunner Band";
    const HandsExplanation x =
        explainHands(HandChoice::holding(weapon("Vyer\x92s \x80 Stiletto")),
                     HandChoice::holding(weapon("Iron Longsword")), rogue, CalcSettings{});
    // Each hand's title, terms and next points in the dialog's words, in
    // order, a figure on the line of its term.
    std::size_t at = plain.out.size();
    // Searches onward from the end of the last match, so the texts must occur in order, and a
    // phrase of the second hand cannot be satisfied by the first. The figure must end its line
    // with a blank before it. The size comparison comes first because the subtractions after it
    // would wrap around. The ASSERT leaves only this lambda, not the test.
    auto expectNext = [&](const std::string& text, const std::string& figure = "") {
        const std::size_t found = r.out.find(text, at);
        ASSERT_NE(found, std::string::npos) << text;
        at = found + text.size();
        const std::string rest = r.out.substr(at, r.out.find('\n', at) - at);
        if (!figure.empty()) {
            EXPECT_TRUE(rest.size() > figure.size() &&
                        rest.compare(rest.size() - figure.size(), figure.size(), figure) == 0 &&
                        rest[rest.size() - figure.size() - 1] == ' ')
                << text << rest;
        }
    };
    // These are references into x, which therefore has to outlive the loop.
    const struct {
        const HandExplanation& hand;
        const std::vector<NextPointWorth>& next;
    } hands[] = {{x.primary, x.primaryNext}, {x.offHand, x.offHandNext}};
    for (const auto& h : hands) {
        expectNext(describeHandTitle(h.hand) + "\n");
        for (const ExplanationLine& line : describeHand(h.hand, rogue.hasteItemName)) {
            expectNext(line.text, line.figure);
        }
        expectNext(std::string(nextPointsCaption));
        for (const NextPointWorth& worth : h.next) {
            expectNext(describeNextPoint(worth, h.hand), totalChangeText(worth));
        }
    }
    EXPECT_NE(r.out.find("the haste item Windrunner Band"), std::string::npos);
    // No line may end in a blank, such as padding in front of a figure that is empty.
    EXPECT_EQ(r.out.find(" \n"), std::string::npos);

    // The breakdown is text and has no place in the JSON, so the two options together are a usage
    // error.
    explaining.push_back("--json");
    const Run both = run(explaining);
    EXPECT_EQ(both.code, 2);
    EXPECT_NE(both.err.find("--explain"), std::string::npos) << both.err;
}

} // namespace
} // namespace hiltmark::test
