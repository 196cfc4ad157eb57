#include "cli_fixture.h"
#include "engine/text.h"
#include "test_records.h"
#include "tools/log_compare.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <regex>

namespace hiltmark::test {
namespace {

using hiltmark::formatText;
using nlohmann::json;

// A line of the log at the given second after 10:00:00.
std::string at(int second, const std::string& message) {
    // The second count is split into clock time, so 3725 gives 11:02:05. The date is fixed, so a
    // log has to end before midnight.
    return formatText("[Tue Dec 22 %02d:%02d:%02d 2026] ", 10 + second / 3600, second / 60 % 60,
                      second % 60) +
           message + "\n";
}

class CompareVerbTest : public CliTest {
protected:
    std::string writeLog(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        // Binary mode keeps the line ends as written on any platform. The temporary stream closes
        // at the end of the statement, so the file is complete before its path is used.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A Warrior of level 60 with the Iron Longsword (8/30: 20 rounds a
    // minute) in the primary hand and nothing in the off hand, so it bashes.
    Run compare(const std::string& log, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {
            "compare", log,     "--name", "Bob",       "--level",
            "60",      "--str", "200",    "--primary", "Iron Longsword"};
        args.insert(args.end(), more.begin(), more.end());
        return run(args);
    }

    // One fight of 135 seconds: a round every 3 seconds (46 rounds), each a
    // slash; every fourth round misses, every tenth is parried; the other
    // rounds hit for 10 to 29. Then a short fight of three bashes after a
    // pause of 25 seconds.
    std::string steadyLog() {
        // Opens with speech, which is not a swing and must not count as one.
        std::string text = at(0, "You say, 'Hail, a gnoll'");
        for (int round = 0; round <= 45; ++round) {
            // Rounds 0 to 45 fall on seconds 5 to 140, which makes the 135 seconds.
            const int t = 5 + 3 * round;
            // Tested before the parry, so rounds 19 and 39, which meet both conditions, are
            // misses. That leaves rounds 9 and 29 as the parries.
            if (round % 4 == 3) {
                text += at(t, "You try to slash a gnoll, but miss!");
            } else if (round % 10 == 9) {
                text += at(t, "You try to slash a gnoll, but a gnoll parries!");
            } else {
                text += at(
                    t, formatText("You slash a gnoll for %d points of damage.", 10 + round % 20));
            }
            // A blow against the character in the same second as each round; it must not be
            // counted among the character's swings.
            text += at(t, "A gnoll hits YOU for 3 points of damage.");
        }
        for (int i = 0; i < 3; ++i) {
            // The bashes fall on seconds 165, 171 and 177, the first of them 25 seconds after the
            // last slash.
            text += at(165 + 6 * i, "You bash a gnoll for 5 points of damage.");
        }
        return writeLog("steady.txt", text);
    }
};

// Finds the entry for one skill. The result refers into out, so out must be a named value that
// outlives it. When the skill is missing the result is a null value, and looking up a key in a
// const null throws, which fails the test.
const json& skillOf(const json& out, const std::string& skill) {
    for (const json& s : out["skills"]) {
        if (s["skill"] == skill) {
            return s;
        }
    }
    static const json none;
    return none;
}

// Does the same for one row of a skill's figures, with the same lifetime rule and the same null
// result when the row is missing.
const json& figureOf(const json& skill, const std::string& figure) {
    for (const json& f : skill["figures"]) {
        if (f["figure"] == figure) {
            return f;
        }
    }
    static const json none;
    return none;
}

TEST_F(CompareVerbTest, JsonSetsTheLogBesideTheModel) {
    const Run r = compare(steadyLog(), {"--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const json out = json::parse(r.out);
    // compare passes no --class, so this also pins Warrior as the default.
    EXPECT_EQ(out["class"], "Warrior");
    EXPECT_EQ(out["primary"], "Iron Longsword");
    ASSERT_EQ(out["skills"].size(), 2u); // slash, and the bash of the empty off hand

    // 46 swings: 11 missed (rounds 3, 7, ..., 43), 2 parried (9 and 29).
    const json& slash = skillOf(out, "slash");
    EXPECT_EQ(slash["heading"], "slash, primary hand");
    EXPECT_EQ(slash["swings"], 46);
    EXPECT_EQ(slash["landed"], 46 - 11 - 2);
    EXPECT_EQ(slash["fights"], 1);
    EXPECT_EQ(slash["longFights"], 1);
    EXPECT_EQ(slash["longFightSeconds"], 135);
    // 46 rounds are 45 round times in 135 seconds.
    const json& rounds = figureOf(slash, "rounds per minute");
    // The rate counts the gaps between rounds: 45 / 135 * 60 = 20. Counting all 46 rounds would
    // give about 20.44 and miss the prediction.
    EXPECT_DOUBLE_EQ(rounds["measured"].get<double>(), 20.0);
    EXPECT_DOUBLE_EQ(rounds["predicted"].get<double>(), 20.0);
    EXPECT_EQ(rounds["verdict"], "fits");
    // The measured rate equals the weapon's unhasted rate, so no haste is implied; the tolerance
    // allows for floating-point rounding.
    EXPECT_NEAR(slash["impliedHaste"].get<double>(), 0.0, 1e-12);
    const json& hitRate = figureOf(slash, "hit rate");
    EXPECT_DOUBLE_EQ(hitRate["measured"].get<double>(), 33.0 / 46.0);
    EXPECT_DOUBLE_EQ(hitRate["predicted"].get<double>(), 0.6);
    // The measured rate is about 0.717 against a predicted 0.6. The verdict is still a fit because
    // the interval reaches below 0.6.
    EXPECT_LT(hitRate["interval"]["low"].get<double>(), 0.6);
    EXPECT_EQ(hitRate["verdict"], "fits");
    // The overall rate leaves the bashes out: with them it would be 36 / 49.
    EXPECT_DOUBLE_EQ(out["measuredHitRate"].get<double>(), 33.0 / 46.0);

    // The bashes' fight lasts 12 seconds: too short for any rate of time; and
    // three hits are too few for any verdict.
    const json& bash = skillOf(out, "bash");
    EXPECT_EQ(bash["heading"], "bash, shield bash");
    EXPECT_EQ(bash["landed"], 3);
    EXPECT_EQ(bash["fights"], 1);
    EXPECT_EQ(bash["longFights"], 0);
    EXPECT_TRUE(bash["impliedHaste"].is_null());
    EXPECT_EQ(figureOf(bash, "hit rate")["verdict"], "too small a sample");
    EXPECT_NE(bash["notes"].back().get<std::string>().find("no fight lasted 30 s"),
              std::string::npos);

    // A shorter long-fight time lets the bashes count.
    const json shorter = json::parse(compare(steadyLog(), {"--json", "--long-fight", "12"}).out);
    // The bash fight lasts exactly 12 seconds, from 165 to 177, so this also shows that the limit
    // is inclusive.
    EXPECT_EQ(skillOf(shorter, "bash")["longFights"], 1);
    // A longer pause joins the two fights.
    const json joined = json::parse(compare(steadyLog(), {"--json", "--fight-gap", "30"}).out);
    EXPECT_EQ(skillOf(joined, "slash")["fights"], 1);
    // The slash has one fight with or without the join, so this is the check that proves it: the
    // bash now gets the length of the whole joined fight, from second 5 to second 177.
    EXPECT_EQ(skillOf(joined, "bash")["longFightSeconds"], 172);
}

TEST_F(CompareVerbTest, TextShowsTheTableAndTheNotes) {
    const Run r = compare(steadyLog());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Character: Warrior, level 60, base STR 200, haste -- None --\n"
                         "Primary hand: Iron Longsword\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nslash, primary hand\n"), std::string::npos) << r.out;
    // The patterns leave the column spacing open, so a change of width does not break the test,
    // while the headings and their order are fixed.
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("\n +measured +95 % interval +predicted +ratio  verdict\n")))
        << r.out;
    // The interval may hold any numbers here; measured, predicted, ratio and verdict are pinned.
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("\n  rounds per minute +20\\.00 +[0-9.]+ - [0-9.]+ +20\\.00 +1\\.00  "
                          "fits\n")))
        << r.out;
    // The 13 are the 11 misses and the 2 parries together.
    EXPECT_NE(r.out.find("  33 landed hits of 46 swings (13 missed or avoided). Fights: 1, of "
                         "which 1 lasted at least 30 s.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  Too small a sample: 3 landed hits"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("one-second resolution"), std::string::npos) << r.out;
}

