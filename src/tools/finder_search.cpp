#include "tools/finder_search.h"

#include "engine/rating.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <map>

namespace hiltmark {

namespace {

// What a weapon in the other hand changes in a rating: its STR, its worn
// haste, and its "spell" haste with its duration and its type's proc chance.
// rateHand reads nothing else of the other hand's weapon, so two candidates
// with equal keys give every partner the same rating. Reals are compared by
// their bits, which keeps the order strict for any value a file can hold.
struct OtherHandKey {
    std::int16_t modStr = 0;
    std::uint64_t haste = 0;
    std::int16_t spellSeconds = 0;
    std::uint64_t spellChance = 0;

    auto operator<=>(const OtherHandKey&) const = default;
};

OtherHandKey keyOf(const Weapon& weapon, const CalcSettings& settings) {
    OtherHandKey key;
    key.modStr = weapon.modStr;
    key.haste = std::bit_cast<std::uint64_t>(weapon.haste);
    key.spellSeconds = weapon.hasteSpellSeconds;
    if (weapon.hasteSpellSeconds != 0) {
        key.spellChance = std::bit_cast<std::uint64_t>(procChance(weapon.type, settings));
    }
    return key;
}

struct PartnerEntry {
    std::int64_t rating;
    std::size_t index; // into the partner weapons
};

// The partners' off-hand ratings with the weapon in the other hand, weakest
// first. Among equal ratings the later weapon of the list comes first, so the
// weakest partner named is the one a rating sort that keeps the list's order
// among equals would put last. A rating of 0 or below closes no gap.
std::vector<PartnerEntry> ratePartners(const std::vector<const Weapon*>& partners,
                                       FinderFilter& partnerFilter, const Weapon& otherHand) {
    partnerFilter.profile.otherHandWeapon = &otherHand;
    std::vector<PartnerEntry> table;
    table.reserve(partners.size());
    for (std::size_t i = 0; i < partners.size(); ++i) {
        const std::int64_t rating = truncateDpm(partnerFilter.dpmOf(*partners[i]));
        if (rating > 0) {
            table.push_back({rating, i});
        }
    }
    std::sort(table.begin(), table.end(), [](const PartnerEntry& a, const PartnerEntry& b) {
        return a.rating != b.rating ? a.rating < b.rating : a.index > b.index;
    });
    return table;
}

} // namespace

FinderCriteria criteriaFor(const FinderQuery& query) {
    FinderCriteria criteria;
    criteria.typeMask = 0;
    for (int type = 0; type < static_cast<int>(query.types.size()); ++type) {
        const auto weaponType = static_cast<WeaponType>(type);
        if (query.types[static_cast<std::size_t>(type)] &&
            !(query.search == FinderSearch::OffHand && isTwoHanded(weaponType))) {
            criteria.typeMask |= finderTypeBit(weaponType);
        }
    }
    criteria.eliminateNoDrop = query.eliminateNoDrop;
    criteria.eliminateNonMagic = query.eliminateNonMagic;
    criteria.maxDelay = query.maxDelay;
    criteria.minDelay = query.minDelay;
    criteria.minDamage = query.minDamage;
    return criteria;
}

std::unique_ptr<ResultSorter> sorterFor(FinderOrder order) {
    if (order == FinderOrder::Rating) {
        return std::make_unique<RatingSorter>();
    }
    return std::make_unique<NameSorter>();
}

std::vector<FinderResult> takeFinderResults(ResultList& results) {
    std::vector<FinderResult> out;
    out.reserve(results.size());
    for (std::unique_ptr<WeaponResult>& result : results) {
        out.push_back(std::move(static_cast<FinderResult&>(*result)));
    }
    results.clear();
    return out;
}

std::vector<FinderResult> findForOneHand(const WeaponList& list, const CharacterProfile& profile,
                                         const CalcSettings& settings,
                                         const FinderCriteria& criteria, RatedHand hand,
                                         std::int32_t minDpm, const Weapon* otherHandWeapon,
                                         FinderOrder order) {
    FinderFilter filter(profile, criteria, minDpm, hand, settings, otherHandWeapon);
    ResultList results;
    filterAndSort(list, filter, sorterFor(order).get(), results);
    return takeFinderResults(results);
}

std::vector<FinderResult> findForBothHands(const WeaponList& list, const CharacterProfile& profile,
                                           const CalcSettings& settings,
                                           const FinderCriteria& criteria, std::int32_t threshold,
                                           FinderOrder order) {
    std::vector<FinderResult> candidates =
        findForOneHand(list, profile, settings, criteria, RatedHand::Primary, 0, nullptr, order);

    FinderFilter partnerFilter(profile, partnerCriteria(criteria), 0, RatedHand::Off, settings,
                               nullptr);
    std::vector<const Weapon*> partners;
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (partnerFilter.passesCriteria(list.at(i))) {
            partners.push_back(&list.at(i));
        }
    }
    std::map<OtherHandKey, std::vector<PartnerEntry>> tables;

    std::vector<FinderResult> survivors;
    for (FinderResult& candidate : candidates) {
        if (candidate.rating == 0) {
            continue;
        }
        if (isTwoHanded(candidate.weapon->type)) {
            if (candidate.rating >= threshold) {
                survivors.push_back(std::move(candidate));
            }
            continue;
        }
        const std::int64_t missing = threshold - candidate.rating;
        if (missing <= 0) {
            survivors.push_back(std::move(candidate));
            continue;
        }
        auto [entry, isNew] = tables.try_emplace(keyOf(*candidate.weapon, settings));
        if (isNew) {
            entry->second = ratePartners(partners, partnerFilter, *candidate.weapon);
        }
        const std::vector<PartnerEntry>& table = entry->second;
        if (table.empty() || table.back().rating < missing) {
            continue;
        }
        const auto weakest =
            std::lower_bound(table.begin(), table.end(), missing,
                             [](const PartnerEntry& e, std::int64_t m) { return e.rating < m; });
        candidate.partnerLow = weakest->rating;
        candidate.partnerName = partners[weakest->index]->name;
        candidate.partnerHigh = table.back().rating;
        candidate.rating += candidate.partnerLow;
        survivors.push_back(std::move(candidate));
    }
    if (order == FinderOrder::Rating) {
        std::stable_sort(survivors.begin(), survivors.end(), ratesHigher);
    }
    return survivors;
}

std::vector<FinderResult> runFinder(const WeaponList& list, const CharacterProfile& profile,
                                    const Weapon* primaryWeapon, const Weapon* offHandWeapon,
                                    const CalcSettings& settings, const FinderQuery& query) {
    const FinderCriteria criteria = criteriaFor(query);
    switch (query.search) {
    case FinderSearch::PrimaryHand:
        return findForOneHand(list, profile, settings, criteria, RatedHand::Primary,
                              query.threshold, offHandWeapon, query.order);
    case FinderSearch::OffHand:
        return findForOneHand(list, profile, settings, criteria, RatedHand::Off, query.threshold,
                              primaryWeapon, query.order);
    case FinderSearch::BothHands:
        break;
    }
    return findForBothHands(list, profile, settings, criteria, query.threshold, query.order);
}

} // namespace hiltmark
