/*
 * Checks the weapon finder at three levels: the criteria made from a query, searches on small
 * lists built for one rule each, and whole searches on large lists. The both-hands search is held
 * against the literal one, by names in the small cases and by every rating and partner on random
 * lists and the real weapon file. Threaded searches are held against the one-thread run instead,
 * where even the order of ties must agree. Expected ratings are computed with the fixture's damage
 * function and truncated as the results are, so thresholds can be set to hit a gap exactly.
 */
#include "data/temp_dir.h"
#include "data/weapon_file.h"
#include "engine/text.h"
#include "tools/finder_fixture.h"
#include "tools/finder_literal.h"
#include "tools/finder_search.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>

namespace hiltmark {
namespace {

using test::namesOf;
using test::warrior;
using test::weapon;

// Box i sets bit i: boxes 1 and 4 give 0x02 + 0x10 = 0x12. The off hand keeps only the bits of
// 0x15, the one-handed types, so the same boxes leave 0x10 there, and boxes 1, 3 and 5 leave
// nothing.
TEST(FinderCriteria, TypeMaskFollowsTheBoxesButNeverTwoHandersInTheOffHand) {
    const struct {
        FinderSearch search;
        std::array<bool, 6> types;
        std::uint32_t mask;
    } cases[] = {
        {FinderSearch::PrimaryHand, {true, true, true, true, true, true}, 0x3f},
        {FinderSearch::OffHand, {true, true, true, true, true, true}, 0x15},
        {FinderSearch::BothHands, {true, true, true, true, true, true}, 0x3f},
        {FinderSearch::PrimaryHand, {false, true, false, false, true, false}, 0x12},
        {FinderSearch::OffHand, {false, true, false, false, true, false}, 0x10},
        {FinderSearch::OffHand, {false, true, false, true, false, true}, 0},
    };
    for (const auto& c : cases) {
        FinderQuery query;
        query.search = c.search;
        query.types = c.types;
        EXPECT_EQ(criteriaFor(query).typeMask, c.mask);
    }
    // Only the two eliminations carry over to the partner. The type and the bounds on delay and
    // damage describe the candidate, so they are replaced by all one-handed types and the widest
    // bounds, with delay capped at 1000.
    const FinderCriteria partner = partnerCriteria({0x02, true, true, 20, 10, 30});
    EXPECT_EQ(partner.typeMask, oneHandedTypes);
    EXPECT_TRUE(partner.eliminateNoDrop);
    EXPECT_TRUE(partner.eliminateNonMagic);
    EXPECT_EQ(partner.maxDelay, 1000);
    EXPECT_EQ(partner.minDelay, 0);
    EXPECT_EQ(partner.minDamage, 0);
}

class OneHandSearch : public ::testing::Test {
protected:
    // Each of the three added weapons breaks exactly one default restriction for a warrior: no
    // longer dropped, suppressed, or of another class. Their damage and delay are the same, so
    // nothing but the restriction can keep one out.
    OneHandSearch() {
        Weapon old = weapon("Old Blade", WeaponType::OneHandSlash, 10, 30);
        old.noLongerDropped = true;
        Weapon hidden = weapon("Hidden Blade", WeaponType::OneHandSlash, 10, 30);
        hidden.suppress = true;
        Weapon mace = weapon("Cleric Mace", WeaponType::OneHandBlunt, 10, 30);
        mace.usableBy = ClassBit::Cleric;
        std::vector<Weapon> weapons = test::handedWeapons();
        weapons.insert(weapons.end(), {old, hidden, mace});
        list = test::listOf(weapons);
    }

    std::vector<FinderResult> find(FinderSearch search, FinderOrder order,
                                   const CalcSettings& settings = {}) {
        FinderQuery query;
        query.search = search;
        query.order = order;
        return runFinder(list, warrior(), nullptr, nullptr, settings, query);
    }