TEST_F(CompareVerbTest, ErrorsNameWhatIsWrong) {
    const std::string steady = steadyLog();
    // One line of speech and one blow against the character, so the log can be read but holds no
    // swing by the character.
    const std::string quiet =
        writeLog("quiet.txt", at(0, "You say, 'Hail'") + at(3, "A gnoll hits YOU for 3 points "
                                                               "of damage."));
    // Each case gives the arguments, the exit code and a piece of text the error must contain. The
    // log that does not exist expects 1, the other cases 2. For the misspelt "Iron Longswrod" the
    // expected text is the correct name, so the message has to offer the weapon that was probably
    // meant.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int code;
        std::string error;
    } cases[] = {
        {"a log without a melee line of the character",
         {"compare", quiet, "--name", "Bob", "--primary", "Iron Longsword"},
         2,
         "hiltmark-cli compare: \"" + quiet + "\" holds no melee line of the character"},
        {"a weapon the file does not hold",
         {"compare", steady, "--name", "Bob", "--primary", "Iron Longswrod"},
         2,
         "Iron Longsword"},
        {"a log that is not there",
         {"compare", dir.file("nolog.txt"), "--name", "Bob", "--primary", "Iron Longsword"},
         1,
         dir.file("nolog.txt")},
        {"no name", {"compare", steady, "--primary", "Iron Longsword"}, 2, "--name is required"},
        {"an empty name",
         {"compare", steady, "--name", "", "--primary", "Iron Longsword"},
         2,
         "--name is empty"},
        {"hands the log cannot show",
         {"compare", steady, "--name", "Bob", "--class", "Monk", "--primary", "Fist"},
         2,
         "hand to hand is not read from a log"},
    };
    for (const auto& c : cases) {
        const Run r = run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << ": " << r.err;
        // A failed run must leave standard output empty, so that no partial report can be taken
        // for a result.
        EXPECT_EQ(r.out, "") << c.what;
    }
}

