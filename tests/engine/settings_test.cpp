/*
 * Pins the starting values of CalcSettings and the rules for moving percentages between stored
 * fractions and field text. Reading divides by 100 and showing multiplies by 100, so a field that
 * says 36 is stored as 0.36. Haste fields can take an extra step: with hasteAsDelayReduction set,
 * a haste h is shown as h / (1 + h), and a typed reduction r is stored as r / (1 - r).
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace hiltmark {
namespace {

TEST(CalcSettings, Defaults) {
    const CalcSettings s;
    EXPECT_EQ(s.procChanceOneHand, 0.03);
    EXPECT_EQ(s.procChanceTwoHand, 0.05);
    EXPECT_EQ(s.resistChance, 0.5);
    // The three weights add up to 1.
    EXPECT_EQ(s.weightMin, 0.45);
    EXPECT_EQ(s.weightMagic, 0.45);
    EXPECT_EQ(s.weightMax, 0.1);
    EXPECT_EQ(s.hitChance, 0.6);
    EXPECT_FALSE(s.suppressBackstab);
    EXPECT_FALSE(s.suppressBash);
    EXPECT_EQ(s.backstabReadiness, 1.0);
    EXPECT_TRUE(s.restrictToActive);
    EXPECT_TRUE(s.restrictToUnsuppressed);
    EXPECT_TRUE(s.restrictToClass);
    EXPECT_FALSE(s.hasteAsDelayReduction);
}

TEST(PercentField, ReadsTheLeadingDecimalNumber) {
    // Parsing stops at the first character that cannot continue the number, so 7abc gives 0.07 and
    // 3,5 gives 0.03. Text without a leading number gives 0, and so does 1e999, which is too large
    // for a double.
    const std::pair<std::string_view, double> rows[] = {
        {"36", 0.36},  {"26.5", 0.265}, {"  12.5 %", 0.125}, {"7abc", 0.07}, {"-5", -0.05},
        {"+5", 0.05},  {".5", 0.005},   {"5.", 0.05},        {"1e2", 1.0},   {"1e", 0.01},
        {"1e+", 0.01}, {"", 0.0},       {"abc", 0.0},        {"-", 0.0},     {".", 0.0},
        {"inf", 0.0},  {"nan", 0.0},    {"0x10", 0.0},       {"1e999", 0.0}, {"3,5", 0.03},
    };
    for (const auto& [text, value] : rows) {
        EXPECT_DOUBLE_EQ(readPercentField(text), value) << '"' << text << '"';
    }
}

TEST(PercentField, ShowsValueTimesHundredWithTheDecimals) {
    EXPECT_EQ(showPercentField(0.36, 1), "36.0");
    EXPECT_EQ(showPercentField(0.6, 0), "60");
    EXPECT_EQ(showPercentField(0.035, 0), "4");
    EXPECT_EQ(showPercentField(0.03, 2), "3.00");
    EXPECT_EQ(showPercentField(-0.5, 1), "-50.0");
    // A negative count of decimals acts like zero decimals.
    EXPECT_EQ(showPercentField(0.6, -3), "60");
}

TEST(PercentField, HasteShownAndEnteredAsDelayReduction) {
    EXPECT_EQ(showPercentField(hasteToDelayReduction(0.36), 1), "26.5");
    const double stored = delayReductionToHaste(readPercentField("26.5"));
    EXPECT_NEAR(stored, 0.360544, 5e-7);
    // Typing back the rounded 26.5 does not restore 0.36: 0.265 / 0.735 is about 0.360544, which
    // shows as 36.1.
    EXPECT_EQ(showPercentField(stored, 1), "36.1");
    EXPECT_NEAR(hasteToDelayReduction(delayReductionToHaste(0.4)), 0.4, 1e-15);
}

TEST(PercentField, ConversionsWithoutFiniteCounterpartGiveZero) {
    // Here 1 + h is 0, so the quotient has no finite value.
    EXPECT_EQ(hasteToDelayReduction(-1.0), 0.0);
    EXPECT_EQ(delayReductionToHaste(1.0), 0.0);
    EXPECT_EQ(hasteToDelayReduction(0.0), 0.0);
    EXPECT_EQ(delayReductionToHaste(0.0), 0.0);
    EXPECT_EQ(delayReductionToHaste(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(HasteField, FollowsTheDelayReductionSetting) {
    CalcSettings asHaste;
    CalcSettings asReduction;
    asReduction.hasteAsDelayReduction = true;
    EXPECT_EQ(showHasteField(0.36, asHaste), "36.0");
    EXPECT_EQ(showHasteField(0.36, asReduction), "26.5");
    EXPECT_EQ(readHasteField("36", asHaste), 0.36);
    EXPECT_NEAR(readHasteField("26.5", asReduction).value(), 0.360544, 5e-7);
    EXPECT_EQ(readHasteField("99.5", asReduction).has_value(), true);
    // No haste removes the whole delay or more.
    EXPECT_FALSE(readHasteField("100", asReduction).has_value());
    // The formula would turn 1.5 into a haste of -3, so the result is empty, which callers can
    // tell apart from a haste of 0.
    EXPECT_FALSE(readHasteField("150", asReduction).has_value());
    EXPECT_EQ(readHasteField("150", asHaste), 1.5);
}

} // namespace
} // namespace hiltmark
