/*
 * Rates the whole list for the primary hand first, then gives each one-hander below the threshold
 * an off-hand pass of its own, and last drops the failures and adds up the pairs. A rating of 0 is
 * the mark for dropping a candidate, so the steps must run in this order. Candidates point into
 * the list, which has to outlive the results.
 */
#pragma once

// The both-hands search done the plain way: every one-handed candidate that
// falls short runs a whole second filter-and-sort of the weapon list with
// itself in the other hand. Quadratic in the weapons; the fast search must
// give the same results. Shared by the tests and the benchmark.

#include "data/weapon_list.h"
#include "tools/finder_filter.h"
#include "tools/finder_search.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace hiltmark::test {

inline std::vector<FinderResult>
findForBothHandsLiterally(const WeaponList& list, const CharacterProfile& profile,
                          const CalcSettings& settings, const FinderCriteria& criteria,
                          std::int32_t threshold, FinderOrder order, const OwnPartners& own = {}) {
    // Threshold 0 here, so that candidates too weak alone are still there to be given a partner.
    FinderFilter first(profile, criteria, 0, RatedHand::Primary, settings, nullptr);
    ResultList firstPass;
    filterAndSort(list, first, sorterFor(order).get(), firstPass);
    std::vector<FinderResult> candidates = takeFinderResults(firstPass);

    RatingSorter byRating;
    for (FinderResult& candidate : candidates) {
        if (isTwoHanded(candidate.weapon->type)) {
            if (candidate.rating < threshold) {
                candidate.rating = 0;
            }
            continue;
        }
        // At threshold 500 a candidate rated 380 needs a partner of at least 120; one rated 500 or
        // more is kept as it is, with no partner named.
        const std::int64_t missing = threshold - candidate.rating;
        if (missing <= 0) {
            continue;
        }
        FinderFilter second(profile, partnerCriteria(criteria), static_cast<std::int32_t>(missing),
                            RatedHand::Off, settings, candidate.weapon);
        ResultList partners;
        filterAndSort(list, second, &byRating, partners);
        std::size_t position = 0;
        // Compares addresses, as names may repeat. It ends only because the candidate points into
        // this very list.
        while (&list.at(position) != candidate.weapon) {
            ++position;
        }
        if (!own.mayPairWithItself(*candidate.weapon, position)) {
            std::erase_if(partners, [&](const std::unique_ptr<WeaponResult>& p) {
                return p->weapon == candidate.weapon;
            });
        }
        if (partners.empty()) {
            candidate.rating = 0;
            continue;
        }
        // The partners are sorted highest first, so the back is the weakest that still closes the
        // gap.
        const auto& best = static_cast<const FinderResult&>(*partners.front());
        const auto& weakest = static_cast<const FinderResult&>(*partners.back());
        candidate.partnerLow = weakest.rating;
        candidate.partnerName = weakest.weapon->name;
        candidate.partnerHigh = best.rating;
    }

    std::vector<FinderResult> survivors;
    for (FinderResult& candidate : candidates) {
        // This also drops a one-hander rated 0 by itself, even when a partner was found for it.
        if (candidate.rating == 0) {
            continue;
        }
        if (!isTwoHanded(candidate.weapon->type) && candidate.partnerLow != 0) {
            candidate.rating += candidate.partnerLow;
        }
        survivors.push_back(std::move(candidate));
    }
    // Adding partners upsets the order of the first pass: 380 + 130 now belongs above 505. The
    // sort is stable, so among equal sums the candidate stronger alone stays ahead. Name order is
    // not affected.
    if (order == FinderOrder::Rating) {
        std::stable_sort(survivors.begin(), survivors.end(), ratesHigher);
    }
    return survivors;
}

} // namespace hiltmark::test