// The shared real logs: the Shadow Knight's fight and the monk's two
// extracts, counted as the collector counted them.
TEST_F(CompareVerbTest, TheRealLogs) {
    const std::string knight = sharedDataFile("logs/p99_2022-12-19_velious_sk_fight.txt");
    const std::string monk1 =
        sharedDataFile("logs/p99_2025-01-01_derakor_monk_part1_lines330-1120.txt");
    const std::string monk2 =
        sharedDataFile("logs/p99_2025-01-01_derakor_monk_part2_lines3300-3560.txt");
    if (knight.empty() || monk1.empty() || monk2.empty()) {
        GTEST_SKIP() << "the real logs are not beside the project";
    }

    const Run k = run({"compare", knight, "--name", "Nobodyhere", "--class", "Shadow Knight",
                       "--level", "60", "--primary", "Iron Longsword", "--json"});
    ASSERT_EQ(k.code, 0) << k.err;
    const json knightOut = json::parse(k.out);
    const json& slash = skillOf(knightOut, "slash");
    EXPECT_EQ(slash["landed"], 48);
    EXPECT_EQ(slash["swings"], 48 + 35);
    EXPECT_EQ(slash["damage"], 4238);
    EXPECT_EQ(skillOf(knightOut, "bash")["damage"], 4303 - 4238);
    EXPECT_EQ(slash["fights"], 1);
    EXPECT_EQ(slash["longFights"], 1);
    EXPECT_EQ(slash["longFightSeconds"], 116);
    EXPECT_NE(figureOf(slash, "hit rate")["verdict"], "too small a sample");
    EXPECT_EQ(figureOf(slash, "largest hit")["measured"], 202);
    const json& bash = skillOf(knightOut, "bash");
    EXPECT_EQ(bash["landed"], 9);
    EXPECT_EQ(bash["swings"], 9 + 14);
    EXPECT_EQ(figureOf(bash, "hit rate")["verdict"], "too small a sample");

    // The monk's fights are short: 17 and 5 seconds.
    struct Extract {
        const std::string& log;
        int landed, swings, damage, seconds;
    };
    for (const Extract& e : {Extract{monk1, 9, 13, 1131, 17}, Extract{monk2, 8, 9, 1025, 5}}) {
        const Run m = run({"compare", e.log, "--name", "Nobodyhere", "--class", "Monk", "--level",
                           "60", "--primary", "Great Maul", "--json"});
        ASSERT_EQ(m.code, 0) << m.err;
        const json monkOut = json::parse(m.out);
        const json& crush = skillOf(monkOut, "crush");
        EXPECT_EQ(crush["landed"], e.landed) << e.log;
        EXPECT_EQ(crush["swings"], e.swings) << e.log;
        EXPECT_EQ(crush["damage"], e.damage) << e.log;
        EXPECT_EQ(crush["fights"], 1) << e.log;
        EXPECT_EQ(crush["longFights"], 0) << e.log;
        // Nothing to measure: null, and the reason once in the notes.
        for (const char* figure : {"rounds per minute", "swings per round", "damage per minute"}) {
            const json& f = figureOf(crush, figure);
            EXPECT_TRUE(f["measured"].is_null()) << figure;
            EXPECT_TRUE(f["interval"].is_null()) << figure;
            EXPECT_TRUE(f["ratio"].is_null()) << figure;
            EXPECT_TRUE(f["verdict"].is_null()) << figure;
        }
        EXPECT_NE(crush["notes"].back().get<std::string>().find("no fight lasted 30 s"),
                  std::string::npos)
            << e.log;
    }

    // The knight's bashes span 100 of the fight's 116 seconds: 22 round times.
    const json& rate = figureOf(bash, "rounds per minute");
    EXPECT_NEAR(rate["measured"].get<double>(), 13.20, 5e-3);
    EXPECT_NEAR(rate["interval"]["low"].get<double>(), 8.72, 5e-3);
    EXPECT_NEAR(rate["interval"]["high"].get<double>(), 19.99, 5e-3);
    EXPECT_EQ(bash["roundSeconds"], 100);
    EXPECT_EQ(slash["roundSeconds"], 116);
    EXPECT_NEAR(figureOf(slash, "rounds per minute")["measured"].get<double>(), 51.0 * 60 / 116,
                1e-9);
    // The knight's smallest slash is 42, far above this sword's largest hit.
    EXPECT_EQ(figureOf(slash, "smallest hit")["verdictText"], "above the model's largest 37.96");

    // The second extract at a long fight of 5 s: four rounds of 3, 3, 1 and 2
    // swings, the mean 2.25 with Student's t on three degrees of freedom.
    const Run m = run({"compare", monk2, "--name", "Nobodyhere", "--class", "Monk", "--level", "60",
                       "--primary", "Great Maul", "--long-fight", "5", "--json"});
    const json monkOut = json::parse(m.out);
    const json& perRound = figureOf(skillOf(monkOut, "crush"), "swings per round");
    EXPECT_DOUBLE_EQ(perRound["measured"].get<double>(), 2.25);
    EXPECT_DOUBLE_EQ(perRound["interval"]["low"].get<double>(), 1.0);
    EXPECT_NEAR(perRound["interval"]["high"].get<double>(),
                2.25 + 3.1824 * std::sqrt((23.0 - 81.0 / 4.0) / 3.0 / 4.0), 1e-9);
    // The first extract's hits are each seen once.
    const Run first = run({"compare", monk1, "--name", "Nobodyhere", "--class", "Monk", "--level",
                           "60", "--primary", "Great Maul"});
    EXPECT_TRUE(std::regex_search(first.out, std::regex("\n  most frequent hit +— +[0-9.]+ +— +"
                                                        "no hit seen twice\n")))
        << first.out;
}

