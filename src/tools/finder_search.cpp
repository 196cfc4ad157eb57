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

OtherHandKey keyOf(const Weapon& weapon, const CharacterProfile& profile,
                   const CalcSettings& settings) {
    OtherHandKey key;
    key.modStr = weapon.modStr;
    // A worn haste no greater than the character's own never counts.
    const bool wornHasteCounts = weapon.hasteSpellSeconds != 0 || weapon.haste > profile.haste;
    key.haste = wornHasteCounts ? std::bit_cast<std::uint64_t>(weapon.haste) : 0;
    key.spellSeconds = weapon.hasteSpellSeconds;
    if (weapon.hasteSpellSeconds != 0) {
        key.spellChance = std::bit_cast<std::uint64_t>(procChance(weapon.type, settings));
    }
    return key;
}

// The fields of a weapon that its own rating reads. Partners that agree on all
// of them rate alike in every context, so each such group is rated once.
struct RatedFields {
    std::int32_t damage = 0;
    std::int32_t delay = 0;
    WeaponType type = WeaponType::NoType;
    std::uint64_t haste = 0;
    std::int16_t spellSeconds = 0;
    std::int32_t procDamage = 0;
    std::int32_t procDotDamage = 0;
    std::int32_t procDotSeconds = 0;
    std::int16_t procMinLevel = 0;
    std::int16_t modStr = 0;

    auto operator<=>(const RatedFields&) const = default;
};

RatedFields ratedFieldsOf(const Weapon& w) {
    return {.damage = w.damage,
            .delay = w.delay,
            .type = w.type,
            .haste = std::bit_cast<std::uint64_t>(w.haste),
            .spellSeconds = w.hasteSpellSeconds,
            .procDamage = w.procDamage,
            .procDotDamage = w.procDotDamage,
            .procDotSeconds = w.procDotSeconds,
            .procMinLevel = w.procMinLevel,
            .modStr = w.modStr};
}

// Partners that rate alike. The one named is the group's last weapon in the
// list, and among equally weak groups the one whose last weapon comes last:
// the weapon a rating sort that keeps the list's order among equals would put
// at the end of the partners.
struct PartnerGroup {
    const Weapon* weapon; // the last of the group
    std::size_t position; // its place in the list
};

std::vector<PartnerGroup> partnerGroups(const WeaponList& list, const FinderFilter& filter) {
    struct Entry {
        RatedFields fields;
        std::size_t position;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (filter.passesCriteria(list.at(i))) {
            entries.push_back({ratedFieldsOf(list.at(i)), i});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.fields != b.fields ? a.fields < b.fields : a.position < b.position;
    });
    std::vector<PartnerGroup> groups;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (e + 1 == entries.size() || entries[e + 1].fields != entries[e].fields) {
            groups.push_back({&list.at(entries[e].position), entries[e].position});
        }
    }
    // In list order, the order the weapons lie in memory.
    std::sort(groups.begin(), groups.end(),
              [](const PartnerGroup& a, const PartnerGroup& b) { return a.position < b.position; });
    return groups;
}

struct Weakest {
    std::int64_t rating = 0;
    const PartnerGroup* group = nullptr;

    bool isWeakerThan(const Weakest& other) const {
        return group != nullptr &&
               (other.group == nullptr || rating < other.rating ||
                (rating == other.rating && group->position > other.group->position));
    }
};

