/*
 * Checks the finder's filter, its number-field reader and its two sorters on small hand-made
 * weapons. The filter tests build a weapon, settings and criteria, hand them to a FinderFilter
 * together with a threshold and a hand, and look at whether accept returns a result and which
 * rating it carries. One test goes through runFinder instead and holds its ratings against
 * evaluateHands, so that the finder and the two-hand evaluation agree on how the other hand's
 * weapon counts. The sorter tests run on results that point into a WeaponList, which has to
 * outlive them.
 */
#include "engine/evaluation.h"
#include "tools/finder_fixture.h"
#include "tools/finder_search.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace hiltmark {
namespace {

using test::warrior;
using test::weapon;

// One row of the filter table: change bends an otherwise acceptable weapon, its settings or its
// criteria, and accepted is the verdict expected for the given hand. The text in what names the
// row when an expectation fails.
struct FilterCase {
    const char* what;
    std::function<void(Weapon&, CalcSettings&, FinderCriteria&)> change;
    RatedHand hand;
    bool accepted;
};

// Most rejecting rows have an accepting twin that differs in one setting or by one unit. A
// rejection is thereby pinned to the one test it is meant for, and not to something else about the
// weapon.
TEST(FinderFilter, EachTestRejectsOnItsOwn) {
    const FilterCase cases[] = {
        {"plain weapon", [](Weapon&, CalcSettings&, FinderCriteria&) {}, RatedHand::Primary, true},
        {"inactive", [](Weapon& w, CalcSettings&, FinderCriteria&) { w.noLongerDropped = true; },
         RatedHand::Primary, false},
        {"inactive, not restricted",
         [](Weapon& w, CalcSettings& s, FinderCriteria&) {
             w.noLongerDropped = true;
             s.restrictToActive = false;
         },
         RatedHand::Primary, true},
        {"suppressed", [](Weapon& w, CalcSettings&, FinderCriteria&) { w.suppress = true; },
         RatedHand::Off, false},
        {"suppressed, not restricted",
         [](Weapon& w, CalcSettings& s, FinderCriteria&) {
             w.suppress = true;
             s.restrictToUnsuppressed = false;
         },
         RatedHand::Off, true},
        {"other class",
         [](Weapon& w, CalcSettings&, FinderCriteria&) { w.usableBy = ClassBit::Cleric; },
         RatedHand::Primary, false},
        {"other class, not restricted",
         [](Weapon& w, CalcSettings& s, FinderCriteria&) {
             // No class at all may use it, so with the restriction off the class plays no part
             // whatever.
             w.usableBy = 0;
             s.restrictToClass = false;
         },
         RatedHand::Primary, true},
        {"type not in the mask",
         [](Weapon&, CalcSettings&, FinderCriteria& c) { c.typeMask = allWeaponTypes & ~0x01u; },
         RatedHand::Primary, false},
        {"no weapon type proper",
         [](Weapon& w, CalcSettings&, FinderCriteria& c) {
             // Even a mask with all 32 bits set must not let this type in; a filter that trusted
             // the caller's mask alone would list it.
             w.type = WeaponType::HandToHand;
             c.typeMask = 0xffffffff;
         },
         RatedHand::Primary, false},
        {"NO DROP eliminated",
         [](Weapon& w, CalcSettings&, FinderCriteria& c) {
             w.noDrop = true;
             c.eliminateNoDrop = true;
         },
         RatedHand::Primary, false},
        {"NO DROP kept", [](Weapon& w, CalcSettings&, FinderCriteria&) { w.noDrop = true; },
         RatedHand::Primary, true},
        {"non-magic eliminated",
         [](Weapon&, CalcSettings&, FinderCriteria& c) { c.eliminateNonMagic = true; },
         RatedHand::Primary, false},
        {"magic kept",
         [](Weapon& w, CalcSettings&, FinderCriteria& c) {
             // The plain weapon is not magic, as the row before shows, so the flag has to be set
             // for this one to pass.
             w.magic = true;
             c.eliminateNonMagic = true;
         },
         RatedHand::Primary, true},
        {"delay above the largest",
         [](Weapon&, CalcSettings&, FinderCriteria& c) { c.maxDelay = 29; }, RatedHand::Primary,
         false},
        {"delay at the largest", [](Weapon&, CalcSettings&, FinderCriteria& c) { c.maxDelay = 30; },
         RatedHand::Primary, true},
        {"delay below the smallest",
         [](Weapon&, CalcSettings&, FinderCriteria& c) { c.minDelay = 31; }, RatedHand::Primary,
         false},
        {"delay at the smallest",
         [](Weapon&, CalcSettings&, FinderCriteria& c) { c.minDelay = 30; }, RatedHand::Primary,
         true},
        // The damage field of the file, not a computed hit: a rated hit is far above 21.
        {"damage below the smallest",
         [](Weapon&, CalcSettings&, FinderCriteria& c) { c.minDamage = 21; }, RatedHand::Primary,
         false},
        {"damage at the smallest",
         [](Weapon&, CalcSettings&, FinderCriteria& c) { c.minDamage = 20; }, RatedHand::Primary,
         true},
        {"off hand only, in the primary",
         [](Weapon& w, CalcSettings&, FinderCriteria&) { w.hand = handOffOnly; },
         RatedHand::Primary, false},
        {"off hand only, in the off hand",
         [](Weapon& w, CalcSettings&, FinderCriteria&) { w.hand = handOffOnly; }, RatedHand::Off,
         true},
        {"primary only, in the off hand",
         [](Weapon& w, CalcSettings&, FinderCriteria&) { w.hand = handPrimaryOnly; },
         RatedHand::Off, false},
    };
    for (const FilterCase& c : cases) {
        // The boundary rows are built round damage 20 and delay 30: a largest delay of 29 rejects
        // and 30 accepts, a smallest delay of 31 rejects and 30 accepts, a smallest damage of 21
        // rejects and 20 accepts. All the limits are thus inclusive, and changing these two
        // numbers means changing those rows.
        Weapon w = weapon("Blade", WeaponType::OneHandSlash, 20, 30);
        CalcSettings settings;
        FinderCriteria criteria;
        // Weapon, settings and criteria are new for each row, so no change leaks into the next.
        // The change has to come before the filter is built, since the constructor takes the
        // settings and criteria.
        c.change(w, settings, criteria);
        // Threshold 0 keeps the rating out of the verdict, which is why accept and passesCriteria
        // can be held to the same answer below.
        FinderFilter filter(warrior(), criteria, 0, c.hand, settings, nullptr);
        EXPECT_EQ(filter.accept(w) != nullptr, c.accepted) << c.what;
        EXPECT_EQ(filter.passesCriteria(w), c.accepted) << c.what;
    }
}

TEST(FinderFilter, ThresholdComparesTheRealDpmAndTheRatingIsTruncated) {
    // Mode hit only, so the level-1 Warrior's DPM is a whole number: (2 x 5 +
    // bonus 1) x 0.5 x 20 swings = 110.
    CalcSettings settings;
    settings.weightMin = 0;
    settings.weightMagic = 1;
    settings.weightMax = 0;
    settings.hitChance = 0.5;
    const Weapon w = weapon("Stick", WeaponType::OneHandBlunt, 5, 30);
    // An exact comparison of doubles, possible because 110 is a whole number. If the rating
    // formula changes, the test stops here instead of failing confusingly at the thresholds.
    ASSERT_EQ(test::dpmOf(w, warrior(1), true, settings), 110.0);

    // A DPM equal to the threshold is enough.
    FinderFilter atThreshold(warrior(1), {}, 110, RatedHand::Primary, settings, nullptr);
    auto result = atThreshold.accept(w);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(static_cast<FinderResult&>(*result).rating, 110);

    // 109.99: listed as 109, and short of 110.
    settings.hitChance = 0.49995;
    // 11 x 0.49995 x 20 = 109.989. Rounded to the nearest whole number before the comparison it
    // would reach 110 and pass.
    FinderFilter justBelow(warrior(1), {}, 110, RatedHand::Primary, settings, nullptr);
    EXPECT_EQ(justBelow.accept(w), nullptr);
    // The same DPM passes a threshold of 109 and is listed as 109, so the rating drops the
    // fraction and does not round up to 110.
    FinderFilter below(warrior(1), {}, 109, RatedHand::Primary, settings, nullptr);
    result = below.accept(w);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(static_cast<FinderResult&>(*result).rating, 109);
}

// The weapon in the other hand brings STR and haste to the hand being rated. Both searches must
// take that in exactly as evaluateHands does, whether the other weapon is the off hand's or the
// primary's.
TEST(FinderFilter, TheOtherHandsWeaponCountsOnceAsInTheMainWindow) {
    const CalcSettings settings;
    const CharacterProfile profile = warrior(60, 150);
    Weapon off = weapon("Strong Dirk", WeaponType::OneHandPiercing, 8, 20);
    off.modStr = 20;
    off.haste = 0.3;
    Weapon primary = weapon("Mace", WeaponType::OneHandBlunt, 18, 32);
    primary.modStr = 5;
    const WeaponList list = test::listOf({primary, off});

    FinderQuery query;
    const auto primaryFound = runFinder(list, profile, nullptr, &off, settings, query);
    query.search = FinderSearch::OffHand;
    const auto offFound = runFinder(list, profile, &primary, nullptr, settings, query);

    // The reference: both weapons held at once, rated together. The mace's rating is compared with
    // its primary figure and the dirk's with its off-hand figure.
    const Evaluation shown =
        evaluateHands(HandChoice::holding(list.at(0)), HandChoice::holding(off), profile, settings);
    const FinderResult* mace = test::findResult(primaryFound, "Mace");
    const FinderResult* dirk = test::findResult(offFound, "Strong Dirk");
    ASSERT_NE(mace, nullptr);
    ASSERT_NE(dirk, nullptr);
    EXPECT_EQ(mace->rating, shown.primaryDpm);
    EXPECT_EQ(dirk->rating, shown.offHandDpm);

    // Counted twice it would rate higher.
    CharacterProfile stronger = profile;
    // The profile's 150 plus the dirk's 20. The dirk is still passed as the other hand, so its STR
    // goes in a second time.
    stronger.str = 170;
    EXPECT_GT(truncateDpm(test::dpmOf(list.at(0), stronger, true, settings, &off)), mace->rating);
}

// Reading starts at the first character and ends at the first that is no digit, so "12abc" gives
// 12, while a leading space or minus sign gives 0. Values past 16 bits are kept whole, and those
// past 32 bits stop at the largest int32.
TEST(FinderFilter, NumberFieldsReadTheirLeadingDigitsWithoutWrapping) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"0", 0},
        {"057", 57},
        {"12abc", 12},
        {" 5", 0},
        {"-5", 0},
        {"65535", 65535},
        {"65536", 65536},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"99999999999999999999999", std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readNumberField(c.text), c.value) << '"' << c.text << '"';
    }
}

