/*
 * Translates class bits and weapon types into display names and file codes through fixed tables,
 * and reads a file code back into its type. The numeric values of bits and types serve directly as
 * table indexes, so each table must keep the order the header declares. A value outside its table
 * gives an empty text, and an unrecognised code gives NoType.
 */
#include "engine/weapon.h"

#include <array>

namespace hiltmark {

namespace {

constexpr std::array<std::string_view, classCount> classNames = {
    "Warrior", "Paladin", "Shadow Knight", "Ranger",   "Bard",   "Rogue",     "Monk",
    "Cleric",  "Druid",   "Shaman",        "Magician", "Wizard", "Enchanter", "Necromancer",
};

// Indexed by the weapon types proper (0 to 5) and HandToHand (6).
constexpr std::array<std::string_view, 7> typeNames = {
    "1H Slash", "2H Slash", "1H Blunt", "2H Blunt", "1H Piercing", "2H Piercing", "Hand-to-Hand",
};

// One entry shorter than typeNames, so typeFileCode gives HandToHand no code.
constexpr std::array<std::string_view, 6> typeCodes = {"1S", "2S", "1B", "2B", "1P", "2P"};

} // namespace

std::string_view className(int bit) {
    if (bit < 0 || bit >= classCount) {
        return {};
    }
    return classNames[static_cast<std::size_t>(bit)];
}

std::string_view typeDisplayName(WeaponType type) {
    // The signed index lets a negative value fail the range test before the cast to size_t.
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= static_cast<std::int32_t>(typeNames.size())) {
        return {};
    }
    return typeNames[static_cast<std::size_t>(index)];
}

std::string_view typeFileCode(WeaponType type) {
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= static_cast<std::int32_t>(typeCodes.size())) {
        return {};
    }
    return typeCodes[static_cast<std::size_t>(index)];
}

WeaponType typeFromFileCode(std::string_view text) {
    if (text.size() < 2) {
        return WeaponType::NoType;
    }
    // Whatever follows the two characters is ignored: "2Bx" reads as TwoHandBlunt, while "2b"
    // gives NoType.
    const std::string_view code = text.substr(0, 2);
    for (std::size_t i = 0; i < typeCodes.size(); ++i) {
        if (typeCodes[i] == code) {
            return static_cast<WeaponType>(i);
        }
    }
    return WeaponType::NoType;
}

bool isTwoHanded(WeaponType type) {
    return type == WeaponType::TwoHandSlash || type == WeaponType::TwoHandBlunt ||
           type == WeaponType::TwoHandPiercing;
}

bool isUsableBy(const Weapon& weapon, ClassMask mask) {
    return (weapon.usableBy & mask) != 0;
}

} // namespace hiltmark
