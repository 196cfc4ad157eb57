// The finder's era and owned-weapon limits in both searches.

#include "finder_fixture.h"
#include "tools/finder_candidates.h"
#include "tools/finder_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hiltmark {
namespace {

using test::weapon;

// The number in the notes is what ties a weapon to its entry in sources.items. Without it, as for
// the Twig, the origin stays unknown.
Weapon numbered(Weapon w, int number) {
    w.notes = "server item " + std::to_string(number);
    return w;
}

// Sword (classic, worn), Big Knife (Velious, in the bank), Small Knife
// (Kunark, carried), Maul (Luclin, not owned), Twig (no known source, carried).
class LimitedFinder : public ::testing::Test {
protected:
    void SetUp() override {
        list = test::listOf({numbered(weapon("Sword", WeaponType::OneHandSlash, 15, 30), 1),
                             numbered(weapon("Big Knife", WeaponType::OneHandPiercing, 12, 22), 2),
                             numbered(weapon("Small Knife", WeaponType::OneHandPiercing, 6, 22), 3),
                             numbered(weapon("Maul", WeaponType::TwoHandBlunt, 40, 45), 4),
                             weapon("Twig", WeaponType::OneHandBlunt, 1, 40)});
        // The keys are the numbers given above, one more than the weapon's index in the list.
        sources.items[1] = {"Sword", Era::Classic, {"Befallen"}, {}};
        sources.items[2] = {"Big Knife", Era::Velious, {}, {"Thurgadin"}};
        sources.items[3] = {"Small Knife", Era::Kunark, {"Chardok", "Kaesora"}, {"Cabilis East"}};
        sources.items[4] = {"Maul", Era::Luclin, {"Paludal Caverns"}, {}};
        // The entries point at weapons inside list, so list has to be filled first, and a test
        // that replaces it has to rebuild owned as well.
        owned = {{&list.at(0), "Primary", ItemPlace::Worn, 2},
                 {&list.at(2), "General1-Slot2", ItemPlace::Carried, 9},
                 {&list.at(4), "Held", ItemPlace::Cursor, 12},
                 {&list.at(1), "Bank3", ItemPlace::Bank, 20}};
    }

    // Reads the fixture's current query, profile and owned weapons, so a test changes those first
    // and then calls this. The results point into list and are valid only as long as its weapons
    // are.
    std::vector<FinderResult> find(const CandidateLimits& limits) {
        return runLimitedFinder(list, sources, owned, limits, profile, nullptr, nullptr, settings,
                                query);
    }

    std::vector<std::string> lines(const std::vector<FinderResult>& results) {
        std::vector<std::string> out;
        for (const FinderResult& r : results) {
            out.push_back(finderLine(r, query.search));
        }
        return out;
    }

    WeaponList list;
    WeaponSources sources;
    std::vector<OwnedWeapon> owned;
    CharacterProfile profile = test::warrior();
    CalcSettings settings;
    FinderQuery query;
};

TEST_F(LimitedFinder, EraUpToTakesThatEraAndTheEarlierOnesButNoUnknown) {
    query.order = FinderOrder::Alpha;
    const auto names = [&](Era era) { return test::namesOf(find({era, OwnedScope::Any})); };
    // As a limit, Era::Unknown means no limit at all, so even the Twig is found. With a real era
    // as the limit, a weapon of unknown era is left out.
    EXPECT_EQ(names(Era::Unknown),
              (std::vector<std::string>{"Big Knife", "Maul", "Small Knife", "Sword", "Twig"}));
    EXPECT_EQ(names(Era::Classic), (std::vector<std::string>{"Sword"}));
    EXPECT_EQ(names(Era::Kunark), (std::vector<std::string>{"Small Knife", "Sword"}));
    EXPECT_EQ(names(Era::Luclin),
              (std::vector<std::string>{"Big Knife", "Maul", "Small Knife", "Sword"}));
    // The results point into the list itself, as the window needs them to.
    const auto found = find({Era::Kunark, OwnedScope::Any});
    // In alphabetical order the Sword comes second, after the Small Knife, though it is first in
    // the list.
    EXPECT_EQ(found[1].weapon, &list.at(0));
}

TEST_F(LimitedFinder, OwnedWeaponsAtHandOrAlsoInTheBankInTheOneHandSearch) {
    query.order = FinderOrder::Alpha;
    // A weapon on the cursor, here the Twig, counts as at hand, just like worn and carried ones.
    EXPECT_EQ(test::namesOf(find({Era::Unknown, OwnedScope::AtHand})),
              (std::vector<std::string>{"Small Knife", "Sword", "Twig"}));
    EXPECT_EQ(test::namesOf(find({Era::Unknown, OwnedScope::AlsoBank})),
              (std::vector<std::string>{"Big Knife", "Small Knife", "Sword", "Twig"}));
    // Both limits apply together: the Big Knife is owned but from Velious, and the Twig has no
    // known era.
    EXPECT_EQ(test::namesOf(find({Era::Kunark, OwnedScope::AlsoBank})),
              (std::vector<std::string>{"Small Knife", "Sword"}));
    // An empty list of owned weapons means that nothing is owned, not that the limit is off.
    EXPECT_TRUE(runLimitedFinder(list, sources, {}, {Era::Unknown, OwnedScope::AtHand}, profile,
                                 nullptr, nullptr, settings, query)
                    .empty());
}

TEST_F(LimitedFinder, TheBestPairFromTheBagsPairsOwnedWeaponsOnly) {
    query.search = FinderSearch::BothHands;
    // Each rating is truncated before it is added, and the partner is rated in the off hand with
    // the sword as the other weapon. The threshold below is built from the same truncated values,
    // so the small knife closes the gap exactly.
    const std::int64_t sword = truncateDpm(test::dpmOf(list.at(0), profile, true, settings));
    const std::int64_t big =
        truncateDpm(test::dpmOf(list.at(1), profile, false, settings, &list.at(0)));
    const std::int64_t small =
        truncateDpm(test::dpmOf(list.at(2), profile, false, settings, &list.at(0)));
    ASSERT_GT(big, small);
    query.threshold = static_cast<std::int32_t>(sword + small);

    // Over every weapon the sword's weakest partner that closes the gap is
    // the small knife, its best the big knife.
    const auto all = find({});
    // The result points into all, so the search results need a name that lives as long as the
    // pointer is used.
    const FinderResult* free = test::findResult(all, "Sword");
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->partnerHigh, big);

