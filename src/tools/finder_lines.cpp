/*
 * Words the finder's results for the list, the tooltip and the saved file. finderLine and
 * finderLineReadOut tell the cases apart in the same order, so a change to one usually needs its
 * twin in the other.
 */
#include "tools/finder_lines.h"

#include "engine/text.h"

namespace hiltmark {

namespace {

std::string number(std::int64_t value) {
    // The cast makes the argument fit %lld where std::int64_t is a different type, such as long.
    return formatText("%lld", static_cast<long long>(value));
}

} // namespace

std::string finderLine(const FinderResult& result, FinderSearch search) {
    const std::string& name = result.weapon->name;
    if (search != FinderSearch::BothHands) {
        return name + " - " + number(result.rating);
    }
    // This has to come before the partnerLow test: a two-hander has no partner, so its partnerLow
    // is 0 too and it would read as open to any one-hander.
    if (isTwoHanded(result.weapon->type)) {
        return name + ": " + number(result.rating);
    }
    if (result.partnerLow == 0) {
        return name + "/any other one hander: " + number(result.rating);
    }
    // The rating already includes the weakest partner, so the upper end swaps partnerLow for
    // partnerHigh: 121 with partners of 40 and 54 gives 121 + 54 - 40 = 135.
    return name + "/" + result.partnerName + " or better: " + number(result.rating) + "-" +
           number(result.rating + result.partnerHigh - result.partnerLow);
}

std::string finderLineReadOut(const FinderResult& result, FinderSearch search) {
    const std::string& name = result.weapon->name;
    if (search != FinderSearch::BothHands) {
        return name + ": " + number(result.rating) + " DPM in the " +
               (search == FinderSearch::PrimaryHand ? "primary" : "off") + " hand.";
    }
    if (isTwoHanded(result.weapon->type)) {
        return name + ", a two-handed weapon: " + number(result.rating) + " DPM alone.";
    }
    if (result.partnerLow == 0) {
        return name + " in the primary hand reaches the DPM asked for by itself (" +
               number(result.rating) +
               " DPM); any other one-handed weapon in the off hand adds to it.";
    }
    return name + " in the primary hand with " + result.partnerName +
           " in the off hand, the weakest partner that reaches the DPM asked for: " +
           number(result.rating) + " DPM together; with the best partner, " +
           number(result.rating + result.partnerHigh - result.partnerLow) + " DPM.";
}

std::string finderCountLabel(std::size_t count) {
    return formatText("Results (%zu found):", count);
}

// The last line gets its break as well; no lines give an empty text.
std::string finderFileText(std::span<const std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace hiltmark