// The quoted rogue lines: four pierces, one far above the rest. The mean
// hit's interval stays inside the hits.
TEST_F(CompareVerbTest, ASmallSamplesMeanHitStaysInRange) {
    const std::string rogue = sharedDataFile("logs/live_2003-05-25_pojustice_rogue_quoted.txt");
    if (rogue.empty()) {
        GTEST_SKIP() << "the real logs are not beside the project";
    }
    const Run r = run({"compare", rogue, "--name", "Nobodyhere", "--class", "Rogue", "--level",
                       "60", "--primary",
                       "\xC3\x89p\xC3\xA9"
                       "e",
                       "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const json out = json::parse(r.out);
    const json& pierce = skillOf(out, "pierce");
    const json& mean = figureOf(pierce, "mean hit");
    EXPECT_GE(mean["interval"]["low"].get<double>(),
              figureOf(pierce, "smallest hit")["measured"].get<double>());
    EXPECT_LE(mean["interval"]["high"].get<double>(),
              figureOf(pierce, "largest hit")["measured"].get<double>());
    EXPECT_EQ(pierce["meanIntervalMethod"], "bootstrap");
}

// A weapon skill's rate runs over its own rounds, not over bashes before
// and after them: 31 slashes 2 s apart in a fight that bashes from 18 s
// before them to 9 s after.
TEST_F(CompareVerbTest, TheRoundRateSpansTheSkillsOwnRounds) {
    std::string text;
    for (const int t : {0, 6, 12}) {
        text += at(t, "You bash a gnoll for 5 points of damage.");
    }
    for (int i = 0; i <= 30; ++i) {
        text += at(18 + 2 * i, "You slash a gnoll for 20 points of damage.");
    }
    for (const int t : {84, 87}) {
        text += at(t, "You bash a gnoll for 5 points of damage.");
    }
    const json out = json::parse(compare(writeLog("around.txt", text), {"--json"}).out);
    const json& slash = skillOf(out, "slash");
    EXPECT_EQ(slash["longFightSeconds"], 87);
    EXPECT_EQ(slash["roundSeconds"], 60);
    EXPECT_DOUBLE_EQ(figureOf(slash, "rounds per minute")["measured"].get<double>(), 30.0);
    EXPECT_NE(slash["notes"][2].get<std::string>().find("over the slash rounds alone"),
              std::string::npos)
        << slash["notes"];
}

// What the log leaves out, and a clock that goes back, are said in the
// text, the JSON and on the error stream as split says them.
TEST_F(CompareVerbTest, WhatTheLogLeavesOutOrCutsShort) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += at(3 * i, "You try to slash a gnoll, but miss!");
        text += at(3 * i, "You slash a gnoll for 99999999999 points of damage.");
    }
    const std::string huge = writeLog("huge.txt", text);
    const Run r = compare(huge);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string sentence =
        "40 hit lines claimed a damage beyond 4294967295 and were left out.";
    EXPECT_EQ(r.err, "hiltmark-cli compare: " + sentence + "\n");
    EXPECT_NE(r.out.find("\n" + sentence + "\n"), std::string::npos) << r.out;
    const Run j = compare(huge, {"--json"});
    const json out = json::parse(j.out);
    EXPECT_EQ(out["leftOut"], 40);
    EXPECT_EQ(out["logNotes"][0], sentence);
    EXPECT_EQ(j.err, r.err);

    // Only left-out hits: refused, and the refusal says why.
    std::string onlyHuge;
    for (int i = 0; i < 3; ++i) {
        onlyHuge += at(i, "You slash a gnoll for 99999999999 points of damage.");
    }
    const Run refused = compare(writeLog("onlyhuge.txt", onlyHuge));
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("holds no melee line of the character"), std::string::npos);
    EXPECT_NE(refused.err.find("3 hit lines claimed a damage beyond 4294967295"), std::string::npos)
        << refused.err;

    // Every line stamped a second before the last: each one a fight.
    std::string backwards;
    for (int i = 0; i < 40; ++i) {
        backwards += at(200 - i, "You slash a gnoll for 20 points of damage.");
    }
    const json back = json::parse(compare(writeLog("back.txt", backwards), {"--json"}).out);
    EXPECT_EQ(back["clockSteppedBack"], 39);
    EXPECT_EQ(back["logNotes"][0],
              "The log's clock went back 39 times: a melee line stamped earlier than the one "
              "before it ends a fight, so the fights are cut at each step back and the longest "
              "lasts 0 s, too short for the rates of time (30 s).");
    EXPECT_TRUE(figureOf(skillOf(back, "slash"), "rounds per minute")["measured"].is_null());
}

