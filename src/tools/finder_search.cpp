#include "tools/finder_search.h"

#include "engine/rating.h"
#include "engine/text.h"

#include <algorithm>
#include <compare>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hiltmark {

namespace {

// The bits of a real, for comparing reals strictly.
std::uint64_t bitsOf(double value) {
    static_assert(sizeof(double) == sizeof(std::uint64_t));
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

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
    key.haste = wornHasteCounts ? bitsOf(weapon.haste) : 0;
    key.spellSeconds = weapon.hasteSpellSeconds;
    if (weapon.hasteSpellSeconds != 0) {
        key.spellChance = bitsOf(procChance(weapon.type, settings));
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
            .haste = bitsOf(w.haste),
            .spellSeconds = w.hasteSpellSeconds,
            .procDamage = w.procDamage,
            .procDotDamage = w.procDotDamage,
            .procDotSeconds = w.procDotSeconds,
            .procMinLevel = w.procMinLevel,
            .modStr = w.modStr};
}

// How many pieces to cut work into: a few per thread, to even out pieces that
// take longer than others, and a single one for one thread, which then does
// the work whole, in the order it comes.
std::size_t slicesFor(unsigned threads) {
    return threads <= 1 ? 1 : std::size_t{threads} * 4;
}

// Runs visit(out, weapon, position) over the list, handed out to the threads
// in slices. Each slice fills an Out of its own; they come back in list order.
// Everything a search needs of a weapon is taken in this one pass, while the
// weapon is at hand.
template <typename Out, typename Visit>
std::vector<Out> visitInSlices(const WeaponList& list, unsigned threads, const StopToken& stop,
                               Visit visit) {
    constexpr std::size_t smallestSlice = 1024;
    const std::size_t slices = std::max<std::size_t>(
        1, std::min<std::size_t>(slicesFor(threads), list.count() / smallestSlice));
    std::vector<Out> outs(slices);
    forEachItem(slices, threads, [&](std::size_t s) {
        const std::size_t end = sliceBegin(list.count(), slices, s + 1);
        for (std::size_t i = sliceBegin(list.count(), slices, s); i < end; ++i) {
            if (i % smallestSlice == 0 && stop.stop_requested()) {
                return;
            }
            visit(outs[s], list.at(i), i);
        }
    });
    return outs;
}

// The parts, one after the other.
template <typename T> std::vector<T> joined(std::vector<std::vector<T>>&& parts) {
    if (parts.size() == 1) {
        return std::move(parts.front());
    }
    std::size_t total = 0;
    for (const std::vector<T>& part : parts) {
        total += part.size();
    }
    std::vector<T> all;
    all.reserve(total);
    for (std::vector<T>& part : parts) {
        std::move(part.begin(), part.end(), std::back_inserter(all));
    }
    return all;
}

// A weapon that passed a filter, with its rating, by its place in the list.
// The finder's results are made only for the weapons that are kept.
struct Found {
    std::size_t position = 0;
    std::int64_t rating = 0;
    std::string_view name;
};

// The weapon's rating when it passes the filter.
std::optional<Found> foundBy(const FinderFilter& filter, const Weapon& weapon,
                             std::size_t position) {
    if (!filter.passesCriteria(weapon)) {
        return std::nullopt;
    }
    // The real DPM is compared, so 57.9 does not reach 58 although it shows 57.
    const double dpm = filter.dpmOf(weapon);
    if (dpm < filter.minDpm) {
        return std::nullopt;
    }
    return Found{position, truncateDpm(dpm), weapon.name};
}

// Orders the items by rating, highest first, or by name, letter case
// ignored; equals keep the order they came in. Names are sorted by their
// small-letter keys, made once per name on the threads, which order them as
// compareIgnoringCase does.
template <typename T, typename FoundOf>
void sortByOrder(std::vector<T>& items, FinderOrder order, unsigned threads, FoundOf foundOf) {
    if (order == FinderOrder::Rating) {
        stableSortOn(items, threads, [&foundOf](const T& a, const T& b) {
            return foundOf(a).rating > foundOf(b).rating;
        });
        return;
    }
    struct Keyed {
        std::string_view key;
        std::size_t index;
    };
    std::vector<Keyed> keyed(items.size());
    const std::size_t slices =
        std::max<std::size_t>(1, std::min<std::size_t>(slicesFor(threads), items.size() / 1024));
    std::vector<std::string> keys(slices);
    forEachItem(slices, threads, [&](std::size_t s) {
        const std::size_t first = sliceBegin(items.size(), slices, s);
        const std::size_t last = sliceBegin(items.size(), slices, s + 1);
        std::size_t length = 0;
        for (std::size_t i = first; i < last; ++i) {
            length += foundOf(items[i]).name.size();
        }
        // Reserved whole, so the views into it stay valid.
        std::string& text = keys[s];
        text.reserve(length);
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t start = text.size();
            appendLowerCaseText(text, foundOf(items[i]).name);
            keyed[i] = {std::string_view(text).substr(start), i};
        }
    });
    stableSortOn(keyed, threads, [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const Keyed& k : keyed) {
        sorted.push_back(std::move(items[k.index]));
    }
    items = std::move(sorted);
}

FinderResult resultOf(const WeaponList& list, const Found& found) {
    FinderResult result(list.at(found.position));
    result.rating = found.rating;
    return result;
}

// Partners that rate alike. The one named is the group's last weapon in the
// list, and among equally weak groups the one whose last weapon comes last:
// the weapon a rating sort that keeps the list's order among equals would put
// at the end of the partners.
struct PartnerGroup {
    const Weapon* weapon; // the last of the group
    std::size_t position; // its place in the list
};

// A weapon that may be a partner, with the fields its rating reads.
struct PartnerEntry {
    RatedFields fields;
    std::size_t position;
};

// The groups of the partners (in list order), in list order, the order the
// weapons lie in memory.
std::vector<PartnerGroup> partnerGroups(std::vector<PartnerEntry> entries, const WeaponList& list,
                                        unsigned threads) {
    stableSortOn(entries, threads,
                 [](const PartnerEntry& a, const PartnerEntry& b) { return a.fields < b.fields; });
    std::vector<bool> lastOfGroup(list.count());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (e + 1 == entries.size() || entries[e + 1].fields != entries[e].fields) {
            lastOfGroup[entries[e].position] = true;
        }
    }
    std::vector<PartnerGroup> groups;
    for (std::size_t i = 0; i < lastOfGroup.size(); ++i) {
        if (lastOfGroup[i]) {
            groups.push_back({&list.at(i), i});
        }
    }
    return groups;
}

