/*
 * Checks the text made from a list of import reports: how many are shown, how the rest are
 * counted, and that an empty list gives an empty text.
 */
#include "import/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hiltmark {
namespace {

// Counts the lines of the text that begin with the prefix.
std::size_t linesStartingWith(const std::string& text, const std::string& prefix) {
    std::size_t n = 0;
    // The search includes the line break before the prefix, so a match at the very start of the
    // text is not counted. Stepping one past each match keeps the loop from finding it again.
    for (std::size_t at = 0; (at = text.find("\n" + prefix, at)) != std::string::npos; ++at) {
        ++n;
    }
    return n;
}

TEST(ImportReportsText, ShowsAsManyReportsAsAskedAndCountsTheRest) {
    const struct {
        std::size_t reports;
        std::size_t shown;
        const char* more; // the last line, or nothing
    } cases[] = {
        {1, 3, nullptr},
        {3, 3, nullptr},
        {4, 3, "... and 1 more."},
        {10, 3, "... and 7 more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reports);
        std::vector<ImportReport> reports;
        for (std::size_t i = 0; i < c.reports; ++i) {
            reports.push_back({ServerTable::Items, i + 2, "holds 2 fields", i % 2 == 0});
        }
        const std::string text = importReportsText(reports, c.shown);
        EXPECT_EQ(linesStartingWith(text, "Item table, line "), std::min(c.reports, c.shown));
        // Equal first and last positions mean at most one such line; without any, both are npos.
        EXPECT_EQ(text.find("\n... and"), text.rfind("\n... and"));
        if (c.more) {
            EXPECT_TRUE(text.ends_with(std::string("\n") + c.more)) << text;
        } else {
            EXPECT_EQ(text.find("more."), std::string::npos) << text;
        }
    }
    EXPECT_EQ(importReportsText({}, 3), "");
}

} // namespace
} // namespace hiltmark