// Pairs ratings[i] with the weapon at i, so there must be at least as many ratings as weapons. The
// results point into the list and do not keep it alive.
ResultList resultsOf(const WeaponList& list, const std::vector<std::int64_t>& ratings) {
    ResultList results;
    for (std::size_t i = 0; i < list.count(); ++i) {
        auto r = std::make_unique<FinderResult>(list.at(i));
        r->rating = ratings[i];
        results.push_back(std::move(r));
    }
    return results;
}

std::vector<std::string> namesOf(const ResultList& results) {
    std::vector<std::string> names;
    for (const auto& r : results) {
        names.push_back(r->weapon->name);
    }
    return names;
}

// The five names make two pairs that differ in case alone, and beta and gamma share the rating 5,
// so both sorters have ties to keep in order.
TEST(FinderSorters, RatingHighestFirstAndNameIgnoringCaseBothKeepTheOrderOfEquals) {
    const WeaponList list = test::listOf({weapon("beta", WeaponType::OneHandSlash, 1, 1),
                                          weapon("Alpha", WeaponType::OneHandSlash, 1, 1),
                                          weapon("gamma", WeaponType::OneHandSlash, 1, 1),
                                          weapon("alpha", WeaponType::OneHandSlash, 1, 1),
                                          weapon("Beta", WeaponType::OneHandSlash, 1, 1)});
    ResultList results = resultsOf(list, {5, 7, 5, 9, 70000});
    RatingSorter byRating;
    byRating.sort(results);
    EXPECT_EQ(namesOf(results),
              (std::vector<std::string>{"Beta", "alpha", "Alpha", "beta", "gamma"}));

    // This sort starts from the rating order, so alpha (9) stays ahead of Alpha (7), and Beta
    // (70000) ahead of beta (5).
    NameSorter byName;
    byName.sort(results);
    EXPECT_EQ(namesOf(results),
              (std::vector<std::string>{"alpha", "Alpha", "Beta", "beta", "gamma"}));
    // Starting again from list order turns both ties round: Alpha now precedes alpha, and beta
    // precedes Beta. The sorter therefore keeps whatever order it was given and does not break
    // ties by case.
    results = resultsOf(list, {0, 0, 0, 0, 0});
    byName.sort(results);
    EXPECT_EQ(namesOf(results),
              (std::vector<std::string>{"Alpha", "alpha", "beta", "Beta", "gamma"}));
}

} // namespace
} // namespace hiltmark
