#include "cli/name_match.h"

#include <gtest/gtest.h>

namespace hiltmark::cli {
namespace {

TEST(NameMatchTest, ClosestNamesAreThoseThatHoldItOrAreFewEditsAwayNearestFirst) {
    const std::vector<std::string> names = {"Fine Steel Long Sword",
                                            "Short Sword",
                                            "Long Sword",
                                            "Longbow",
                                            "Dagger",
                                            "Short Sword",
                                            "Great Axe",
                                            "Jagged Blade of Mourning",
                                            "Jade Blade"};
    struct Case {
        const char* name;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Letter case ignored; a name that holds it comes in however far it is.
        {"long sword", {"Long Sword", "Fine Steel Long Sword"}},
        // One it holds comes in too, after nearer ones.
        {"Great Axe of Doom", {"Great Axe"}},
        {"Short Sword of Dagger", {"Short Sword", "Dagger"}},
        {"Grate Axe", {"Great Axe"}},
        // A typo: within the edits allowed; each name once.
        {"Shrot Sword", {"Short Sword"}},
        {"Dager", {"Dagger"}},
        {"Zweihander", {}},
        // By words: each typed word begins a word of the name, or nearly, in
        // any order; the nearer by words come first.
        {"Jaged Blade", {"Jagged Blade of Mourning", "Jade Blade"}},
        {"blade jagged", {"Jagged Blade of Mourning"}},
        {"Fine Long", {"Fine Steel Long Sword"}},
        {"Steal Lung Sword", {"Fine Steel Long Sword"}},
        // Every word must find one, and a short word may not be misspelt.
        {"Jagged Axe", {}},
        {"Fine Lx", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(closestNames(c.name, names), c.expected) << c.name;
    }
    EXPECT_EQ(closestNames("o", names, 2).size(), 2u);
    EXPECT_EQ(editDistance("kitten", "SITTING"), 3u);
    EXPECT_EQ(editDistance("", "abc"), 3u);
}

} // namespace
} // namespace hiltmark::cli