    WeaponList list;
};

TEST_F(OneHandSearch, EmptyThresholdListsWhatTheRestrictionsLeaveInTheChosenOrder) {
    using Names = std::vector<std::string>;
    // Name order ignores case, which puts the lower-case dagger between the two capitals.
    EXPECT_EQ(namesOf(find(FinderSearch::PrimaryHand, FinderOrder::Alpha)),
              (Names{"Broadsword", "dagger", "Zweihander"}));
    auto byRating = find(FinderSearch::PrimaryHand, FinderOrder::Rating);
    EXPECT_TRUE(std::is_sorted(byRating.begin(), byRating.end(), ratesHigher));
    EXPECT_GT(byRating.front().rating, byRating.back().rating);
    std::vector<std::string> names = namesOf(byRating);
    // The rating order of the three is not spelled out, so the names are sorted before comparing.
    // This sort goes by character code, where capitals come first, hence the dagger at the end,
    // unlike in the list above.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"Broadsword", "Zweihander", "dagger"}));

    // No two-hander and nothing for the primary hand only.
    EXPECT_EQ(namesOf(find(FinderSearch::OffHand, FinderOrder::Alpha)),
              (Names{"Broadsword", "Parrying Bar"}));

    // With the three restrictions off, each weapon added by the fixture comes back. Still no
    // two-hander appears, since that rule belongs to the off hand and not to the settings.
    CalcSettings open;
    open.restrictToActive = open.restrictToUnsuppressed = open.restrictToClass = false;
    EXPECT_EQ(namesOf(find(FinderSearch::OffHand, FinderOrder::Alpha, open)),
              (Names{"Broadsword", "Cleric Mace", "Hidden Blade", "Old Blade", "Parrying Bar"}));
}

TEST_F(OneHandSearch, NoTypeTickedFindsNothing) {
    FinderQuery query;
    // Empty braces clear all six boxes, so the type mask is 0 and no weapon can match it.
    query.types = {};
    EXPECT_TRUE(runFinder(list, warrior(), nullptr, nullptr, {}, query).empty());
}

// The both-hands search against its plain form, on a list built for one case.
class BothHands : public ::testing::Test {
protected:
    // Runs both searches and compares the names in order, so each case below also checks the fast
    // search against the literal one. The caller gets the fast results and checks ratings and
    // partners itself. Results point into the list, so finish with them before assigning a new
    // one.
    std::vector<FinderResult> find(std::int32_t threshold, const FinderCriteria& criteria = {},
                                   FinderOrder order = FinderOrder::Rating) {
        const auto fast = findForBothHands(list, profile, settings, criteria, threshold, order);
        const auto literal =
            test::findForBothHandsLiterally(list, profile, settings, criteria, threshold, order);
        EXPECT_EQ(namesOf(fast), namesOf(literal));
        return fast;
    }

    // Truncated just as ratings are, so sums of these helpers can be compared exactly with
    // results. The index is the weapon's position in the list, not in the results.
    std::int64_t primary(std::size_t i) {
        return truncateDpm(test::dpmOf(list.at(i), profile, true, settings));
    }
    // The off-hand rating of weapon i is taken with the other weapon in the primary hand, as the
    // search does for a partner. The order of the arguments matters: off(3, 0) is the knife beside
    // the sword.
    std::int64_t off(std::size_t i, std::size_t other) {
        return truncateDpm(test::dpmOf(list.at(i), profile, false, settings, &list.at(other)));
    }

    WeaponList list;
    CharacterProfile profile = warrior();
    CalcSettings settings;
};

// At threshold 0 no candidate falls short, so no partner is ever looked for and the partner fields
// keep their empty values. The broken weapons have delay 0 and rate 0, which drops them even
// though 0 would meet the threshold.
TEST_F(BothHands, ThresholdZeroListsEveryRatedWeaponWithoutPartners) {
    list = test::listOf({weapon("Sword", WeaponType::OneHandSlash, 15, 30),
                         weapon("Maul", WeaponType::TwoHandBlunt, 40, 45),
                         weapon("Broken Sword", WeaponType::OneHandSlash, 15, 0),
                         weapon("Broken Maul", WeaponType::TwoHandBlunt, 40, 0)});
    const auto found = find(0, {}, FinderOrder::Alpha);
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"Maul", "Sword"}));
    for (const FinderResult& r : found) {
        EXPECT_EQ(r.partnerLow, 0);
        EXPECT_EQ(r.partnerHigh, 0);
        EXPECT_EQ(r.partnerName, "");
    }
    // Index 1 of the results is the sword, as name order puts the maul first, while it is at index
    // 0 of the list.
    EXPECT_EQ(found[1].rating, primary(0));
}