// Two swords, the Iron Longsword in the primary hand and the Runed
// Broadsword in the off hand: a log of 300 hits spread as the first's model
// spread and 200 as the second's, which the comparison has to tell apart.
TEST_F(CompareVerbTest, BothHandsOfOneSkillAreToldApart) {
    const std::vector<SkillPrediction> model =
        predictSkills(HandChoice::holding(weapons[0]), HandChoice::holding(weapons[1]),
                      characterOf(ClassBit::Warrior, 60, 200), CalcSettings{});
    ASSERT_EQ(model.size(), 1u);
    ASSERT_EQ(model[0].hands.size(), 2u);
    // Hits at evenly spaced quantiles of a triangle from the smallest through
    // the most frequent to the largest hit.
    auto spread = [](const HandPrediction& hand, int count) {
        const double a = hand.smallest - 0.5;
        const double b = hand.largest + 0.5;
        const double c = hand.mostFrequent;
        std::vector<int> hits;
        for (int k = 0; k < count; ++k) {
            const double u = (k + 0.5) / count;
            const double x = u < (c - a) / (b - a) ? a + std::sqrt(u * (b - a) * (c - a))
                                                   : b - std::sqrt((1.0 - u) * (b - a) * (b - c));
            hits.push_back(static_cast<int>(std::round(x)));
        }
        return hits;
    };
    const std::vector<int> first = spread(model[0].hands[0], 300);
    const std::vector<int> second = spread(model[0].hands[1], 200);
    // A round every 3 s holds the primary's hit, two of three an off hand's,
    // mixed so that neither hand's hits stand in order.
    std::string text;
    for (int i = 0; i < 300; ++i) {
        const std::string line = "You slash a gnoll for %d points of damage.";
        text += at(3 * i, formatText(line.c_str(), first[(i * 7) % 300]));
        if (i % 3 != 2) {
            text += at(3 * i, formatText(line.c_str(), second[(i / 3 * 2 + i % 3) * 13 % 200]));
        }
    }
    const Run r = compare(writeLog("both.txt", text), {"--off", "Runed Broadsword", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const json out = json::parse(r.out);
    ASSERT_EQ(out["skills"].size(), 1u);
    const json& slash = out["skills"][0];
    EXPECT_EQ(slash["heading"], "slash, both hands");
    EXPECT_EQ(slash["landed"], 500);
    EXPECT_NEAR(figureOf(slash, "rounds per minute")["predicted"].get<double>(),
                model[0].roundsPerMinute, 1e-9);
    const json& separation = slash["handSeparation"];
    ASSERT_FALSE(separation.is_null());
    ASSERT_TRUE(separation["separated"].get<bool>()) << separation;
    auto holds = [](const json& f, double value) {
        return f["interval"]["low"].get<double>() <= value &&
               value <= f["interval"]["high"].get<double>();
    };
    auto meanOf = [](const std::vector<int>& hits) {
        double sum = 0.0;
        for (const int h : hits) {
            sum += h;
        }
        return sum / static_cast<double>(hits.size());
    };
    const json& primaryLanded = figureOf(slash, "primary hand: landed hits");
    const json& offLanded = figureOf(slash, "off hand: landed hits");
    EXPECT_TRUE(holds(primaryLanded, 300.0)) << primaryLanded;
    EXPECT_TRUE(holds(offLanded, 200.0)) << offLanded;
    EXPECT_TRUE(holds(figureOf(slash, "primary hand: mean hit"), meanOf(first)))
        << figureOf(slash, "primary hand: mean hit");
    EXPECT_TRUE(holds(figureOf(slash, "off hand: mean hit"), meanOf(second)))
        << figureOf(slash, "off hand: mean hit");
    const double primaryShare =
        meanOf(first) * 300.0 / (meanOf(first) * 300.0 + meanOf(second) * 200.0);
    const double dpm = figureOf(slash, "damage per minute")["measured"].get<double>();
    EXPECT_TRUE(holds(figureOf(slash, "primary hand: damage per minute"), dpm * primaryShare));
    EXPECT_TRUE(holds(figureOf(slash, "off hand: damage per minute"), dpm * (1.0 - primaryShare)));
    EXPECT_EQ(separation["onlyPrimary"].get<int>() + separation["onlyOffHand"].get<int>() +
                  separation["either"].get<int>() + separation["beyond"].get<int>(),
              500);
}

} // namespace
} // namespace hiltmark::test