struct Weakest {
    std::int64_t rating = 0;
    const PartnerGroup* group = nullptr;

    // Weaker: a lower rating, or the same from a group later in the list. Two
    // groups never share a position, so this orders any set of partners one
    // way, however they are split up and put together again.
    bool isWeakerThan(const Weakest& other) const {
        return group != nullptr &&
               (other.group == nullptr || rating < other.rating ||
                (rating == other.rating && group->position > other.group->position));
    }
};

// A primary-hand candidate of the both-hands search, and the weakest partner
// that closes its gap (none when it needs none).
struct Candidate {
    Found found;
    std::int64_t partnerLow = 0;
    std::int64_t partnerHigh = 0;
    const Weapon* partner = nullptr;
};

// The candidates of one kind: indices into the candidates, in list order, and
// their gaps to the threshold, sorted and without repeats.
struct Kind {
    std::vector<std::size_t> candidates;
    std::vector<std::int64_t> gaps;
};

// The waiting candidates of each kind in one slice of the list, by their
// place in the slice.
using SliceKinds = std::map<OtherHandKey, std::vector<std::size_t>>;

// The kinds of the slices put together, each kind's candidates in list order;
// firsts holds where each slice's candidates begin.
std::vector<Kind> kindsOf(std::vector<SliceKinds>& slices, const std::vector<std::size_t>& firsts,
                          const std::vector<Candidate>& candidates, std::int32_t threshold,
                          unsigned threads) {
    SliceKinds all;
    for (std::size_t s = 0; s < slices.size(); ++s) {
        for (auto& [key, members] : slices[s]) {
            std::vector<std::size_t>& kind = all[key];
            for (const std::size_t c : members) {
                kind.push_back(firsts[s] + c);
            }
        }
    }
    std::vector<Kind> kinds(all.size());
    std::size_t k = 0;
    for (auto& entry : all) {
        kinds[k++].candidates = std::move(entry.second);
    }
    forEachItem(kinds.size(), threads, [&](std::size_t k) {
        Kind& kind = kinds[k];
        for (const std::size_t c : kind.candidates) {
            kind.gaps.push_back(threshold - candidates[c].found.rating);
        }
        std::sort(kind.gaps.begin(), kind.gaps.end());
        kind.gaps.erase(std::unique(kind.gaps.begin(), kind.gaps.end()), kind.gaps.end());
    });
    return kinds;
}