TEST_F(BothHands, ShortCandidatesNeedAPartnerAndTheWeakestThatClosesTheGapIsNamed) {
    list = test::listOf({weapon("Sword", WeaponType::OneHandSlash, 15, 30),
                         weapon("Light Maul", WeaponType::TwoHandBlunt, 12, 45),
                         weapon("Big Knife", WeaponType::OneHandPiercing, 12, 22),
                         weapon("Small Knife", WeaponType::OneHandPiercing, 6, 22),
                         weapon("Twig", WeaponType::OneHandBlunt, 1, 40)});
    // The small knife closes the gap exactly; the twig falls short.
    const std::int64_t sword = primary(0);
    const std::int64_t small = off(3, 0);
    const auto threshold = static_cast<std::int32_t>(sword + small);
    // The assertions secure what the case rests on: the two-hander cannot reach the threshold
    // alone, the twig is weaker than the small knife and the big knife is stronger. Should the
    // damage formula change, they fail before the results are looked at.
    ASSERT_LT(primary(1), threshold);
    ASSERT_LT(off(4, 0), small);
    ASSERT_GT(off(2, 0), small);

    const auto found = find(threshold);
    EXPECT_EQ(test::findResult(found, "Light Maul"), nullptr);
    const FinderResult* pair = test::findResult(found, "Sword");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->partnerName, "Small Knife");
    EXPECT_EQ(pair->partnerLow, small);
    // The strongest partner is taken over all that close the gap, and the sword itself may be one
    // of them. The small knife is in the maximum because it closes the gap exactly.
    EXPECT_EQ(pair->partnerHigh, std::max({off(0, 0), off(2, 0), small}));
    // The pair is rated with its weakest partner, so here the sum lands on the threshold itself.
    EXPECT_EQ(pair->rating, threshold);

    // Far above anything a pair reaches: nothing.
    EXPECT_TRUE(find(1000000).empty());
}

// Three hammers that must be refused all hit harder in the off hand than the one that is allowed:
// one has delay 1001, one is for the primary hand only and one is two-handed. Were any let in, it
// would show up as the strongest partner.
TEST_F(BothHands, PartnersComeFromEveryOneHandedTypeUpToDelay1000) {
    Weapon slow = weapon("Slow Hammer", WeaponType::OneHandBlunt, 2000, 1000);
    Weapon slower = weapon("Slower Hammer", WeaponType::OneHandBlunt, 4000, 1001);
    Weapon primaryOnly = weapon("Royal Hammer", WeaponType::OneHandBlunt, 4000, 900);
    primaryOnly.hand = handPrimaryOnly;
    list = test::listOf({weapon("Sword", WeaponType::OneHandSlash, 15, 30), slow, slower,
                         primaryOnly, weapon("Great Hammer", WeaponType::TwoHandBlunt, 4000, 900)});
    // Only the sword is a candidate, and only the hammers could close its gap.
    FinderCriteria slashOnly;
    // These limits fit the sword alone. The hammer named below has another type and a delay of
    // 1000, so it can only be found if the limits are not applied to partners.
    slashOnly.typeMask = 0x01;
    slashOnly.maxDelay = 30;
    const auto threshold = static_cast<std::int32_t>(primary(0) + off(1, 0));
    // The sword must not be able to close the gap with a second copy of itself, or it would be
    // named as the weakest partner.
    ASSERT_LT(off(0, 0), off(1, 0));
    ASSERT_GT(off(2, 0), off(1, 0));
    ASSERT_GT(off(3, 0), off(1, 0));
    ASSERT_GT(off(4, 0), off(1, 0));

    const auto found = find(threshold, slashOnly);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].partnerName, "Slow Hammer");
    EXPECT_EQ(found[0].partnerHigh, off(1, 0));
}

