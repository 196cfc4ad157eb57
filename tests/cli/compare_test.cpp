#include "cli_fixture.h"
#include "engine/text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>

namespace hiltmark::test {
namespace {

using hiltmark::formatText;
using nlohmann::json;

// A line of the log at the given second after 10:00:00.
std::string at(int second, const std::string& message) {
    return formatText("[Tue Dec 22 %02d:%02d:%02d 2026] ", 10 + second / 3600, second / 60 % 60,
                      second % 60) +
           message + "\n";
}

class CompareVerbTest : public CliTest {
protected:
    std::string writeLog(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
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
        std::string text = at(0, "You say, 'Hail, a gnoll'");
        for (int round = 0; round <= 45; ++round) {
            const int t = 5 + 3 * round;
            if (round % 4 == 3) {
                text += at(t, "You try to slash a gnoll, but miss!");
            } else if (round % 10 == 9) {
                text += at(t, "You try to slash a gnoll, but a gnoll parries!");
            } else {
                text += at(
                    t, formatText("You slash a gnoll for %d points of damage.", 10 + round % 20));
            }
            text += at(t, "A gnoll hits YOU for 3 points of damage.");
        }
        for (int i = 0; i < 3; ++i) {
            text += at(165 + 6 * i, "You bash a gnoll for 5 points of damage.");
        }
        return writeLog("steady.txt", text);
    }
};

const json& skillOf(const json& out, const std::string& skill) {
    for (const json& s : out["skills"]) {
        if (s["skill"] == skill) {
            return s;
        }
    }
    static const json none;
    return none;
}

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
    EXPECT_DOUBLE_EQ(rounds["measured"].get<double>(), 20.0);
    EXPECT_DOUBLE_EQ(rounds["predicted"].get<double>(), 20.0);
    EXPECT_EQ(rounds["verdict"], "fits");
    EXPECT_NEAR(slash["impliedHaste"].get<double>(), 0.0, 1e-12);
    const json& hitRate = figureOf(slash, "hit rate");
    EXPECT_DOUBLE_EQ(hitRate["measured"].get<double>(), 33.0 / 46.0);
    EXPECT_DOUBLE_EQ(hitRate["predicted"].get<double>(), 0.6);
    EXPECT_LT(hitRate["interval"]["low"].get<double>(), 0.6);
    EXPECT_EQ(hitRate["verdict"], "fits");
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
    EXPECT_EQ(skillOf(shorter, "bash")["longFights"], 1);
    // A longer pause joins the two fights.
    const json joined = json::parse(compare(steadyLog(), {"--json", "--fight-gap", "30"}).out);
    EXPECT_EQ(skillOf(joined, "slash")["fights"], 1);
    EXPECT_EQ(skillOf(joined, "bash")["longFightSeconds"], 172);
}

TEST_F(CompareVerbTest, TextShowsTheTableAndTheNotes) {
    const ScopedColumns wide("1000");
    const Run r = compare(steadyLog());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Character: Warrior, level 60, base STR 200, haste -- None --\n"
                         "Primary hand: Iron Longsword\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nslash, primary hand\n"), std::string::npos) << r.out;
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("\n +measured +95 % interval +predicted +ratio  verdict\n")))
        << r.out;
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("\n  rounds per minute +20\\.00 +[0-9.]+ - [0-9.]+ +20\\.00 +1\\.00  "
                          "fits\n")))
        << r.out;
    EXPECT_NE(r.out.find("  33 landed hits of 46 swings (13 missed or avoided). Fights: 1, of "
                         "which 1 lasted at least 30 s.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  Too small a sample: 3 landed hits"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("one-second resolution"), std::string::npos) << r.out;
}

TEST_F(CompareVerbTest, TheTextWrapsToTheWidth) {
    const ScopedColumns columns("72");
    const Run r = compare(steadyLog());
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream in(r.out);
    std::string joined;
    for (std::string line; std::getline(in, line);) {
        EXPECT_LE(line.size(), 72u) << line;
        joined += (line.starts_with("    ") ? line.substr(3) : "\n" + line);
    }
    // A note goes on four blanks in, the table's rows keep their figures.
    EXPECT_NE(joined.find("\n  33 landed hits of 46 swings (13 missed or avoided). Fights: 1, of "
                          "which 1 lasted at least 30 s."),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n  rounds per minute +20\\.00 +[0-9.]+")))
        << r.out;
}

TEST_F(CompareVerbTest, ErrorsNameWhatIsWrong) {
    const std::string steady = steadyLog();
    const std::string quiet =
        writeLog("quiet.txt", at(0, "You say, 'Hail'") + at(3, "A gnoll hits YOU for 3 points "
                                                               "of damage."));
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
        EXPECT_EQ(figureOf(crush, "rounds per minute")["verdict"], "too small a sample");
        EXPECT_NE(crush["notes"].back().get<std::string>().find("no fight lasted 30 s"),
                  std::string::npos)
            << e.log;
    }
}

} // namespace
} // namespace hiltmark::test
