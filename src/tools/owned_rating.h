#pragma once

#include "engine/character.h"
#include "engine/settings.h"
#include "engine/weapon.h"

#include <optional>

namespace hiltmark {

// An owned weapon's DPM in one hand, the other hand empty, for the profile:
// what "Weapons I own" and the owned command show beside each weapon.
// Nothing where the weapon cannot go in that hand (a two-hander or a
// primary-only weapon in the off hand), or where the class has no off hand.
std::optional<int> handAloneDpm(const Weapon& weapon, bool primaryHand,
                                const CharacterProfile& profile, const CalcSettings& settings);

} // namespace hiltmark
