/*
 * Turns finder results into the text shown in the list and written to a saved file.
 */
#include "tools/finder_lines.h"

#include "engine/text.h"

namespace hiltmark {

namespace {

std::string number(std::int64_t value) {
    // The cast makes the argument match %lld where std::int64_t is another type.
    return formatText("%lld", static_cast<long long>(value));
}

} // namespace

std::string finderLine(const FinderResult& result, FinderSearch search) {
    const std::string& name = result.weapon->name;
    if (search != FinderSearch::BothHands) {
        return name + " - " + number(result.rating);
    }
    // Tested before partnerLow, which is 0 for two-handers as well.
    if (isTwoHanded(result.weapon->type)) {
        return name + ": " + number(result.rating);
    }
    if (result.partnerLow == 0) {
        return name + "/any other one hander: " + number(result.rating);
    }
    // The rating already includes the weakest partner, so that share is swapped for the best: 121
    // with partners of 40 and 54 gives 121 + 54 - 40 = 135.
    return name + "/" + result.partnerName + " or better: " + number(result.rating) + "-" +
           number(result.rating + result.partnerHigh - result.partnerLow);
}

std::string finderCountLabel(std::size_t count) {
    return formatText("Results (%zu found):", count);
}

std::string finderFileText(std::span<const std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace hiltmark
