/*
 * Narrows the weapon list by era and ownership before a finder search, and describes in text where
 * a weapon lies and comes from. The search runs on a temporary list of copies, so every result has
 * to be turned back to the caller's weapon before that list goes away. The text half needs no
 * search: it joins the owned places with the era and sources looked up for one weapon.
 */
#include "tools/finder_candidates.h"

#include <unordered_map>
#include <unordered_set>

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
    // No limit passes before the lookup, so weapons without a known source are accepted here.
    if (eraUpTo == Era::Unknown) {
        return true;
    }
    const Era era = sources.eraOf(weapon);
    // The comparison relies on the enumerators of Era standing in order of time. Unknown is
    // refused by name, whatever its number, so it cannot slip under a limit.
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
    // Stays empty when ownership is not limited; the loop below then never consults it.
    std::unordered_set<const Weapon*> ownedSet;
    if (limits.owned != OwnedScope::Any) {
        const std::vector<const Weapon*> within = ownedWithin(owned, limits.owned);
        ownedSet.insert(within.begin(), within.end());
    }
    // The search reads a weapon list; the candidates get one of their own, in
    // the list's order and in its blocks rather than one allocation each, and
    // the results are pointed back into the list.
    WeaponList candidates;
    std::vector<const Weapon*> originals;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const Weapon& w = list.at(i);
        // Ownership goes by address, so the owned entries must point into this very list; an equal
        // weapon elsewhere does not count.
        if (limits.owned != OwnedScope::Any && !ownedSet.contains(&w)) {
            continue;
        }
        if (!withinEra(w, sources, limits.eraUpTo)) {
            continue;
        }
        candidates.append(Weapon(w));
        // Grows in step with candidates: index i in both means the same weapon.
        originals.push_back(&w);
    }
    // Built only after the last append, when the copies' addresses are final.
    std::unordered_map<const Weapon*, const Weapon*> back;
    back.reserve(originals.size());
    for (std::size_t i = 0; i < candidates.count(); ++i) {
        back.emplace(&candidates.at(i), originals[i]);
    }
    std::vector<FinderResult> results =
        runFinder(candidates, profile, primaryWeapon, offHandWeapon, settings, query, threads);
    std::vector<FinderResult> mapped;
    mapped.reserve(results.size());
    for (const FinderResult& r : results) {
        mapped.push_back(r);
        // The copies die with this function, so a pointer left unmapped would dangle. The partner
        // is kept as a name and needs no mapping.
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
    if (origin->era == Era::Unknown) {
        text = "era unknown";
    }
    if (!origin->drops.empty()) {
        text += "; drops in " + joined(origin->drops);
    }
    if (!origin->merchants.empty()) {
        text += "; sold in " + joined(origin->merchants);
    }
    // A record may exist with both lists empty; with an unknown era too, the text equals the one
    // for no record.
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
