/*
 * Pins the exact wording of finder results as list lines, as spoken sentences and as saved text.
 * Each test fills FinderResult fields by hand instead of running a search, so the totals can be
 * followed from the numbers alone. The format depends on the search, on whether the weapon is
 * two-handed and on whether a partner is set.
 */
#include "tools/finder_fixture.h"
#include "tools/finder_lines.h"

#include <gtest/gtest.h>

namespace hiltmark {
namespace {

using test::weapon;

TEST(FinderLines, FourFormats) {
    const Weapon sword = weapon("Sword of Dawn", WeaponType::OneHandSlash, 15, 30);
    const Weapon maul = weapon("Maul", WeaponType::TwoHandBlunt, 40, 45);

    // A result refers to the weapon it is built from, so the weapons are named locals that outlive
    // it.
    FinderResult single(sword);
    single.rating = 57;
    EXPECT_EQ(finderLine(single, FinderSearch::PrimaryHand), "Sword of Dawn - 57");
    EXPECT_EQ(finderLine(single, FinderSearch::OffHand), "Sword of Dawn - 57");

    FinderResult twoHander(maul);
    twoHander.rating = 140;
    EXPECT_EQ(finderLine(twoHander, FinderSearch::BothHands), "Maul: 140");

    FinderResult alone(sword);
    alone.rating = 130;
    EXPECT_EQ(finderLine(alone, FinderSearch::BothHands),
              "Sword of Dawn/any other one hander: 130");

    // 100 in the primary hand, partners 21 to 35 for a threshold of 120.
    FinderResult pair(sword);
    // The rating of a pair is its total with the weakest partner. The upper figure swaps that
    // partner for the best one: 121 - 21 + 35 = 135.
    pair.rating = 121;
    pair.partnerLow = 21;
    pair.partnerHigh = 35;
    pair.partnerName = "Rusty Dagger";
    EXPECT_EQ(finderLine(pair, FinderSearch::BothHands),
              "Sword of Dawn/Rusty Dagger or better: 121-135");

    // Past 16 bits nothing wraps.
    pair.rating = 70000 + 40000;
    // Again 110000 - 40000 + 65000 = 135000; each of these totals is beyond what 16 bits can hold.
    pair.partnerLow = 40000;
    pair.partnerHigh = 65000;
    EXPECT_EQ(finderLine(pair, FinderSearch::BothHands),
              "Sword of Dawn/Rusty Dagger or better: 110000-135000");
}

TEST(FinderLines, EachFormatIsReadOutInWords) {
    const Weapon sword = weapon("Sword of Dawn", WeaponType::OneHandSlash, 15, 30);
    const Weapon maul = weapon("Maul", WeaponType::TwoHandBlunt, 40, 45);
    FinderResult single(sword);
    single.rating = 57;
    EXPECT_EQ(finderLineReadOut(single, FinderSearch::PrimaryHand),
              "Sword of Dawn: 57 DPM in the primary hand.");
    EXPECT_EQ(finderLineReadOut(single, FinderSearch::OffHand),
              "Sword of Dawn: 57 DPM in the off hand.");
    FinderResult twoHander(maul);
    twoHander.rating = 140;
    EXPECT_EQ(finderLineReadOut(twoHander, FinderSearch::BothHands),
              "Maul, a two-handed weapon: 140 DPM alone.");
    FinderResult alone(sword);
    alone.rating = 130;
    EXPECT_EQ(finderLineReadOut(alone, FinderSearch::BothHands),
              "Sword of Dawn in the primary hand reaches the DPM asked for by itself (130 DPM); "
              "any other one-handed weapon in the off hand adds to it.");
    FinderResult pair(sword);
    // The total with the best partner is 748 - 21 + 115 = 842.
    pair.rating = 748;
    pair.partnerLow = 21;
    pair.partnerHigh = 115;
    pair.partnerName = "Silverish Scimitar";
    EXPECT_EQ(finderLineReadOut(pair, FinderSearch::BothHands),
              "Sword of Dawn in the primary hand with Silverish Scimitar in the off hand, the "
              "weakest partner that reaches the DPM asked for: 748 DPM together; with the best "
              "partner, 842 DPM.");
}

TEST(FinderLines, CountLabelAndFileText) {
    EXPECT_EQ(finderCountLabel(0), "Results (0 found):");
    EXPECT_EQ(finderCountLabel(1467), "Results (1467 found):");
    const std::vector<std::string> lines{"A - 1", "B/C or better: 3-4"};
    // Every line ends in CR LF, the last one too, so an empty list gives an empty text and not a
    // blank line.
    EXPECT_EQ(finderFileText(lines), "A - 1\r\nB/C or better: 3-4\r\n");
    EXPECT_EQ(finderFileText({}), "");
}

} // namespace
} // namespace hiltmark