// Covers ties in three places: equal weapons by rating, the same weapons by name, and a pair whose
// sum equals the rating of a two-hander.
TEST_F(BothHands, EqualResultsKeepListOrderAndATieGoesToTheStrongerCandidate) {
    const Weapon sword = weapon("Sword", WeaponType::OneHandSlash, 15, 30);
    list = test::listOf({weapon("B Sword", WeaponType::OneHandSlash, 15, 30),
                         weapon("A Sword", WeaponType::OneHandSlash, 15, 30)});
    EXPECT_EQ(namesOf(find(0)), (std::vector<std::string>{"B Sword", "A Sword"}));
    EXPECT_EQ(namesOf(find(0, {}, FinderOrder::Alpha)),
              (std::vector<std::string>{"A Sword", "B Sword"}));

    // The sword reaches the threshold only with the knife; a maul after them
    // in the list reaches the same rating alone.
    const Weapon knife = weapon("Knife", WeaponType::OneHandPiercing, 6, 22);
    list = test::listOf({sword, knife});
    const std::int64_t pair = primary(0) + off(1, 0);
    std::optional<Weapon> maul;
    // Tries damage and delay until a two-hander rates exactly as much as the pair. Both loop
    // conditions test for a find, so the first match ends both loops. If no combination matches,
    // the assertion below stops the test.
    for (int damage = 1; damage < 400 && !maul; ++damage) {
        for (int delay = 20; delay <= 80 && !maul; ++delay) {
            const Weapon m = weapon("Maul", WeaponType::TwoHandBlunt, damage, delay);
            if (truncateDpm(test::dpmOf(m, profile, true, settings)) == pair) {
                maul = m;
            }
        }
    }
    ASSERT_TRUE(maul);
    // The maul goes last in the list, so list order alone would put it after the sword. It comes
    // first because it is ranked by its own rating before partners are added, and equal sums keep
    // that ranking.
    list = test::listOf({sword, knife, *maul});
    const auto found = find(static_cast<std::int32_t>(pair));
    const std::vector<std::string> names = namesOf(found);
    // Positions are looked up by name since the knife can be a candidate too and may stand among
    // the results.
    const auto maulAt = std::find(names.begin(), names.end(), "Maul");
    const auto swordAt = std::find(names.begin(), names.end(), "Sword");
    ASSERT_NE(maulAt, names.end());
    ASSERT_NE(swordAt, names.end());
    EXPECT_EQ(swordAt - maulAt, 1);
    const FinderResult& withPartner = found[static_cast<std::size_t>(swordAt - names.begin())];
    EXPECT_EQ(withPartner.rating, pair);
    EXPECT_EQ(withPartner.partnerName, "Knife");
}

// With one weapon in the list, only a second copy of it can close the gap. So it is both the
// weakest and the strongest partner.
TEST_F(BothHands, TheCandidateIsAmongItsOwnPartners) {
    list = test::listOf({weapon("Twin Blade", WeaponType::OneHandSlash, 15, 30)});
    const std::int64_t self = off(0, 0);
    const auto found = find(static_cast<std::int32_t>(primary(0) + self));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].partnerName, "Twin Blade");
    EXPECT_EQ(found[0].partnerLow, self);
    EXPECT_EQ(found[0].partnerHigh, self);
}

// Two equal knives could close the gap, but one is no longer dropped and must stay out under the
// default settings. Once no-drop weapons are eliminated too, the other is gone as well, and the
// sword is too weak to partner itself, so nothing is left.
TEST_F(BothHands, PartnersObeyTheListRestrictionsAndEliminations) {
    Weapon noDrop = weapon("Bound Knife", WeaponType::OneHandPiercing, 12, 22);
    noDrop.noDrop = true;
    noDrop.magic = true;
    Weapon inactive = weapon("Lost Knife", WeaponType::OneHandPiercing, 12, 22);
    inactive.noLongerDropped = true;
    inactive.magic = true;
    Weapon sword = weapon("Sword", WeaponType::OneHandSlash, 15, 30);
    sword.magic = true;
    list = test::listOf({sword, noDrop, inactive});
    FinderCriteria slashOnly;
    slashOnly.typeMask = 0x01;
    FinderCriteria noNoDrop = slashOnly;
    noNoDrop.eliminateNoDrop = true;
    const std::int32_t threshold = static_cast<std::int32_t>(primary(0) + off(1, 0));
    // Without this the sword could pair with itself and the second search would not come back
    // empty.
    ASSERT_GT(off(1, 0), off(0, 0));
    const auto found = find(threshold, slashOnly);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].partnerName, "Bound Knife");
    EXPECT_TRUE(find(threshold, noNoDrop).empty());
}

// At threshold 1 the broken sword is short by 1 and the knife could easily make that up. It is
// left out all the same: a weapon without a rating of its own is not carried by its partner.
TEST_F(BothHands, AOneHanderRatedZeroNeverSurvives) {
    list = test::listOf({weapon("Broken Sword", WeaponType::OneHandSlash, 15, 0),
                         weapon("Knife", WeaponType::OneHandPiercing, 12, 22)});
    const auto found = find(1, {}, FinderOrder::Alpha);
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"Knife"}));
}