// Pairs the candidates of one kind (indices into candidates, all one-handed
// and short of the threshold) with their partners, rated once with the first
// of them in the other hand. A candidate no partner can help is dropped
// (rating 0). The candidates' gaps, sorted, split the ratings into ranges:
// the weakest partner of each range, carried down from the ranges above,
// is the weakest that closes each gap.
void pairKind(std::vector<FinderResult>& candidates, const std::vector<std::size_t>& kind,
              const std::vector<PartnerGroup>& groups, FinderFilter& partnerFilter,
              std::int32_t threshold) {
    std::vector<std::int64_t> gaps;
    for (const std::size_t c : kind) {
        gaps.push_back(threshold - candidates[c].rating);
    }
    std::sort(gaps.begin(), gaps.end());
    gaps.erase(std::unique(gaps.begin(), gaps.end()), gaps.end());

    std::vector<Weakest> weakest(gaps.size());
    std::int64_t best = 0;
    partnerFilter.profile.otherHandWeapon = candidates[kind.front()].weapon;
    for (const PartnerGroup& group : groups) {
        const Weakest partner{truncateDpm(partnerFilter.dpmOf(*group.weapon)), &group};
        best = std::max(best, partner.rating);
        if (partner.rating < gaps.front()) {
            continue; // closes no gap
        }
        const auto above = std::upper_bound(gaps.begin(), gaps.end(), partner.rating);
        Weakest& range = weakest[static_cast<std::size_t>(above - gaps.begin() - 1)];
        if (partner.isWeakerThan(range)) {
            range = partner;
        }
    }
    for (std::size_t j = weakest.size(); j-- > 1;) {
        if (weakest[j].isWeakerThan(weakest[j - 1])) {
            weakest[j - 1] = weakest[j];
        }
    }

    for (const std::size_t c : kind) {
        FinderResult& candidate = candidates[c];
        const auto gap = std::lower_bound(gaps.begin(), gaps.end(), threshold - candidate.rating);
        const Weakest& partner = weakest[static_cast<std::size_t>(gap - gaps.begin())];
        if (partner.group == nullptr) {
            candidate.rating = 0;
            continue;
        }
        candidate.partnerLow = partner.rating;
        candidate.partnerName = partner.group->weapon->name;
        candidate.partnerHigh = best;
        candidate.rating += partner.rating;
    }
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
    // The candidates in list order; the order asked for is made at the end.
    const FinderFilter first(profile, criteria, 0, RatedHand::Primary, settings, nullptr);
    std::vector<FinderResult> candidates;
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (std::optional<FinderResult> candidate = first.evaluate(list.at(i))) {
            candidates.push_back(std::move(*candidate));
        }
    }

    // Two-handers and one-handers that reach the threshold alone are settled
    // at once (a rating of 0 drops a candidate); the others wait for their
    // partners, grouped by what they change in the other hand.
    std::map<OtherHandKey, std::vector<std::size_t>> kinds;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        FinderResult& candidate = candidates[c];
        if (isTwoHanded(candidate.weapon->type)) {
            if (candidate.rating < threshold) {
                candidate.rating = 0;
            }
        } else if (candidate.rating != 0 && candidate.rating < threshold) {
            kinds[keyOf(*candidate.weapon, profile, settings)].push_back(c);
        }
    }
    if (!kinds.empty()) {
        FinderFilter partnerFilter(profile, partnerCriteria(criteria), 0, RatedHand::Off, settings,
                                   nullptr);
        const std::vector<PartnerGroup> groups = partnerGroups(list, partnerFilter);
        for (const auto& [key, kind] : kinds) {
            pairKind(candidates, kind, groups, partnerFilter, threshold);
        }
    }

    std::vector<FinderResult> survivors;
    for (FinderResult& candidate : candidates) {
        if (candidate.rating != 0) {
            survivors.push_back(std::move(candidate));
        }
    }
    // By name; or by the combined rating, then by the candidate's own (the
    // order of a first pass by rating), and equals in list order either way.
    if (order == FinderOrder::Rating) {
        std::stable_sort(survivors.begin(), survivors.end(),
                         [](const FinderResult& a, const FinderResult& b) {
                             if (a.rating != b.rating) {
                                 return a.rating > b.rating;
                             }
                             return a.rating - a.partnerLow > b.rating - b.partnerLow;
                         });
    } else {
        std::stable_sort(
            survivors.begin(), survivors.end(),
            [](const FinderResult& a, const FinderResult& b) { return namesBefore(a, b); });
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
