/*
 * Narrows the finder's weapon list by era and ownership before the search, and words where a
 * weapon lies and comes from. runLimitedFinder copies the weapons that pass into a temporary list,
 * searches that, and points the results back at the caller's weapons. Ownership is matched by
 * address, so an owned entry counts only when it points at the very weapon of the list passed in.
 * whereText puts the text of placesText before that of originText.
 */
#include "tools/finder_candidates.h"

#include <unordered_map>

namespace hiltmark {

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

} // namespace

bool withinEra(const Weapon& weapon, const WeaponSources& sources, Era eraUpTo) {
    if (eraUpTo == Era::Unknown) {
        return true;
    }
    const Era era = sources.eraOf(weapon);
    // The comparison relies on Era's values rising with time; Unknown is ruled out by itself, as
    // its number says nothing about age.
    return era != Era::Unknown && static_cast<int>(era) <= static_cast<int>(eraUpTo);
}

std::vector<FinderResult> runLimitedFinder(const WeaponList& list, const WeaponSources& sources,
                                           const std::vector<OwnedWeapon>& owned,
                                           const CandidateLimits& limits,
                                           const CharacterProfile& profile,
                                           const Weapon* primaryWeapon, const Weapon* offHandWeapon,
                                           const CalcSettings& settings, const FinderQuery& query,
                                           const WorkThreads& threads) {
    if (limits.eraUpTo == Era::Unknown && limits.owned == OwnedScope::Any) {
        return runFinder(list, profile, primaryWeapon, offHandWeapon, settings, query, threads);
    }
    // How many of each weapon the scope holds: one owned once is no
    // partner of itself.
    std::unordered_map<const Weapon*, std::size_t> ownedCount;
    if (limits.owned != OwnedScope::Any) {
        for (const OwnedWeapon& o : owned) {
            // AlsoBank counts every place, a narrower scope only those isAtHand accepts. Two
            // entries for the same weapon make its count 2.
            if (limits.owned == OwnedScope::AlsoBank || isAtHand(o.place)) {
                ++ownedCount[o.weapon];
            }
        }
    }
    // The search reads a weapon list; the candidates get one of their own, in
    // the list's order and in its blocks rather than one allocation each, and
    // the results are pointed back into the list.
    WeaponList candidates;
    std::vector<const Weapon*> originals;
    OwnPartners own;
    // candidates, originals and, under an ownership limit, ownedTwice grow together, so one index
    // means the same weapon in each. If weapons 0 and 2 of the list pass and 1 does not,
    // originals[1] is the list's weapon 2.
    for (std::size_t i = 0; i < list.count(); ++i) {
        const Weapon& w = list.at(i);
        const auto counted = ownedCount.find(&w);
        if (limits.owned != OwnedScope::Any && counted == ownedCount.end()) {
            continue;
        }
        if (!withinEra(w, sources, limits.eraUpTo)) {
            continue;
        }
        candidates.append(Weapon(w));
        originals.push_back(&w);
        if (limits.owned != OwnedScope::Any) {
            // counted can be read here because a weapon without an entry was skipped above
            // whenever ownership is limited.
            own.ownedTwice.push_back(counted->second >= 2);
        }
    }
    std::unordered_map<const Weapon*, const Weapon*> back;
    back.reserve(originals.size());
    // The addresses are taken after the last append, so they are the ones the search sees.
    for (std::size_t i = 0; i < candidates.count(); ++i) {
        back.emplace(&candidates.at(i), originals[i]);
    }
    std::vector<FinderResult> results =
        runFinder(candidates, profile, primaryWeapon, offHandWeapon, settings, query, threads, own);
    std::vector<FinderResult> mapped;
    mapped.reserve(results.size());
    for (const FinderResult& r : results) {
        mapped.push_back(r);
        // candidates ends with this call, so a result still pointing into it would dangle. The
        // ratings and the partner's name are copied unchanged.
        mapped.back().weapon = back.at(r.weapon);
    }
    return mapped;
}

std::string placesText(const Weapon& weapon, const std::vector<OwnedWeapon>& owned) {
    std::string text;
    for (const OwnedWeapon& o : owned) {
        if (o.weapon == &weapon) {
            text += (text.empty() ? "" : ", ") + std::string(placeName(o.place)) + " (" +
                    o.location + ")";
        }
    }
    return text;
}

std::string originText(const Weapon& weapon, const WeaponSources& sources) {
    const ItemOrigin* origin = sources.find(weapon);
    if (origin == nullptr) {
        return "era unknown; no known source";
    }
    std::string text(eraName(origin->era));
    // An origin may be on record without a known era; its drops and merchants are still listed
    // after this text.
    if (origin->era == Era::Unknown) {
        text = "era unknown";
    }
    if (!origin->drops.empty()) {
        text += "; drops in " + joined(origin->drops);
    }
    if (!origin->merchants.empty()) {
        text += "; sold in " + joined(origin->merchants);
    }
    // A known era with both lists empty reads, for example, "Kunark; no known source".
    if (origin->drops.empty() && origin->merchants.empty()) {
        text += "; no known source";
    }
    return text;
}

std::string whereText(const Weapon& weapon, const WeaponSources& sources,
                      const std::vector<OwnedWeapon>& owned) {
    const std::string places = placesText(weapon, owned);
    const std::string origin = originText(weapon, sources);
    return places.empty() ? origin : "owned: " + places + "; " + origin;
}

} // namespace hiltmark