// A weapon of a random mix: ties in damage and delay, STR, worn and "spell"
// hastes, procs, either-hand and one-hand-only weapons, two-handers, weapons
// of no type, slow partners around the delay bound of 1000.
Weapon randomWeapon(std::mt19937& rng, int index) {
    // Picks evenly among the arguments, so a repeated value is more likely: in the list of types,
    // 0 appears twice among eleven and comes up 2 times in 11. The arguments are brought to one
    // common type, which is why narrower fields need a cast.
    auto pick = [&rng](auto... values) {
        const std::array<std::common_type_t<decltype(values)...>, sizeof...(values)> all{values...};
        return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)];
    };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    Weapon w;
    // The number runs only from 0 to 6 and some words differ only in case, so large lists are full
    // of names that are equal or equal but for case. Weapons 3 and 10, for instance, may both be
    // Blade3.
    w.name = pick("Blade", "blade", "Axe", "Mace", "mace", "Spike") + std::to_string(index % 7);
    w.type = static_cast<WeaponType>(pick(0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 8));
    w.damage = pick(0, 5, 8, 10, 12, 15, 20, 30, 40);
    w.delay = pick(0, 18, 20, 24, 24, 30, 30, 40, 45, 1000, 1001);
    w.modStr = static_cast<std::int16_t>(pick(0, 0, 0, 0, 3, 5, 10, 25, -5));
    // Worn and spell haste exclude each other. The second draw happens only after the first fails,
    // so about 8.5 weapons in 100 get the spell kind. Adding or removing a draw changes every
    // later weapon of the same seed.
    if (chance(0.15)) {
        w.haste = pick(0.21, 0.36, 0.41);
    } else if (chance(0.1)) {
        w.haste = pick(0.3, 0.5, 0.65);
        w.hasteSpellSeconds = static_cast<std::int16_t>(pick(30, 60));
    }
    if (chance(0.1)) {
        w.procDamage = pick(50, 150);
        w.procMinLevel = static_cast<std::int16_t>(pick(0, 30, 50));
    }
    if (chance(0.1)) {
        w.procDotDamage = pick(200, 450);
        w.procDotSeconds = pick(18, 42);
    }
    w.hand = pick(handEither, handEither, handEither, handPrimaryOnly, handOffOnly);
    w.usableBy = chance(0.8) ? 0x3fff : pick(ClassBit::Warrior, ClassBit::Rogue, ClassBit::Cleric);
    w.noDrop = chance(0.3);
    w.magic = chance(0.5);
    w.noLongerDropped = chance(0.1);
    w.suppress = chance(0.1);
    return w;
}

// Equal ratings may come in either order, and any of several equally weak
// partners may be named; everything else must agree, the name order of
// "Alpha" included.
void expectSameAsLiterally(const std::vector<FinderResult>& fast,
                           const std::vector<FinderResult>& literal, const WeaponList& list,
                           const CharacterProfile& profile, const CalcSettings& settings,
                           const FinderCriteria& criteria, FinderOrder order) {
    // The loop below indexes both vectors with the same position, so their sizes must agree first.
    // A failed assertion leaves only this helper; the calling test goes on with its next case.
    ASSERT_EQ(fast.size(), literal.size());
    using Entry = std::tuple<std::int64_t, const Weapon*, std::int64_t, std::int64_t>;
    auto entries = [](const std::vector<FinderResult>& results) {
        std::vector<Entry> out;
        for (const FinderResult& r : results) {
            out.emplace_back(r.rating, r.weapon, r.partnerLow, r.partnerHigh);
        }
        return out;
    };
    std::vector<Entry> a = entries(fast);
    std::vector<Entry> b = entries(literal);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Ratings must agree position by position before anything is sorted. In name order this
        // also fixes how weapons with equal names but different ratings follow each other.
        ASSERT_EQ(std::get<0>(a[i]), std::get<0>(b[i])) << "rating order at " << i;
        if (order == FinderOrder::Alpha) {
            EXPECT_EQ(compareIgnoringCase(fast[i].weapon->name, literal[i].weapon->name), 0)
                << "name order at " << i;
        }
    }
    // Sorting removes the order among equals: two weapons both rated 120 may be swapped in one
    // result, pass the loop above and still match here. The weapon pointers can be compared
    // because both searches ran on the same list.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);

    // Used only to ask whether a weapon may be a partner at all; its threshold and other weapon
    // play no part in that. The rating is worked out below for each candidate.
    const FinderFilter partners(profile, partnerCriteria(criteria), 0, RatedHand::Off, settings,
                                nullptr);
    for (const FinderResult& r : fast) {
        if (r.partnerLow == 0) {
            EXPECT_EQ(r.partnerName, "");
            continue;
        }
        bool named = false;
        // Several weapons may share the partner's name, so the whole list is searched until one
        // has that name, passes the partner criteria and rates exactly the reported low value
        // beside this candidate.
        for (std::size_t i = 0; i < list.count() && !named; ++i) {
            const Weapon& w = list.at(i);
            named = w.name == r.partnerName && partners.passesCriteria(w) &&
                    truncateDpm(test::dpmOf(w, profile, false, settings, r.weapon)) == r.partnerLow;
        }
        EXPECT_TRUE(named) << r.weapon->name << " with " << r.partnerName;
    }
}

