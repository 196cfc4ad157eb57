#pragma once

#include "engine/character.h"
#include "engine/weapon.h"

#include <cstdint>
#include <string>

namespace hiltmark::test {

// A plain weapon of the rating tests: only what the rating reads from every
// weapon is set; a test sets the rest itself.
inline Weapon weaponOf(WeaponType type, int damage, int delay) {
    Weapon w;
    w.name = "Test weapon";
    w.type = type;
    w.damage = static_cast<decltype(w.damage)>(damage);
    w.delay = static_cast<decltype(w.delay)>(delay);
    return w;
}

// A weapon every class may use, in either hand, with nothing else set.
inline Weapon anyClassWeapon(const std::string& name, WeaponType type, int damage, int delay) {
    Weapon w = weaponOf(type, damage, delay);
    w.name = name;
    w.usableBy = 0x3fff;
    return w;
}

inline CharacterProfile characterOf(ClassMask classBit, int level, int str) {
    CharacterProfile p;
    p.classBit = classBit;
    p.level = static_cast<std::uint16_t>(level);
    p.str = static_cast<std::uint16_t>(str);
    return p;
}

} // namespace hiltmark::test
