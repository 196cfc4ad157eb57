#pragma once

#include "data/owned.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "engine/character.h"
#include "engine/settings.h"
#include "engine/weapon.h"
#include "tools/finder_search.h"

#include <string>
#include <vector>

namespace hiltmark {

// Which weapons the finder looks at before it rates any: those of a server's
// era and those the character owns. They limit the partners of a both-hands
// search as well, so "the best pair from my bags" pairs owned weapons only.
struct CandidateLimits {
    // Unknown: any era. Otherwise weapons whose known era is this one or an
    // earlier one; a weapon with no known source is left out.
    Era eraUpTo = Era::Unknown;
    OwnedScope owned = OwnedScope::Any;
};

// Whether the weapon passes the era limit.
bool withinEra(const Weapon& weapon, const WeaponSources& sources, Era eraUpTo);

// The finder's search of the query over the weapons the limits let through,
// with the results pointing into the given list as runFinder's do. Without
// limits it is runFinder itself.
std::vector<FinderResult> runLimitedFinder(const WeaponList& list, const WeaponSources& sources,
                                           const std::vector<OwnedWeapon>& owned,
                                           const CandidateLimits& limits,
                                           const CharacterProfile& profile,
                                           const Weapon* primaryWeapon, const Weapon* offHandWeapon,
                                           const CalcSettings& settings, const FinderQuery& query,
                                           const WorkThreads& threads = {});

// What the finder shows beside a result: where the owned weapon lies
// ("worn (Primary), bank (Bank2)") when the character owns it, then its era
// and where it drops and is sold ("Kunark; drops in Chardok; sold in ...").
std::string whereText(const Weapon& weapon, const WeaponSources& sources,
                      const std::vector<OwnedWeapon>& owned);

// The owned places of a weapon as whereText writes them; empty when not owned.
std::string placesText(const Weapon& weapon, const std::vector<OwnedWeapon>& owned);

// The era and sources of a weapon as whereText writes them.
std::string originText(const Weapon& weapon, const WeaponSources& sources);

} // namespace hiltmark
