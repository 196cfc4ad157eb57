// The weapon file reader on any bytes, and its round trip: whatever it reads,
// a save writes a file that reads back as the same records and is written
// again byte for byte. Numbers, flags, the type and the classes already come
// through the first save unchanged.
#include "fuzz_support.h"

#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "engine/text.h"

#include <vector>

namespace hiltmark {
namespace {

// Puts the text in the scratch file, loads it into the list and returns how many messages the
// reader gave. The messages themselves are dropped, because for a file the program saved the right
// count is zero.
std::size_t readBack(const std::string& path, const std::string& text, WeaponList& list) {
    fuzz::writeFile(path, text);
    std::size_t bad = 0;
    readWeaponFile(path, list, [&bad](const std::string&) { ++bad; });
    return bad;
}

// Covers what the first save must already keep. The texts are left out, so a name that changes in
// that save is not reported here. Haste is compared as the printed percentage, so two doubles that
// differ only beyond the printed digits count as equal.
bool sameNumbersAndFlags(const Weapon& a, const Weapon& b) {
    return a.damage == b.damage && a.delay == b.delay &&
           generalNumber(a.haste * 100.0) == generalNumber(b.haste * 100.0) &&
           a.procDamage == b.procDamage && a.procDotDamage == b.procDotDamage &&
           a.procDotSeconds == b.procDotSeconds && a.type == b.type && a.usableBy == b.usableBy &&
           a.procMinLevel == b.procMinLevel && a.modStr == b.modStr && a.modDex == b.modDex &&
           a.modAgi == b.modAgi && a.modSta == b.modSta && a.modInt == b.modInt &&
           a.modWis == b.modWis && a.modCha == b.modCha && a.modMagic == b.modMagic &&
           a.modFire == b.modFire && a.modCold == b.modCold && a.modPoison == b.modPoison &&
           a.modDisease == b.modDisease && a.modMana == b.modMana && a.modAc == b.modAc &&
           a.modHp == b.modHp && a.lore == b.lore && a.noLongerDropped == b.noLongerDropped &&
           a.suppress == b.suppress && a.rangeSlot == b.rangeSlot && a.noDrop == b.noDrop &&
           a.noRent == b.noRent && a.magic == b.magic && a.allowsBash == b.allowsBash &&
           a.hasteSpellSeconds == b.hasteSpellSeconds && a.artifact == b.artifact;
}

} // namespace
} // namespace hiltmark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hiltmark;
    static const std::string path = fuzz::scratchPath("weapon");
    fuzz::writeFile(path, fuzz::bytes(data, size));
    WeaponList first;
    // Arbitrary bytes may well draw complaints, but a complaint must say something.
    readWeaponFile(path, first, [](const std::string& message) { FUZZ_CHECK(!message.empty()); });

    const std::string saved = weaponFileText(first.pointers());
    WeaponList second;
    FUZZ_CHECK(readBack(path, saved, second) == 0);
    // Checked before the loop, which uses one index for both lists.
    FUZZ_CHECK(second.count() == first.count());
    for (std::size_t i = 0; i < first.count(); ++i) {
        FUZZ_CHECK(sameNumbersAndFlags(first.at(i), second.at(i)));
    }

    const std::string savedAgain = weaponFileText(second.pointers());
    FUZZ_CHECK(savedAgain == saved);
    WeaponList third;
    FUZZ_CHECK(readBack(path, savedAgain, third) == 0);
    FUZZ_CHECK(third.count() == second.count());
    for (std::size_t i = 0; i < second.count(); ++i) {
        // Whole records are compared from here on: the texts have been through one save, so a
        // second must change nothing at all.
        FUZZ_CHECK(third.at(i) == second.at(i));
    }
    return 0;
}
