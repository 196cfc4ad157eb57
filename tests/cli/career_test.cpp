/*
 * Tests the career verb by running the command line in-process on the fixture's weapons. The
 * printed CSV is compared with a series computed directly through careerSeries, and the other
 * tests cover refused arguments and an output stream that fails.
 */
#include "cli_fixture.h"

#include "engine/text.h"

namespace hiltmark::test {
namespace {

using CareerTest = CliTest;

TEST_F(CareerTest, PrintsTheSixtyTotalsOfTheChoicesAsCsv) {
    const Run r = run({"career", "--class", "Rogue", "--str", "150", "--haste", "30", "--primary",
                       "Runed Broadsword", "--off", "Iron Longsword"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Mirrors the arguments above: --haste 30 becomes the fraction 0.3.
    CharacterProfile p;
    p.classBit = ClassBit::Rogue;
    p.level = 50;
    p.str = 150;
    p.haste = 0.3;
    const auto series =
        careerSeries(HandChoice::holding(weapon("Runed Broadsword")),
                     HandChoice::holding(weapon("Iron Longsword")), p, CalcSettings{});
    std::string expected = "level,dpm\n";
    for (int level = 1; level <= careerLevels; ++level) {
        // The series is indexed from 0, so level 1 is series[0] and level 60 is series[59].
        expected += formatText("%d,%d\n", level, series[level - 1]);
    }
    EXPECT_EQ(r.out, expected);
    // The weapon's proc starts at level 30, so the series is not one line.
    EXPECT_LT(series[0], series[59]);
}

TEST_F(CareerTest, RefusesWhatRateRefuses) {
    // Great Maul is two-handed and so takes up the off hand, although Left Dirk itself is an
    // off-hand weapon.
    const Run r = run({"career", "--primary", "Great Maul", "--off", "Left Dirk"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("hiltmark-cli career: --off \"Left Dirk\": the off hand is not free"),
              std::string::npos)
        << r.err;
}

TEST_F(CareerTest, RefusesALevelItWouldNotUse) {
    const Run r = run({"career", "--level", "30", "--primary", "Iron Longsword"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("hiltmark-cli career: --level is not used"), std::string::npos) << r.err;
    EXPECT_EQ(run({"career", "--help"}).out.find("--level"), std::string::npos);
}

TEST_F(CareerTest, OutputThatCannotBeWrittenIsAFailure) {
    std::ostream unwritable(nullptr); // every write fails, as on a full disk
    std::ostringstream err;
    // Calls runCli directly because run always supplies working string streams. A failed write
    // gives 1, while the refused arguments above give 2.
    EXPECT_EQ(cli::runCli({"career", "--data-dir", dir.path().string()}, unwritable, err), 1);
    EXPECT_EQ(err.str(), "hiltmark-cli career: cannot write the output.\n");
}

} // namespace
} // namespace hiltmark::test