// Each round draws a list, a character, settings and criteria, then compares the searches at five
// thresholds in both orders. That makes 2000 comparisons over the 200 rounds.
TEST(BothHandsSearch, GivesTheLiteralResultsOnRandomLists) {
    // The fixed seed makes a failing round repeatable. The library's distributions are not the
    // same in every implementation, so another standard library may draw other weapons from it.
    std::mt19937 rng(20261222);
    int pairs = 0;
    const ClassMask classes[] = {ClassBit::Warrior, ClassBit::Paladin, ClassBit::ShadowKnight,
                                 ClassBit::Ranger,  ClassBit::Bard,    ClassBit::Rogue,
                                 ClassBit::Monk};
    for (int round = 0; round < 200; ++round) {
        std::vector<Weapon> weapons;
        const int count = std::uniform_int_distribution<int>(1, 120)(rng);
        for (int i = 0; i < count; ++i) {
            weapons.push_back(randomWeapon(rng, i));
        }
        const WeaponList list = test::listOf(weapons);

        CharacterProfile profile;
        profile.classBit = classes[rng() % 7];
        profile.level = static_cast<std::uint16_t>(std::array{5, 15, 30, 50, 55, 60}[rng() % 6]);
        profile.str = static_cast<std::uint16_t>(std::array{75, 150, 255}[rng() % 3]);
        profile.haste = std::array{0.0, 0.21, 0.41}[rng() % 3];
        CalcSettings settings;
        settings.restrictToActive = rng() % 2 == 0;
        settings.restrictToUnsuppressed = rng() % 2 == 0;
        settings.restrictToClass = rng() % 2 == 0;
        settings.procChanceOneHand = std::array{0.0, 0.03, 0.2}[rng() % 3];
        FinderCriteria criteria;
        // One round in three gets a random mask, which may be 0 and so allow no type; the others
        // allow all six.
        criteria.typeMask = rng() % 3 == 0 ? static_cast<std::uint32_t>(rng() % 64) : 0x3f;
        criteria.eliminateNoDrop = rng() % 3 == 0;
        criteria.eliminateNonMagic = rng() % 3 == 0;
        criteria.maxDelay = rng() % 4 == 0 ? 40 : 0;
        criteria.minDelay = rng() % 4 == 0 ? 20 : 0;
        criteria.minDamage = rng() % 4 == 0 ? 10 : 0;

        // The thresholds: none, around the candidates' own ratings, around a
        // pair's, and above everything.
        std::int64_t best = 0;
        for (std::size_t i = 0; i < list.count(); ++i) {
            // Taken over the whole list without regard to restrictions or criteria, so the best
            // candidate of the round may well rate lower.
            best = std::max<std::int64_t>(
                best, truncateDpm(test::dpmOf(list.at(i), profile, true, settings)));
        }
        const std::int32_t b = static_cast<std::int32_t>(best);
        // With a best of 300 the thresholds are 0, 150, 300, 400 and 1900. When nothing has a
        // rating, the first four are all 0, and the last is still 1000.
        for (const std::int32_t threshold : {0, b / 2, b, b + b / 3, 3 * b + 1000}) {
            for (const FinderOrder order : {FinderOrder::Rating, FinderOrder::Alpha}) {
                SCOPED_TRACE(::testing::Message() << "round " << round << " threshold " << threshold
                                                  << " order " << static_cast<int>(order));
                const auto fast =
                    findForBothHands(list, profile, settings, criteria, threshold, order);
                expectSameAsLiterally(fast,
                                      test::findForBothHandsLiterally(list, profile, settings,
                                                                      criteria, threshold, order),
                                      list, profile, settings, criteria, order);
                // Counts over all thresholds and both orders, so the same candidate can add to
                // this more than once in a round.
                pairs += static_cast<int>(std::count_if(
                    fast.begin(), fast.end(), [](const auto& r) { return r.partnerLow != 0; }));
            }
        }
    }
    // The rounds must have paired a good many candidates to mean anything.
    EXPECT_GT(pairs, 1000);
}