// What one slice of the partners holds for one kind: the weakest partner in
// each range between two gaps, and the best rating of all.
struct PartnerSlice {
    std::vector<Weakest> weakest;
    std::int64_t best = 0;
};

// Rates the partners from first to last with the filter's other-hand weapon.
// The gaps split the ratings into ranges; each partner counts in the range it
// falls in, and one below the smallest gap closes none.
PartnerSlice rateSlice(const FinderFilter& filter, const std::vector<std::int64_t>& gaps,
                       const std::vector<PartnerGroup>& groups, std::size_t first, std::size_t last,
                       const StopToken& stop) {
    PartnerSlice slice;
    slice.weakest.resize(gaps.size());
    for (std::size_t g = first; g < last; ++g) {
        if (g % 1024 == 0 && stop.stop_requested()) {
            break;
        }
        const PartnerGroup& group = groups[g];
        const Weakest partner{truncateDpm(filter.dpmOf(*group.weapon)), &group};
        slice.best = std::max(slice.best, partner.rating);
        if (partner.rating < gaps.front()) {
            continue;
        }
        const auto above = std::upper_bound(gaps.begin(), gaps.end(), partner.rating);
        Weakest& range = slice.weakest[static_cast<std::size_t>(above - gaps.begin() - 1)];
        if (partner.isWeakerThan(range)) {
            range = partner;
        }
    }
    return slice;
}

