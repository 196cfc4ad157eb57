/*
 * Runs the rate verb in process and checks its exit code, its text or JSON and its error output.
 * Expected figures are mostly not written down: the tests describe the same character and hands
 * directly, pass them to evaluateHands and compare the result with what the command line printed.
 * The data files come from the fixture's folder, unless a test names others or passes false to run
 * because it wants to control where they are found. Across the tests, exit code 1 stands for a
 * file that cannot be read and 2 for a wrong option, value or profile content. The last test does
 * without the fixture and uses the shared data files, if they are there.
 */
#include "cli_fixture.h"

#include "data/profile_file.h"
#include "engine/text.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <filesystem>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace hiltmark::test {
namespace {

// Describes the character that the options of a run describe, for the direct call of
// evaluateHands. Level and strength are cut to 16 bits without a check, so callers must pass
// values that fit. Skills are left as the profile's defaults.
CharacterProfile character(ClassMask classBit, int level, int str, double haste = 0.0) {
    CharacterProfile p;
    p.classBit = classBit;
    p.level = static_cast<std::uint16_t>(level);
    p.str = static_cast<std::uint16_t>(str);
    p.haste = haste;
    return p;
}

// Two decimals, as the report prints its ratings, so that expected and printed values can be
// compared as text.
std::string rating(double value) {
    return formatText("%.2f", value);
}

using RateTest = CliTest;

TEST_F(RateTest, PrintsEveryReadOutOfBothHandsAsTheWindowRatesThem) {
    // The class, the haste item and the primary weapon are typed in lower case; the report must
    // show them as they are spelled in the data.
    const Run r =
        run({"rate", "--class", "ranger", "--level", "55", "--str", "200", "--haste",
             "cloak of brisk steps", "--primary", "runed broadsword", "--off", "Iron Longsword"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Weapon& primary = weapon("Runed Broadsword");
    const Weapon& off = weapon("Iron Longsword");
    // 0.15 is the haste of Cloak of Brisk Steps, written out so that the lookup by name is checked
    // against a known number.
    const Evaluation e = evaluateHands(HandChoice::holding(primary), HandChoice::holding(off),
                                       character(ClassBit::Ranger, 55, 200, 0.15), CalcSettings{});
    // Dual wielding must really take place, or the off hand's comparisons below would say little.
    ASSERT_GT(e.offHandDpm, 0);

    EXPECT_EQ(fieldOf(r.out, "Class:"), "Ranger");
    EXPECT_EQ(fieldOf(r.out, "Level:"), "55");
    EXPECT_EQ(fieldOf(r.out, "Base STR:"), "200");
    EXPECT_EQ(fieldOf(r.out, "Best non-weapon haste item:"), "Cloak of Brisk Steps");
    // Both hands print the same labels, so the occurrence tells fieldOf which block to read: 0 for
    // the primary hand, 1 for the off hand.
    const struct {
        int occurrence;
        const HandRating& rating;
        const Weapon& weapon;
    } hands[] = {{0, e.primary, primary}, {1, e.offHand, off}};
    for (const auto& h : hands) {
        SCOPED_TRACE(h.weapon.name);
        EXPECT_EQ(fieldOf(r.out, "Name:", h.occurrence), h.weapon.name);
        EXPECT_EQ(fieldOf(r.out, "Type:", h.occurrence), "1H Slash");
        EXPECT_EQ(fieldOf(r.out, "Damage:", h.occurrence), std::to_string(h.weapon.damage));
        EXPECT_EQ(fieldOf(r.out, "Nom. Delay:", h.occurrence), std::to_string(h.weapon.delay));
        EXPECT_EQ(fieldOf(r.out, "Min:", h.occurrence), rating(h.rating.minHit));
        EXPECT_EQ(fieldOf(r.out, "Max:", h.occurrence), rating(h.rating.maxHit));
        EXPECT_EQ(fieldOf(r.out, "Mode:", h.occurrence), rating(h.rating.modeHit));
        EXPECT_EQ(fieldOf(r.out, "Mean:", h.occurrence), rating(h.rating.meanHit));
        EXPECT_EQ(fieldOf(r.out, "SPM:", h.occurrence), rating(h.rating.swingsPerMinute));
    }
    // The DPM and the hand's share of the total stand on one line, two blanks apart.
    EXPECT_EQ(fieldOf(r.out, "Primary hand:"),
              formatText("%d  %d%%", e.primaryDpm, e.primaryShare));
    EXPECT_EQ(fieldOf(r.out, "Off hand:"), formatText("%d  %d%%", e.offHandDpm, e.offHandShare));
    EXPECT_EQ(fieldOf(r.out, "Total:"), std::to_string(e.totalDpm));
    // The same LORE weapon is not in both hands, so nothing is said.
    EXPECT_EQ(r.err, "");
}

TEST_F(RateTest, NothingChosenShowsTheWindowsEmptyFieldsAndZeros) {
    // No weapon named: neither data file is needed.
    const Run r = run({"rate", "--data-dir", "/no/such/folder"}, false);
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole output is compared, which also fixes the defaults (Warrior, level 50, strength
    // 110) and that an empty field ends right after its colon. With a total of 0 both shares are
    // printed as 0%.
    EXPECT_EQ(r.out, "Profile\n"
                     "  Class:                      Warrior\n"
                     "  Level:                      50\n"
                     "  Base STR:                   110\n"
                     "  Best non-weapon haste item: -- None --\n"
                     "Primary hand weapon\n"
                     "  Name:\n  Type:\n  Damage:\n  Nom. Delay:\n"
                     "  Min:\n  Max:\n  Mode:\n  Mean:\n  SPM:\n"
                     "Off hand weapon\n"
                     "  Name:\n  Type:\n  Damage:\n  Nom. Delay:\n"
                     "  Min:\n  Max:\n  Mode:\n  Mean:\n  SPM:\n"
                     "Damage/minute rating\n"
                     "  Primary hand:               0  0%\n"
                     "  Off hand:                   0  0%\n"
                     "  Total:                      0\n");
}

TEST_F(RateTest, EmptyHandsFistAndTheShieldBash) {
    {
        SCOPED_TRACE("a Monk's fists: the bare-hand damage and delay of the level");
        // Fist is found in any mixture of cases and may be in both hands. The damage of 14 belongs
        // to the default level, 50, as no --level is given.
        const Run r = run({"rate", "--class", "Monk", "--primary", "fist", "--off", "FIST"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(fieldOf(r.out, "Name:"), "Fist");
        EXPECT_EQ(fieldOf(r.out, "Type:"), "Hand-to-Hand");
        EXPECT_EQ(fieldOf(r.out, "Damage:"), "14");
        EXPECT_EQ(fieldOf(r.out, "Nom. Delay:"), "30");
        EXPECT_EQ(fieldOf(r.out, "Name:", 1), "Fist");
        // A filled field shows that the second fist is rated and not just named.
        EXPECT_NE(fieldOf(r.out, "Min:", 1), "");
    }
    {
        SCOPED_TRACE("none is the window's -- None --");
        // Typing "none" differs from leaving the option out: the name, type and damage are filled
        // in, whereas a hand without a choice leaves them blank. Neither has a least hit to show.
        const Run r = run({"rate", "--class", "Ranger", "--primary", "none"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(fieldOf(r.out, "Name:"), "-- None --");
        EXPECT_EQ(fieldOf(r.out, "Type:"), "Hand-to-Hand");
        EXPECT_EQ(fieldOf(r.out, "Damage:"), "0");
        EXPECT_EQ(fieldOf(r.out, "Min:"), "");
    }
    {
        SCOPED_TRACE("a Paladin with a one-handed weapon bashes; its value fields stay empty");
        const Run r = run({"rate", "--class", "Paladin", "--primary", "Iron Longsword"});
        ASSERT_EQ(r.code, 0) << r.err;
        // The off hand is passed as no choice, not as an empty hand, because that is what leaving
        // out --off means.
        const Evaluation e =
            evaluateHands(HandChoice::holding(weapon("Iron Longsword")), HandChoice::noChoice(),
                          character(ClassBit::Paladin, 50, 110), CalcSettings{});
        // The labels checked next exist only if the evaluation turns the off hand into a bash.
        ASSERT_TRUE(e.offHandIsBash);
        EXPECT_EQ(fieldOf(r.out, "Bash:"), formatText("%d  %d%%", e.offHandDpm, e.offHandShare));
        // The bash line takes the place of the off hand's line in the rating block, so the usual
        // label must be gone and not stand beside it.
        EXPECT_EQ(fieldOf(r.out, "Off hand:"), "<missing>");
        EXPECT_EQ(fieldOf(r.out, "Min:", 1), "");
    }
}

TEST_F(RateTest, WeaponNamesFollowTheSelectorsOffer) {
    // The text has two uses, chosen by the code: on success it is the exact name of the primary
    // weapon, otherwise a part of the error message.
    struct Case {
        std::vector<std::string> arguments;
        int code;
        const char* text; // in the error, or the primary hand's name on success
    };
    // A name can fail in two ways. An unknown one gets the closest names, or the statement that
    // none is close. A known one that the hand is not offered gets the reason and, where an option
    // would lift the limit, that option, and the cases with it then succeed. Cases without --class
    // are rated as a Warrior.
    const Case cases[] = {
        {{"--primary", "Iron Longsord"}, 2, "Closest names: \"Iron Longsword\""},
        {{"--primary", "longsword"}, 2, "Closest names: \"Iron Longsword\""},
        {{"--primary", "Zzzzzzzzzzzz"}, 2, "No name comes close."},
        {{"--primary", "Left Dirk"}, 2, "not offered for the primary hand: it is held in the off"},
        {{"--off", "Great Maul"}, 2, "not offered for the off hand: it is two-handed"},
        {{"--primary", "Great Maul", "--off", "Iron Longsword"},
         2,
         "the primary hand holds a two-handed weapon"},
        {{"--class", "Shadow Knight", "--off", "Iron Longsword"}, 2, "leave --off out"},
        {{"--class", "Ranger", "--primary", "Warrior Blade"}, 2, "--any-class lists it"},
        {{"--class", "Ranger", "--primary", "Warrior Blde"},
         2,
         "Closest names: \"Warrior Blade\" (not offered for the primary hand)."},
        {{"--class", "Ranger", "--any-class", "--primary", "warrior blade"}, 0, "Warrior Blade"},
        {{"--primary", "Old Sword"}, 2, "--include-inactive lists it"},
        {{"--include-inactive", "--primary", "Old Sword"}, 0, "Old Sword"},
        {{"--primary", "Hidden Sword"}, 2, "--include-suppressed lists it"},
        {{"--include-suppressed", "--primary", "Hidden Sword"}, 0, "Hidden Sword"},
        {{"--class", "Rogue", "--primary", "Fist"}, 2, "only a Monk has \"Fist\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"rate"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Run r = run(arguments);
        // The last argument is the weapon's name in each case, which is enough to tell the cases
        // apart in a failure.
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == 0) {
            EXPECT_EQ(fieldOf(r.out, "Name:"), c.text);
        } else {
            // A refused name must not leave half a report behind.
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
            // The message has to open with the option at fault, so that a user who typed two
            // weapons knows which one is meant.
            EXPECT_EQ(r.err.rfind("hiltmark-cli rate: --", 0), 0u) << r.err;
        }
    }
}

TEST_F(RateTest, TwoRecordsOfOneNameWarnWhenEitherIsLore) {
    // Two blades of one name: the lore one only for the primary hand, so the
    // off hand gets the other; and a second of a plain name, neither lore.
    std::vector<Weapon> more = weapons;
    // The LORE blade comes first in the file and does 13 damage, the plain one 11. The damage
    // alone therefore shows which record a hand received.
    more.push_back(anyClassWeapon("Twin Blade", WeaponType::OneHandSlash, 13, 28));
    more.back().lore = true;
    more.back().hand = handPrimaryOnly;
    more.push_back(anyClassWeapon("Twin Blade", WeaponType::OneHandSlash, 11, 28));
    more.push_back(anyClassWeapon("Iron Longsword", WeaponType::OneHandSlash, 9, 30));
    const std::string file = dir.file("more.txt");
    ASSERT_TRUE(writeWeapons(file, more));
    // The primary hand takes the first record. That record is not offered for the off hand, so the
    // same name goes on to the second one there.
    const Run lore = run({"rate", "--class", "Ranger", "--weapon-file", file, "--primary",
                          "Twin Blade", "--off", "Twin Blade"});
    EXPECT_EQ(fieldOf(lore.out, "Damage:", 0), "13");
    EXPECT_EQ(fieldOf(lore.out, "Damage:", 1), "11");
    EXPECT_EQ(lore.code, 0) << lore.err;
    // The hands hold two different records, and only one of them is LORE. The warning still
    // appears, because the comparison goes by name.
    EXPECT_NE(lore.err.find(std::string(loreWarning)), std::string::npos) << lore.err;
    // The counterpart: two records named Iron Longsword, neither of them LORE, in both hands
    // without a warning.
    const Run plain = run(
        {"rate", "--weapon-file", file, "--primary", "Iron Longsword", "--off", "Iron Longsword"});
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.err.find(std::string(loreWarning)), std::string::npos) << plain.err;
}

TEST_F(RateTest, TheSameLoreWeaponInBothHandsIsRatedWithAWarning) {
    // A doubtful choice is still rated. The warning goes to the error output and the exit code
    // stays 0, so scripts that read the report are not stopped.
    const Run r = run({"rate", "--primary", "Runed Broadsword", "--off", "Runed Broadsword"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(fieldOf(r.out, "Name:", 1), "Runed Broadsword");
    EXPECT_EQ(r.err, "hiltmark-cli: warning: You have selected the same weapon for both hands "
                     "and it is LORE.\n");
}

TEST_F(RateTest, HasteIsAnItemByNameOrAPercentageInWholeTenths) {
    // The typed text, the haste expected in the JSON as a fraction of 1, and the wording in the
    // text report.
    struct Case {
        const char* haste;
        double expected;
        const char* shown;
    };
    // Digits past the first decimal are dropped and not rounded: 12.55% becomes 12.5%, as a
    // fraction 0.125. An item shows its name, a typed percentage the value that was kept, with a
    // sign even if none was typed.
    const Case cases[] = {
        {"cloak of brisk steps", 0.15, "Cloak of Brisk Steps"},
        // The item says 12.55; the window's list carries whole tenths.
        {"Windrunner Band", 0.125, "Windrunner Band"},
        {"12.55%", 0.125, "12.5%"},
        {"30", 0.3, "30%"},
        {"none", 0.0, "-- None --"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.haste);
        // The JSON gives the number used in the rating and the text report gives the wording, so
        // each value is run in both forms.
        const Run r = run({"rate", "--haste", c.haste, "--json"});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto json = nlohmann::json::parse(r.out);
        EXPECT_NEAR(json["profile"]["haste"].get<double>(), c.expected, 1e-12);
        const Run text = run({"rate", "--haste", c.haste});
        EXPECT_EQ(fieldOf(text.out, "Best non-weapon haste item:"), c.shown);
    }
    // These look like numbers and must be reported as bad percentages, not looked up as items.
    // "-5" also has to be taken as the option's value and not as another option.
    for (const char* notAPercentage : {".", "1.2.3", "12%%", "-5"}) {
        const Run bad = run({"rate", "--haste", notAPercentage});
        EXPECT_EQ(bad.code, 2) << notAPercentage;
        EXPECT_NE(bad.err.find("it is not a percentage"), std::string::npos) << bad.err;
    }
    // A part of a name does not select the item, even if only one fits; it is only suggested.
    const Run r = run({"rate", "--haste", "Windrunner"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--haste \"Windrunner\": no haste item of that name"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Closest names: \"Windrunner Band\""), std::string::npos) << r.err;
}

TEST_F(RateTest, UnmaxedSkillsLowerTheRatingAndAreCheckedAgainstTheCap) {
    // --skill may be repeated, once for each skill, and its names are accepted in any case.
    const Run r = run({"rate", "--class", "Warrior", "--primary", "Iron Longsword", "--skill",
                       "1h-slash=120", "--skill", "Double-Attack=0"});
    ASSERT_EQ(r.code, 0) << r.err;
    CharacterProfile p = character(ClassBit::Warrior, 50, 110);
    p.setUnmaxedSkill(WeaponSkill::SkillOneHandSlash, 120);
    const Evaluation unmaxed = evaluateHands(HandChoice::holding(weapon("Iron Longsword")),
                                             HandChoice::noChoice(), p, CalcSettings{});
    const Evaluation maxed =
        evaluateHands(HandChoice::holding(weapon("Iron Longsword")), HandChoice::noChoice(),
                      character(ClassBit::Warrior, 50, 110), CalcSettings{});
    // The skill of 120 must lower the rating visibly. If both evaluations were equal, an ignored
    // option would pass the next check.
    ASSERT_LT(unmaxed.primaryDpm, maxed.primaryDpm);
    EXPECT_EQ(fieldOf(r.out, "Total:"), std::to_string(unmaxed.totalDpm));

    // The cap depends on class and level: 200 for slashing at level 50. For a Warrior's backstab
    // it is 0, so 5 is already too much. The rest are errors of form: no value, an unknown skill,
    // a negative number.
    const struct {
        const char* skill;
        const char* error;
    } refused[] = {
        {"1h-slash=999", "--skill \"1h-slash=999\": a maxed One Hand Slash skill of a level 50 "
                         "Warrior is 200."},
        {"backstab=5", "a maxed Backstab skill of a level 50 Warrior is 0."},
        {"1h-slash", "expected SKILL=VALUE"},
        {"cooking=5", "expected SKILL=VALUE with SKILL one of backstab,"},
        {"piercing=-3", "the value must be a whole number"},
    };
    for (const auto& c : refused) {
        const Run bad = run({"rate", "--skill", c.skill});
        EXPECT_EQ(bad.code, 2) << c.skill;
        EXPECT_NE(bad.err.find(c.error), std::string::npos) << bad.err;
    }
}

TEST_F(RateTest, BadOptionsAndValuesAreNamedAndFail) {
    // The levels 0 and 66 lie just outside the range. 70000 does not fit the profile's 16 bits and
    // would wrap to 70000 - 65536 = 4464 if it were cut, while 65535 fits but is far too high. The
    // haste of 100.1% is the nearest tenth above the limit. The last case has no arguments at all.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"rate", "--class", "Wizard"}, "--class \"Wizard\": not one of Warrior, Paladin,"},
        {{"rate", "--level", "70000"}, "--level"},
        {{"rate", "--level", "65535"}, "--level"},
        {{"rate", "--level", "0"}, "--level"},
        {{"rate", "--level", "66"}, "--level"},
        {{"rate", "--haste", "100000"}, "--haste \"100000\": a haste of 0 to 100 % is possible."},
        {{"rate", "--haste", "100.1%"}, "--haste \"100.1%\": a haste of 0 to 100 %"},
        {{"rate", "--str", "strong"}, "--str"},
        {{"rate", "--no-such-option"}, "--no-such-option"},
        {{"rate", "--primary"}, "--primary"},
        {{"bake"}, "bake"},
        {{}, "A verb is required"},
    };
    for (const auto& c : cases) {
        // These errors are expected without the fixture's data files being pointed to.
        const Run r = run(c.arguments, false);
        EXPECT_EQ(r.code, 2) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

TEST_F(RateTest, AProfileWithoutLevelRatesAtTheProfilesLevel) {
    // The profile keeps level and strength as texts and the class as an index from 0, in which 3
    // is the Ranger.
    ProfileData data;
    data.classIndex = 3; // Ranger
    data.levelText = "37";
    data.strText = "150";
    ASSERT_TRUE(writeProfileFile(dir.file("p.1.85.pro"), data));
    // No --level is given, so the default of 50 must not cover the profile's 37.
    const Run fromProfile =
        run({"rate", "--profile", dir.file("p.1.85.pro"), "--primary", "Iron Longsword"});
    const Run typed = run({"rate", "--class", "Ranger", "--level", "37", "--str", "150",
                           "--primary", "Iron Longsword"});
    // The same character at the default level. Its total must differ, otherwise the agreement with
    // the typed level would also hold if the profile's level were ignored.
    const Run atDefault =
        run({"rate", "--class", "Ranger", "--str", "150", "--primary", "Iron Longsword"});
    ASSERT_EQ(fromProfile.code, 0) << fromProfile.err;
    EXPECT_EQ(fieldOf(fromProfile.out, "Level:"), "37");
    EXPECT_EQ(fieldOf(fromProfile.out, "Total:"), fieldOf(typed.out, "Total:"));
    EXPECT_NE(fieldOf(fromProfile.out, "Total:"), fieldOf(atDefault.out, "Total:"));
}

TEST_F(RateTest, TheLimitsOfLevelAndHasteAreTaken) {
    // Both ends of each range are valid values: levels 1 and 65, hastes 0 and 100.
    const Run r = run({"rate", "--level", "65", "--haste", "100"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(fieldOf(r.out, "Level:"), "65");
    EXPECT_EQ(run({"rate", "--level", "1", "--haste", "0"}).code, 0);
}

TEST_F(RateTest, DataFilesThatAreNoRegularFileAreRefusedWithTheReason) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "node's file layer under WebAssembly opens a folder as a regular file and has "
                    "no named pipes";
#endif
    TempDir odd;
    // Folders that bear the names of the data files: the path exists, yet there is no file to
    // read.
    std::filesystem::create_directory(odd.file(weaponFileName()));
    std::filesystem::create_directory(odd.file(hasteFileName()));
    // Naming a weapon, even "none", makes the weapon file necessary, and a haste that is not a
    // number does the same for the haste file. /dev/zero never ends, so it must be refused before
    // it is read. The text for a missing file comes from the system, so it is built from ENOENT
    // and not written out.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--data-dir", odd.path().string(), "--primary", "none"},
         "cannot read the weapon file \"" + odd.file(weaponFileName()) + "\": it is a folder."},
        {{"--data-dir", odd.path().string(), "--haste", "Cloak"},
         "--haste \"Cloak\": cannot read the haste item file \"" + odd.file(hasteFileName()) +
             "\": it is a folder."},
        {{"--weapon-file", "/dev/zero", "--primary", "none"},
         "cannot read the weapon file \"/dev/zero\": it is not a regular file."},
        {{"--profile", "/dev/zero"},
         "--profile: cannot read \"/dev/zero\": it is not a regular file."},
        {{"--weapon-file", "/nonexistent.txt", "--primary", "none"},
         "cannot read the weapon file \"/nonexistent.txt\": " + systemErrorText(ENOENT) + "."},
        {{"--data-dir", "/nonexistent", "--primary", "none"},
         "cannot read the weapon file \"" +
             (std::filesystem::path("/nonexistent") / weaponFileName()).string() +
             "\": " + systemErrorText(ENOENT) + "."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"rate"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Run r = run(arguments, false);
        // A file that cannot be read gives 1, so that scripts can tell it from a mistyped option,
        // which gives 2.
        EXPECT_EQ(r.code, 1) << c.error;
        EXPECT_EQ(r.err, "hiltmark-cli rate: " + c.error + "\n");
    }
#if !defined(_WIN32)
    // A named pipe is refused at once, not waited on.
    const std::string fifo = odd.file("pipe.1.85.pro");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. If the
    // kind of file were not checked first, the test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Run r = run({"rate", "--profile", fifo}, false);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("it is not a regular file"), std::string::npos) << r.err;
#endif
}

TEST_F(RateTest, EachVerbHasItsHelp) {
    for (const char* verb : {"rate", "career"}) {
        // Help that was asked for is a success: it goes to the regular output with exit code 0 and
        // needs no data files.
        const Run r = run({verb, "--help"}, false);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("--primary NAME"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--data-dir DIR"), std::string::npos) << r.out;
    }
    const Run r = run({"--help"}, false);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("career"), std::string::npos) << r.out;
}

TEST_F(RateTest, AProfileGivesTheCharacterAndTheOptionsChangeIt) {
    ProfileData data;
    data.classIndex = 5; // Rogue
    data.levelText = "40";
    data.strText = "150";
    // The hit chance is set only in the profile, so an equal total shows that the profile's
    // settings reach the calculation as well as the character does.
    data.settings.hitChance = 0.8;
    data.profile.haste = 0.21;
    data.profile.hasteItemName = "Some Sash";
    const std::string path = dir.file("rogue.1.85.pro");
    ASSERT_TRUE(writeProfileFile(path, data));

    CalcSettings settings;
    settings.hitChance = 0.8;
    const Weapon& sword = weapon("Iron Longsword");
    // A typed option wins over the profile for that value alone: the level becomes 45, while
    // class, strength and haste stay those of the file.
    const Run r = run({"rate", "--profile", path, "--primary", "Iron Longsword", "--level", "45"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(fieldOf(r.out, "Class:"), "Rogue");
    EXPECT_EQ(fieldOf(r.out, "Level:"), "45");
    EXPECT_EQ(fieldOf(r.out, "Base STR:"), "150");
    EXPECT_EQ(fieldOf(r.out, "Best non-weapon haste item:"), "Some Sash");
    // The level is the typed 45 and not the stored 40; the other values are the profile's.
    const Evaluation e = evaluateHands(HandChoice::holding(sword), HandChoice::noChoice(),
                                       character(ClassBit::Rogue, 45, 150, 0.21), settings);
    EXPECT_EQ(fieldOf(r.out, "Total:"), std::to_string(e.totalDpm));

    const Run missing = run({"rate", "--profile", dir.file("none.1.85.pro")});
    // A profile that is not there counts as a file failure, with exit code 1. The next one can be
    // read but holds a wrong class index, and gives 2.
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("--profile: cannot read"), std::string::npos) << missing.err;

    // The indexes run from 0 to 6, so 9 names no class, and the message must quote the line as it
    // was found.
    writeBytes(dir.file("bad.1.85.pro"), "9\r\n50\r\n");
    const Run bad = run({"rate", "--profile", dir.file("bad.1.85.pro")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, "hiltmark-cli rate: --profile \"" + dir.file("bad.1.85.pro") + "\"" +
                           ": The file " + dir.file("bad.1.85.pro") +
                           " is not a profile: its first line, \"9\", holds no class index "
                           "from 0 to 6.\n");
}

TEST_F(RateTest, DataFilesComeFromTheWorkingDirectoryOrTheOptions) {
    // The working directory belongs to the whole process. It is put back right after the run and
    // before the check, so a failure cannot leave later tests in the wrong folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // Without any option for the files, the weapon file must be found in the working directory.
    const Run here = run({"rate", "--primary", "Iron Longsword"}, false);
    std::filesystem::current_path(before);
    EXPECT_EQ(here.code, 0) << here.err;

    TempDir elsewhere;
    // The copies get names of their own, so the run can only succeed if the file options are
    // followed exactly.
    std::filesystem::copy_file(dir.file(weaponFileName()), elsewhere.file("mine.txt"));
    std::filesystem::copy_file(dir.file(hasteFileName()), elsewhere.file("hastes.txt"));
    // The data folder given does not exist. The options for the single files must take precedence
    // over it, for both files.
    const Run named = run({"rate", "--data-dir", "/no/such/folder", "--weapon-file",
                           elsewhere.file("mine.txt"), "--haste-file", elsewhere.file("hastes.txt"),
                           "--primary", "Iron Longsword", "--haste", "Windrunner Band"},
                          false);
    EXPECT_EQ(named.code, 0) << named.err;

    const Run missing =
        run({"rate", "--data-dir", "/no/such/folder", "--primary", "Iron Longsword"}, false);
    EXPECT_EQ(missing.code, 1);
    // The path is joined by the filesystem library because the separator in the message depends on
    // the platform.
    EXPECT_EQ(missing.err,
              "hiltmark-cli rate: cannot read the weapon file \"" +
                  (std::filesystem::path("/no/such/folder") / weaponFileName()).string() +
                  "\": " + systemErrorText(ENOENT) + ".\n");
    // Only a haste is named, so the haste file is the one that is missed; the weapon file is not
    // needed and not mentioned.
    const Run noHaste = run({"rate", "--data-dir", "/no/such/folder", "--haste", "Cloak"}, false);
    EXPECT_EQ(noHaste.code, 1);
    EXPECT_NE(noHaste.err.find("cannot read the haste item file"), std::string::npos);
}

TEST_F(RateTest, ABadWeaponRecordIsReportedAndTheRestIsRead) {
    const std::string path = dir.file(weaponFileName());
    // The broken record, with three fields, is put first, so all good records are read after the
    // error. The old content is read completely before writeBytes replaces the file, as it is part
    // of the argument.
    writeBytes(path, "Broken|1S|3\r\n" + readBytes(path));
    const Run r = run({"rate", "--primary", "Iron Longsword"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(fieldOf(r.out, "Name:"), "Iron Longsword");
    // The warning must quote the record itself, so that it can be found in a long file, and it
    // does not change the exit code.
    EXPECT_NE(r.err.find("warning: " + path +
                         ": There appears to be an error in the weapon data "
                         "file format.  Loading is continuing.  The bad record is: Broken|1S|3"),
              std::string::npos)
        << r.err;
}

TEST_F(RateTest, JsonCarriesTheSameFiguresAndLeavesEmptyFieldsNull) {
    const Run r = run({"rate", "--class", "Warrior", "--primary", "Iron Longsword", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    const Evaluation e =
        evaluateHands(HandChoice::holding(weapon("Iron Longsword")), HandChoice::noChoice(),
                      character(ClassBit::Warrior, 50, 110), CalcSettings{});
    // The null fields checked below belong to a bash, so the evaluation must have produced one.
    ASSERT_TRUE(e.offHandIsBash);
    EXPECT_EQ(json["profile"]["class"], "Warrior");
    EXPECT_EQ(json["profile"]["level"], 50);
    const auto& primary = json["primary"];
    EXPECT_EQ(primary["name"], "Iron Longsword");
    EXPECT_EQ(primary["type"], "1H Slash");
    EXPECT_EQ(primary["damage"], 8);
    EXPECT_EQ(primary["delay"], 30);
    // The JSON carries the ratings unrounded, so they are compared as doubles and not in the two
    // decimals of the text report.
    EXPECT_DOUBLE_EQ(primary["min"].get<double>(), e.primary.minHit);
    EXPECT_DOUBLE_EQ(primary["max"].get<double>(), e.primary.maxHit);
    EXPECT_DOUBLE_EQ(primary["mode"].get<double>(), e.primary.modeHit);
    EXPECT_DOUBLE_EQ(primary["mean"].get<double>(), e.primary.meanHit);
    EXPECT_DOUBLE_EQ(primary["spm"].get<double>(), e.primary.swingsPerMinute);
    EXPECT_EQ(primary["dpm"], e.primaryDpm);
    EXPECT_EQ(primary["share"], e.primaryShare);
    const auto& off = json["offHand"];
    EXPECT_EQ(off["bash"], true);
    // A bash is rated and has a DPM, but no weapon stands behind it. Its damage and hits are
    // therefore null and not 0, which could be taken for a result.
    EXPECT_EQ(off["rated"], true);
    EXPECT_EQ(off["dpm"], e.offHandDpm);
    EXPECT_TRUE(off["min"].is_null());
    EXPECT_TRUE(off["damage"].is_null());
    EXPECT_EQ(json["total"], e.totalDpm);

    // Names are the files' 8-bit bytes; JSON gets them in UTF-8, the text
    // report as they are.
    const Run latin1 = run({"rate", "--primary",
                            "\xC9p\xE9"
                            "e",
                            "--json"});
    ASSERT_EQ(latin1.code, 0) << latin1.err;
    // In UTF-8 the two accented letters take two bytes each: C9 becomes C3 89 and E9 becomes C3
    // A9. The literals are split before "e" because a hex escape would otherwise take it in as a
    // digit.
    EXPECT_EQ(nlohmann::json::parse(latin1.out)["primary"]["name"], std::string("\xC3\x89p\xC3\xA9"
                                                                                "e"));
    // The same name in the text report stays in the single bytes of the file.
    EXPECT_EQ(fieldOf(run({"rate", "--primary",
                           "\xC9p\xE9"
                           "e"})
                          .out,
                      "Name:"),
              "\xC9p\xE9"
              "e");
}

} // namespace
} // namespace hiltmark::test

namespace hiltmark::test {
namespace {

TEST(RateRealDataTest, RatesAndSuggestsFromTheRealFiles) {
    const std::string weaponPath = sharedDataFile("weapon.takp.txt");
    const std::string hastePath = sharedDataFile("haste.takp.txt");
    // The shared files are optional; without them the test is skipped, not failed.
    if (weaponPath.empty() || hastePath.empty()) {
        GTEST_SKIP() << "the shared data is not beside the project";
    }
    // This test has no fixture, so it brings its own run. It names both data files in full, and
    // the options of each case follow the common ones.
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = {"rate",         "--weapon-file", weaponPath,
                                              "--haste-file", hastePath,       "--class",
                                              "Ranger",       "--level",       "60"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runCommandLine(arguments);
    };

    const auto [code, out, err] =
        run({"--haste", "flowing black silk sash", "--primary", "Short Sword of the Ykesha",
             "--off", "Fine Steel Short Sword"});
    ASSERT_EQ(code, 0) << err;
    // Reads the weapon file a second time without the command line, to get the records for the
    // direct evaluation. The pointers below refer to weapons inside this list, so it must stay
    // alive and unchanged until they have been used.
    WeaponList list;
    readWeaponFile(weaponPath, list, {});
    const Weapon* primary = nullptr;
    const Weapon* off = nullptr;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const Weapon& w = list.at(i);
        // The null check keeps the first record of the name, in case the file holds several.
        if (primary == nullptr && w.name == "Short Sword of the Ykesha") {
            primary = &w;
        }
        if (off == nullptr && w.name == "Fine Steel Short Sword") {
            off = &w;
        }
    }
    // Both pointers are dereferenced below, so a name that the file lacks has to end the test
    // here.
    ASSERT_TRUE(primary != nullptr && off != nullptr);
    CharacterProfile ranger;
    ranger.classBit = ClassBit::Ranger;
    ranger.level = 60;
    // The default strength, as the run gives no --str. The 0.21 below is the haste of the sash
    // that was typed by name.
    ranger.str = 110;
    ranger.haste = 0.21;
    const Evaluation e = evaluateHands(HandChoice::holding(*primary), HandChoice::holding(*off),
                                       ranger, CalcSettings{});
    EXPECT_EQ(fieldOf(out, "Total:"), std::to_string(e.totalDpm));

    // One word of the name is missing. Among all the names of a large file, the intended one must
    // still be suggested.
    const auto [badCode, badOut, badErr] = run({"--primary", "Short Sword of Ykesha"});
    EXPECT_EQ(badCode, 2);
    EXPECT_NE(badErr.find("Closest names: \"Short Sword of the Ykesha\""), std::string::npos)
        << badErr;
}

} // namespace
} // namespace hiltmark::test
