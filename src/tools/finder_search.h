#pragma once

#include "data/weapon_list.h"
#include "engine/character.h"
#include "engine/settings.h"
#include "engine/weapon.h"
#include "tools/finder_filter.h"
#include "tools/work_threads.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace hiltmark {

enum class FinderSearch { PrimaryHand, OffHand, BothHands };

// "Rating": highest first. "Alpha": by name, letter case ignored.
enum class FinderOrder { Rating, Alpha };

// Everything the finder window lets the user choose, as plain values.
struct FinderQuery {
    // The type boxes' ticks, indexed by weapon type 0 to 5.
    std::array<bool, 6> types{true, true, true, true, true, true};
    bool eliminateNoDrop = false;
    bool eliminateNonMagic = false;
    // 0 = no bound (also for a bound whose box is not ticked).
    std::int32_t maxDelay = 0;
    std::int32_t minDelay = 0;
    std::int32_t minDamage = 0;
    FinderSearch search = FinderSearch::PrimaryHand;
    // The DPM threshold of the chosen search.
    std::int32_t threshold = 0;
    FinderOrder order = FinderOrder::Rating;
};

// The query's criteria. An off-hand search never takes a two-handed type,
// whatever its boxes say.
FinderCriteria criteriaFor(const FinderQuery& query);

// The sorter of an order.
std::unique_ptr<ResultSorter> sorterFor(FinderOrder order);

// Which weapons the both-hands search may pair with themselves. A LORE
// weapon never: the game lets no one carry two. Any other may, unless the
// search is limited to the weapons owned; then only one owned twice.
struct OwnPartners {
    // Empty: no limit. Otherwise, by the weapon's place in the list, whether
    // it is owned twice or more.
    std::vector<bool> ownedTwice;

    bool mayPairWithItself(const Weapon& weapon, std::size_t position) const;
};

// Every weapon of the list that meets the criteria and rates at least minDpm
// in the hand, with otherHandWeapon (or nothing) in the other hand.
std::vector<FinderResult> findForOneHand(const WeaponList& list, const CharacterProfile& profile,
                                         const CalcSettings& settings,
                                         const FinderCriteria& criteria, RatedHand hand,
                                         std::int32_t minDpm, const Weapon* otherHandWeapon,
                                         FinderOrder order, const WorkThreads& threads = {});

// Every weapon that reaches the threshold in the primary hand with the other
// hand free, alone (a two-hander, or a one-hander that reaches it by itself)
// or paired with the weakest one-handed off-hand partner that closes the gap,
// itself only when own allows it. A one-hander that rates 0 by itself never
// counts. The results come in the
// order of the first pass (by rating alone, or by name); by rating they are
// then ordered by the combined DPM.
//
// Each candidate's partners are rated with the candidate in the other hand,
// which it changes only through its STR, its worn haste and its "spell"
// haste. Candidates that agree on those share one rating of the partners, and
// partners that agree on every field their rating reads are rated as one, so
// the cost grows with the partners times the few distinct kinds of candidate
// instead of the weapons squared.
//
// Both searches spread their work over the threads given (one per core
// unless told) and give the same results, ties and order included, on any
// number of them. A search whose stop token fires returns nothing.
std::vector<FinderResult> findForBothHands(const WeaponList& list, const CharacterProfile& profile,
                                           const CalcSettings& settings,
                                           const FinderCriteria& criteria, std::int32_t threshold,
                                           FinderOrder order, const WorkThreads& threads = {},
                                           const OwnPartners& own = {});

// The search the query asks for, with the main window's weapons: a primary-hand
// search rates with the off-hand weapon in the other hand, an off-hand search
// with the primary weapon, a both-hands search with nothing.
std::vector<FinderResult> runFinder(const WeaponList& list, const CharacterProfile& profile,
                                    const Weapon* primaryWeapon, const Weapon* offHandWeapon,
                                    const CalcSettings& settings, const FinderQuery& query,
                                    const WorkThreads& threads = {}, const OwnPartners& own = {});

// Moves the finder's results out of a result list (they must all be
// FinderResults).
std::vector<FinderResult> takeFinderResults(ResultList& results);

} // namespace hiltmark
