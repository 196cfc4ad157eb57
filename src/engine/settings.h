#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hiltmark {

// All probabilities and weights are fractions: 0.6 is 60 %.
struct CalcSettings {
    double procChanceOneHand = 0.03;
    double procChanceTwoHand = 0.05;
    double resistChance = 0.5;
    double weightMin = 0.45;
    double weightMagic = 0.45;
    double weightMax = 0.1;
    double hitChance = 0.6;
    bool suppressBackstab = false;
    bool suppressBash = false;
    double backstabReadiness = 1.0;
    bool restrictToActive = true;
    bool restrictToUnsuppressed = true;
    bool restrictToClass = true;
    bool hasteAsDelayReduction = false;

    bool operator==(const CalcSettings&) const = default;
};

// A percentage field's text read as a decimal number (its leading numeric
// part; 0 when there is none, and for hexadecimal, "inf", "nan" and numbers
// beyond the range of a double) times 0.01.
double readPercentField(std::string_view text);

// value x 100 printed with the given number of decimals ("%.1f" for 1).
std::string showPercentField(double value, int decimals);

// 1 - 1 / (1 + haste): the share of the delay that a haste removes; 0 for a
// haste of -1, which has no finite reduction.
double hasteToDelayReduction(double haste);

// 1 / (1 - reduction) - 1: the haste that removes that share of the delay; 0
// for a reduction of 1, which no finite haste gives.
double delayReductionToHaste(double reduction);

// A haste as the editors' percentage fields show it: the haste x 100 with one
// decimal, or its delay reduction when the settings show hastes that way.
std::string showHasteField(double haste, const CalcSettings& settings);

// The haste a percentage field's text stands for, read the same way. Empty
// when a delay reduction of 100 % or more was entered: no haste gives it.
std::optional<double> readHasteField(std::string_view text, const CalcSettings& settings);

} // namespace hiltmark