// Everything a result shows, in the order the results come.
using Shown = std::tuple<const Weapon*, std::int64_t, std::int64_t, std::string, std::int64_t>;
// Stricter than the comparison with the literal search: the order and the partner's name are kept,
// so two lists are equal only if ties were settled in the same way.
std::vector<Shown> shown(const std::vector<FinderResult>& results) {
    std::vector<Shown> out;
    for (const FinderResult& r : results) {
        out.emplace_back(r.weapon, r.rating, r.partnerLow, r.partnerName, r.partnerHigh);
    }
    return out;
}

// Sets only the number of threads and leaves the rest at the defaults, so no stop is asked for.
WorkThreads onThreads(unsigned count) {
    WorkThreads threads;
    threads.count = count;
    return threads;
}

// Lists large enough to be cut into slices, rated and sorted in parts and put
// together again, with equal ratings and equal names everywhere. A second list
// has a single kind of candidate, so each kind's partners are cut up too.
TEST(FinderThreads, EveryThreadCountGivesTheOneThreadResults) {
    std::mt19937 rng(22);
    std::size_t paired = 0;
    for (const bool oneKind : {false, true}) {
        std::vector<Weapon> weapons;
        for (int i = 0; i < 20000; ++i) {
            Weapon w = randomWeapon(rng, i);
            // Replaces the few damage values of the random mix by 151 possible ones. Ratings
            // spread out more, yet among 20000 weapons there are still plenty of ties.
            w.damage = std::uniform_int_distribution<int>(0, 150)(rng);
            // Usable by every class, so the class restriction does not thin the list out.
            w.usableBy = 0x3fff;
            // Strength and haste are what a weapon brings to the one in the other hand. With both
            // cleared, all candidates ask the same of their partners and fall into one kind.
            if (oneKind) {
                w.modStr = 0;
                w.haste = 0;
                w.hasteSpellSeconds = 0;
            }
            weapons.push_back(w);
        }
        // One partner stronger than all, in no slice at an end.
        weapons[7777] = weapon("Best Partner", WeaponType::OneHandSlash, 300, 18);
        const WeaponList list = test::listOf(weapons);
        const CharacterProfile profile = warrior(60, 200);
        const CalcSettings settings;
        // The best rating in the primary hand with the other hand empty. Taking the front needs a
        // result that is not empty and is sorted by rating.
        const std::int64_t best = findForOneHand(list, profile, settings, {}, RatedHand::Primary, 0,
                                                 nullptr, FinderOrder::Rating)
                                      .front()
                                      .rating;
        const auto b = static_cast<std::int32_t>(best);
        for (const FinderSearch search :
             {FinderSearch::PrimaryHand, FinderSearch::OffHand, FinderSearch::BothHands}) {
            // With a best of 600 these are 0, 300 and 800. In the both-hands search the first
            // needs no partners, the second needs them for the weaker candidates, and the last
            // lies above what any weapon reaches alone.
            for (const std::int32_t threshold : {0, b / 2, b + b / 3}) {
                for (const FinderOrder order : {FinderOrder::Rating, FinderOrder::Alpha}) {
                    FinderQuery query;
                    query.search = search;
                    query.threshold = threshold;
                    query.order = order;
                    // The one-thread run is the reference for the three runs below it. Two lists,
                    // three searches, three thresholds and two orders make 36 references and 108
                    // comparisons.
                    const auto one = runFinder(list, profile, &list.at(0), &list.at(1), settings,
                                               query, onThreads(1));
                    for (const unsigned threads : {2u, 3u, 8u}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "one kind " << oneKind << " search "
                                     << static_cast<int>(search) << " threshold " << threshold
                                     << " order " << static_cast<int>(order) << " threads "
                                     << threads);
                        EXPECT_EQ(shown(runFinder(list, profile, &list.at(0), &list.at(1), settings,
                                                  query, onThreads(threads))),
                                  shown(one));
                    }
                    paired += static_cast<std::size_t>(std::count_if(
                        one.begin(), one.end(), [](const auto& r) { return r.partnerLow != 0; }));
                }
            }
        }
    }
    EXPECT_GT(paired, 1000u);
}