    // With the big knife in the bank, the pairs from the bags leave it out.
    const auto bags = find({Era::Unknown, OwnedScope::AtHand});
    // The Maul is not owned, so it may not appear even as a two-hander that needs no partner.
    EXPECT_EQ(test::findResult(bags, "Maul"), nullptr);
    const FinderResult* pair = test::findResult(bags, "Sword");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->weapon, &list.at(0));
    EXPECT_EQ(pair->partnerName, "Small Knife");
    EXPECT_EQ(pair->partnerLow, small);
    EXPECT_LT(pair->partnerHigh, big);
    // The line keeps its text.
    EXPECT_EQ(finderLine(*pair, query.search),
              "Sword/Small Knife or better: " + std::to_string(sword + small) + "-" +
                  std::to_string(sword + pair->partnerHigh));

    const auto banked = find({Era::Unknown, OwnedScope::AlsoBank});
    // Counting the bank brings the big knife back as the best partner.
    EXPECT_EQ(test::findResult(banked, "Sword")->partnerHigh, big);
}

TEST_F(LimitedFinder, AWeaponIsItsOwnPartnerOnlyWhenOwnedTwiceAndALoreOneNever) {
    query.search = FinderSearch::BothHands;
    const std::int64_t sword = truncateDpm(test::dpmOf(list.at(0), profile, true, settings));
    // The sword's rating in the off hand beside a second sword; it differs from the primary-hand
    // value, so both are needed for the threshold.
    const std::int64_t itself =
        truncateDpm(test::dpmOf(list.at(0), profile, false, settings, &list.at(0)));
    query.threshold = static_cast<std::int32_t>(sword + itself);
    const CandidateLimits bags{Era::Unknown, OwnedScope::AtHand};
    // Worn once, with nothing else at hand that closes the gap: no pair.
    EXPECT_EQ(test::findResult(find(bags), "Sword"), nullptr);
    // A second entry for the same weapon is what makes a pair of two possible. It is then both the
    // weakest and the best partner, so the line shows the same total twice.
    owned.push_back({&list.at(0), "General2", ItemPlace::Carried, 10});
    const auto twiceFound = find(bags);
    const FinderResult* twice = test::findResult(twiceFound, "Sword");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(finderLine(*twice, query.search),
              "Sword/Sword or better: " + std::to_string(sword + itself) + "-" +
                  std::to_string(sword + itself));
    // A second in the bank is not at hand.
    owned.back().place = ItemPlace::Bank;
    EXPECT_EQ(test::findResult(find(bags), "Sword"), nullptr);
    EXPECT_NE(test::findResult(find({Era::Unknown, OwnedScope::AlsoBank}), "Sword"), nullptr);

    // No one carries two of a LORE weapon, owned or not.
    std::vector<Weapon> weapons;
    for (std::size_t i = 0; i < list.count(); ++i) {
        weapons.push_back(list.at(i));
    }
    // The copies form a new list, since the LORE flag has to be set before the weapons go in.
    weapons[0].lore = true;
    list = test::listOf(weapons);
    owned = {{&list.at(0), "Primary", ItemPlace::Worn, 2},
             {&list.at(0), "Bank2", ItemPlace::Bank, 10}};
    // Only the sword is owned now, twice, so any pair found here would have to be the sword with
    // itself.
    EXPECT_EQ(test::findResult(find({Era::Unknown, OwnedScope::AlsoBank}), "Sword"), nullptr);
    const auto anyFound = find({});
    const FinderResult* free = test::findResult(anyFound, "Sword");
    ASSERT_NE(free, nullptr);
    // Without limits the sword still finds a partner, but another weapon: the weakest that closes
    // the gap is the big knife.
    EXPECT_EQ(free->partnerName, "Big Knife");
}

TEST_F(LimitedFinder, WhereAWeaponLiesAndComesFrom) {
    owned.push_back({&list.at(0), "Bank2", ItemPlace::Bank, 21});
    // Places are listed in the order of the owned entries, then the era, then the sources.
    EXPECT_EQ(whereText(list.at(0), sources, owned),
              "owned: worn (Primary), bank (Bank2); classic; drops in Befallen");
    // With nothing owned, the text starts at the era instead of naming an empty list of places.
    EXPECT_EQ(whereText(list.at(2), sources, {}),
              "Kunark; drops in Chardok, Kaesora; sold in Cabilis East");
    EXPECT_EQ(whereText(list.at(4), sources, owned),
              "owned: cursor (Held); era unknown; no known source");
    sources.items[5] = {"Quest reward", Era::Unknown, {}, {}};
    Weapon quest = numbered(weapon("Quest reward", WeaponType::OneHandSlash, 1, 20), 5);
    // A source entry with no era and no places reads the same as having no entry, like the Twig
    // above.
    EXPECT_EQ(originText(quest, sources), "era unknown; no known source");
}

} // namespace
} // namespace hiltmark
