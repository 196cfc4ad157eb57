#include "engine/settings.h"

#include "engine/text.h"

#include <algorithm>
#include <cmath>

namespace hiltmark {

double readPercentField(std::string_view text) {
    // A number too large for a double reads as 0.
    return leadingReal(text) * 0.01;
}

std::string showPercentField(double value, int decimals) {
    const std::string format = formatText("%%.%df", std::clamp(decimals, 0, 99));
    return formatText(format.c_str(), value * 100);
}

// A haste of -1 (all speed gone) and a delay reduction of 1 (no delay left)
// have no finite counterpart; both give 0 rather than an infinity that would
// end up stored in a record.
double hasteToDelayReduction(double haste) {
    const double reduction = 1 - 1 / (1 + haste);
    return std::isfinite(reduction) ? reduction : 0.0;
}

double delayReductionToHaste(double reduction) {
    const double haste = 1 / (1 - reduction) - 1;
    return std::isfinite(haste) ? haste : 0.0;
}

std::string showHasteField(double haste, const CalcSettings& settings) {
    return showPercentField(settings.hasteAsDelayReduction ? hasteToDelayReduction(haste) : haste,
                            1);
}

std::optional<double> readHasteField(std::string_view text, const CalcSettings& settings) {
    const double entered = readPercentField(text);
    if (!settings.hasteAsDelayReduction) {
        return entered;
    }
    if (entered >= 1.0) {
        return std::nullopt;
    }
    return delayReductionToHaste(entered);
}

} // namespace hiltmark