// Pairs each kind's candidates with their partners, rated once per kind with
// the kind's first candidate in the other hand (a candidate no partner can
// help is dropped with a rating of 0). The kinds, and the partners of each
// kind in slices, are rated side by side on the threads; the slices are then
// put together, and the weakest of each range, carried down from the ranges
// above, is the weakest that closes each gap.
void pairKinds(std::vector<Candidate>& candidates, const std::vector<Kind>& kinds,
               const std::vector<PartnerGroup>& groups, const WeaponList& list,
               const FinderFilter& partnerFilter, std::int32_t threshold, unsigned threads,
               const StopToken& stop) {
    // Enough work items to keep every thread busy, none too short to pay for
    // its hand-out.
    constexpr std::size_t smallestSlice = 512;
    const std::size_t wanted = (slicesFor(threads) + kinds.size() - 1) / kinds.size();
    const std::size_t slices =
        std::max<std::size_t>(1, std::min(wanted, groups.size() / smallestSlice));
    std::vector<PartnerSlice> rated(kinds.size() * slices);
    forEachItem(rated.size(), threads, [&](std::size_t item) {
        const Kind& kind = kinds[item / slices];
        const std::size_t s = item % slices;
        FinderFilter filter = partnerFilter;
        filter.profile.otherHandWeapon =
            &list.at(candidates[kind.candidates.front()].found.position);
        rated[item] = rateSlice(filter, kind.gaps, groups, sliceBegin(groups.size(), slices, s),
                                sliceBegin(groups.size(), slices, s + 1), stop);
    });
    if (stop.stop_requested()) {
        return;
    }

    for (std::size_t k = 0; k < kinds.size(); ++k) {
        PartnerSlice& all = rated[k * slices];
        for (std::size_t s = 1; s < slices; ++s) {
            const PartnerSlice& slice = rated[k * slices + s];
            all.best = std::max(all.best, slice.best);
            for (std::size_t r = 0; r < all.weakest.size(); ++r) {
                if (slice.weakest[r].isWeakerThan(all.weakest[r])) {
                    all.weakest[r] = slice.weakest[r];
                }
            }
        }
        std::vector<Weakest>& weakest = all.weakest;
        for (std::size_t j = weakest.size(); j-- > 1;) {
            if (weakest[j].isWeakerThan(weakest[j - 1])) {
                weakest[j - 1] = weakest[j];
            }
        }

        const std::vector<std::int64_t>& gaps = kinds[k].gaps;
        for (const std::size_t c : kinds[k].candidates) {
            Candidate& candidate = candidates[c];
            const auto gap =
                std::lower_bound(gaps.begin(), gaps.end(), threshold - candidate.found.rating);
            const Weakest& partner = weakest[static_cast<std::size_t>(gap - gaps.begin())];
            if (partner.group == nullptr) {
                candidate.found.rating = 0;
                continue;
            }
            candidate.partnerLow = partner.rating;
            candidate.partner = partner.group->weapon;
            candidate.partnerHigh = all.best;
            candidate.found.rating += partner.rating;
        }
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
                                         FinderOrder order, const WorkThreads& threads) {
    const unsigned count = threadCount(threads);
    const FinderFilter filter(profile, criteria, minDpm, hand, settings, otherHandWeapon);
    std::vector<Found> found = joined(visitInSlices<std::vector<Found>>(
        list, count, threads.stop,
        [&filter](std::vector<Found>& out, const Weapon& weapon, std::size_t position) {
            if (const std::optional<Found> f = foundBy(filter, weapon, position)) {
                out.push_back(*f);
            }
        }));
    if (threads.stop.stop_requested()) {
        return {};
    }
    sortByOrder(found, order, count, [](const Found& f) -> const Found& { return f; });
    std::vector<FinderResult> results;
    results.reserve(found.size());
    for (const Found& f : found) {
        results.push_back(resultOf(list, f));
    }
    return results;
}

std::vector<FinderResult> findForBothHands(const WeaponList& list, const CharacterProfile& profile,
                                           const CalcSettings& settings,
                                           const FinderCriteria& criteria, std::int32_t threshold,
                                           FinderOrder order, const WorkThreads& threads) {
    const unsigned count = threadCount(threads);
    const StopToken& stop = threads.stop;
    const FinderFilter first(profile, criteria, 0, RatedHand::Primary, settings, nullptr);
    const FinderFilter partnerFilter(profile, partnerCriteria(criteria), 0, RatedHand::Off,
                                     settings, nullptr);

    // The candidates in list order (the order asked for is made at the end),
    // and the weapons that may be their partners. Two-handers short of the
    // threshold are dropped at once (a rating of 0 drops a candidate), and so
    // are one-handers without a rating; one-handers that reach it alone need
    // no partner, the others wait for theirs.
    struct Pass {
        std::vector<Candidate> candidates;
        SliceKinds kinds;
        std::vector<PartnerEntry> partners;
    };
    std::vector<Pass> passes = visitInSlices<Pass>(
        list, count, stop, [&](Pass& out, const Weapon& weapon, std::size_t position) {
            if (std::optional<Found> found = foundBy(first, weapon, position)) {
                Candidate& candidate = out.candidates.emplace_back();
                candidate.found = *found;
                if (isTwoHanded(weapon.type)) {
                    if (found->rating < threshold) {
                        candidate.found.rating = 0;
                    }
                } else if (found->rating != 0 && found->rating < threshold) {
                    out.kinds[keyOf(weapon, profile, settings)].push_back(out.candidates.size() -
                                                                          1);
                }
            }
            if (partnerFilter.passesCriteria(weapon)) {
                out.partners.push_back({ratedFieldsOf(weapon), position});
            }
        });
    std::vector<std::vector<Candidate>> candidateParts;
    std::vector<SliceKinds> kindParts;
    std::vector<std::vector<PartnerEntry>> partnerParts;
    std::vector<std::size_t> firsts;
    std::size_t offset = 0;
    for (Pass& pass : passes) {
        firsts.push_back(offset);
        offset += pass.candidates.size();
        candidateParts.push_back(std::move(pass.candidates));
        kindParts.push_back(std::move(pass.kinds));
        partnerParts.push_back(std::move(pass.partners));
    }
    std::vector<Candidate> candidates = joined(std::move(candidateParts));

    // The kinds and the partner groups are made side by side; they need
    // nothing of each other.
    std::vector<Kind> kinds;
    std::vector<PartnerGroup> groups;
    const bool anyWaits = std::any_of(kindParts.begin(), kindParts.end(),
                                      [](const SliceKinds& part) { return !part.empty(); });
    if (anyWaits && !stop.stop_requested()) {
        forEachItem(2, count, [&](std::size_t item) {
            if (item == 0) {
                kinds = kindsOf(kindParts, firsts, candidates, threshold, count);
            } else {
                groups = partnerGroups(joined(std::move(partnerParts)), list, count);
            }
        });
        pairKinds(candidates, kinds, groups, list, partnerFilter, threshold, count, stop);
    }
    if (stop.stop_requested()) {
        return {};
    }

    // The survivors, by their place among the candidates.
    std::vector<std::size_t> kept;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (candidates[c].found.rating != 0) {
            kept.push_back(c);
        }
    }
    // By name; or by the combined rating, then by the candidate's own (the
    // order of a first pass by rating), and equals in list order either way.
    if (order == FinderOrder::Rating) {
        stableSortOn(kept, count, [&candidates](std::size_t a, std::size_t b) {
            const Candidate& x = candidates[a];
            const Candidate& y = candidates[b];
            if (x.found.rating != y.found.rating) {
                return x.found.rating > y.found.rating;
            }
            return x.found.rating - x.partnerLow > y.found.rating - y.partnerLow;
        });
    } else {
        sortByOrder(kept, order, count,
                    [&candidates](std::size_t c) -> const Found& { return candidates[c].found; });
    }

    std::vector<FinderResult> results;
    results.reserve(kept.size());
    for (const std::size_t c : kept) {
        const Candidate& candidate = candidates[c];
        FinderResult& result = results.emplace_back(resultOf(list, candidate.found));
        if (candidate.partner != nullptr) {
            result.partnerLow = candidate.partnerLow;
            result.partnerName = candidate.partner->name;
            result.partnerHigh = candidate.partnerHigh;
        }
    }
    return results;
}

std::vector<FinderResult> runFinder(const WeaponList& list, const CharacterProfile& profile,
                                    const Weapon* primaryWeapon, const Weapon* offHandWeapon,
                                    const CalcSettings& settings, const FinderQuery& query,
                                    const WorkThreads& threads) {
    const FinderCriteria criteria = criteriaFor(query);
    switch (query.search) {
    case FinderSearch::PrimaryHand:
        return findForOneHand(list, profile, settings, criteria, RatedHand::Primary,
                              query.threshold, offHandWeapon, query.order, threads);
    case FinderSearch::OffHand:
        return findForOneHand(list, profile, settings, criteria, RatedHand::Off, query.threshold,
                              primaryWeapon, query.order, threads);
    case FinderSearch::BothHands:
        break;
    }
    return findForBothHands(list, profile, settings, criteria, query.threshold, query.order,
                            threads);
}

} // namespace hiltmark
