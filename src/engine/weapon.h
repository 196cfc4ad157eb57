#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hiltmark {

// Weapon types 0 to 5 are the weapon types proper (odd values two-handed); the
// other three exist only inside the rating and the main window.
enum class WeaponType : std::int32_t {
    OneHandSlash = 0,
    TwoHandSlash = 1,
    OneHandBlunt = 2,
    TwoHandBlunt = 3,
    OneHandPiercing = 4,
    TwoHandPiercing = 5,
    HandToHand = 6,
    Bash = 7,
    NoType = 8,
};

// One bit per character class. Bits 0 to 6 are the seven rated classes.
using ClassMask = std::uint16_t;

namespace ClassBit {
inline constexpr ClassMask Warrior = 1;
inline constexpr ClassMask Paladin = 2;
inline constexpr ClassMask ShadowKnight = 4;
inline constexpr ClassMask Ranger = 8;
inline constexpr ClassMask Bard = 16;
inline constexpr ClassMask Rogue = 32;
inline constexpr ClassMask Monk = 64;
inline constexpr ClassMask Cleric = 128;
inline constexpr ClassMask Druid = 256;
inline constexpr ClassMask Shaman = 512;
inline constexpr ClassMask Magician = 1024;
inline constexpr ClassMask Wizard = 2048;
inline constexpr ClassMask Enchanter = 4096;
inline constexpr ClassMask Necromancer = 8192;
} // namespace ClassBit

inline constexpr int classCount = 14;

// The class shown for bit i (0 to 13), "Warrior" to "Necromancer"; empty outside.
std::string_view className(int bit);

// Hand restriction letters.
inline constexpr char handEither = 'N';
inline constexpr char handPrimaryOnly = 'P';
inline constexpr char handOffOnly = 'O';

struct Weapon {
    std::string name;
    std::int32_t damage = 0;
    std::int32_t delay = 0;
    double haste = 0.0;
    std::int32_t procDamage = 0;
    std::int32_t procDotDamage = 0;
    std::int32_t procDotSeconds = 0;
    WeaponType type = WeaponType::NoType;
    ClassMask usableBy = 0;
    std::string procName;
    std::int16_t procMinLevel = 0;
    std::string notes;
    std::int16_t modStr = 0;
    std::int16_t modDex = 0;
    std::int16_t modAgi = 0;
    std::int16_t modSta = 0;
    std::int16_t modInt = 0;
    std::int16_t modWis = 0;
    std::int16_t modCha = 0;
    std::int16_t modMagic = 0;
    std::int16_t modFire = 0;
    std::int16_t modCold = 0;
    std::int16_t modPoison = 0;
    std::int16_t modDisease = 0;
    std::int16_t modMana = 0;
    std::int16_t modAc = 0;
    std::int16_t modHp = 0;
    char hand = handEither;
    bool lore = false;
    bool noLongerDropped = false;
    bool suppress = false;
    bool rangeSlot = false;
    bool noDrop = false;
    bool noRent = false;
    bool magic = false;
    bool allowsBash = false;
    std::int16_t hasteSpellSeconds = 0;
    bool artifact = false;

    bool operator==(const Weapon&) const = default;
};

// "1H Slash" ... "2H Piercing", "Hand-to-Hand"; empty for Bash, NoType and
// values outside the enumeration.
std::string_view typeDisplayName(WeaponType type);

// "1S", "2S", "1B", "2B", "1P", "2P" for types 0 to 5; empty otherwise.
std::string_view typeFileCode(WeaponType type);

// The type whose code equals the first two characters of the text; NoType
// when none does (codes are upper case).
WeaponType typeFromFileCode(std::string_view text);

// Types 1, 3 and 5.
bool isTwoHanded(WeaponType type);

// usableBy AND mask is not zero.
bool isUsableBy(const Weapon& weapon, ClassMask mask);

} // namespace hiltmark