// The stop is requested before the search begins, so the outcome does not depend on timing.
TEST(FinderThreads, AStoppedSearchGivesNothing) {
    const WeaponList list = test::listOf(test::handedWeapons());
    StopSource stop;
    stop.request_stop();
    WorkThreads threads;
    threads.stop = stop.get_token();
    for (const FinderSearch search :
         {FinderSearch::PrimaryHand, FinderSearch::OffHand, FinderSearch::BothHands}) {
        FinderQuery query;
        query.search = search;
        // The same query without a stop must find something, or an empty result below would prove
        // nothing.
        ASSERT_FALSE(runFinder(list, warrior(), nullptr, nullptr, {}, query).empty());
        EXPECT_TRUE(runFinder(list, warrior(), nullptr, nullptr, {}, query, threads).empty());
    }
}

class RealWeaponFile : public ::testing::Test {
protected:
    // Skipping here keeps the test bodies from running, so they can rely on a loaded list. Where
    // the data is absent, these tests are reported as skipped and not as failed.
    void SetUp() override {
        const std::string real = test::sharedDataFile("weapon.takp.txt");
        if (real.empty()) {
            GTEST_SKIP() << "the shared weapon data is not beside the project";
        }
        readWeaponFile(real, list, {});
        profile.haste = 0.21;
    }

    WeaponList list;
    CharacterProfile profile = warrior(60, 200);
    CalcSettings settings;
};

TEST_F(RealWeaponFile, AlphaIsNameOrderAndRatingTheSameWeaponsHighestFirst) {
    FinderQuery query;
    query.order = FinderOrder::Alpha;
    const auto byName = runFinder(list, profile, nullptr, nullptr, settings, query);
    query.order = FinderOrder::Rating;
    const auto byRating = runFinder(list, profile, nullptr, nullptr, settings, query);
    // A floor on the number of results, so the order checks below do not pass on a list that is
    // nearly empty.
    ASSERT_GT(byName.size(), 500u);
    EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end(), [](const auto& a, const auto& b) {
        return compareIgnoringCase(a.weapon->name, b.weapon->name) < 0;
    }));
    EXPECT_TRUE(std::is_sorted(byRating.begin(), byRating.end(), ratesHigher));
    // Compares which weapons were found, whatever their order. A multiset keeps duplicates, so a
    // weapon listed twice in one order and once in the other would show.
    std::multiset<const Weapon*> a, b;
    for (const auto& r : byName) {
        a.insert(r.weapon);
    }
    for (const auto& r : byRating) {
        b.insert(r.weapon);
    }
    EXPECT_EQ(a, b);
}

TEST_F(RealWeaponFile, BothHandsGivesTheLiteralResults) {
    FinderCriteria criteria;
    FinderCriteria oneHanded;
    oneHanded.typeMask = oneHandedTypes;
    // Sorted by rating, so the front is the strongest one-hander. The check for an empty result
    // has to come before the front is read.
    const auto single = findForOneHand(list, profile, settings, oneHanded, RatedHand::Primary, 0,
                                       nullptr, FinderOrder::Rating);
    ASSERT_FALSE(single.empty());
    // The best one-hander alone, so nearly every candidate needs a partner.
    const auto threshold = static_cast<std::int32_t>(single.front().rating);
    const auto fast =
        findForBothHands(list, profile, settings, criteria, threshold, FinderOrder::Rating);
    // At this threshold the best one-hander gets by without a partner, so there must be at least
    // one result.
    EXPECT_FALSE(fast.empty());
    expectSameAsLiterally(fast,
                          test::findForBothHandsLiterally(list, profile, settings, criteria,
                                                          threshold, FinderOrder::Rating),
                          list, profile, settings, criteria, FinderOrder::Rating);
}

} // namespace
} // namespace hiltmark
