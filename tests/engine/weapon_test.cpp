/*
 * Checks the weapon record and the lookups around it: fresh and copied records, class masks, and
 * the mapping between weapon types, display names and two-character file codes. Whether a class
 * can use a weapon depends on the bits shared by usableBy and the mask asked about. Unknown types,
 * codes and class bits give an empty string or NoType instead of an error.
 */
#include "engine/weapon.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hiltmark {
namespace {

TEST(WeaponRecord, NewRecordIsUntypedEitherHandAndEmpty) {
    const Weapon w;
    EXPECT_EQ(w.type, WeaponType::NoType);
    EXPECT_EQ(static_cast<int>(w.type), 8);
    EXPECT_EQ(w.hand, 'N');
    EXPECT_EQ(w.usableBy, 0);
    EXPECT_EQ(w.damage, 0);
    EXPECT_EQ(w.delay, 0);
    EXPECT_EQ(w.haste, 0.0);
    EXPECT_EQ(w.hasteSpellSeconds, 0);
    EXPECT_TRUE(w.name.empty());
    EXPECT_TRUE(w.procName.empty());
    EXPECT_FALSE(w.lore || w.noLongerDropped || w.suppress || w.rangeSlot || w.noDrop || w.noRent ||
                 w.magic || w.allowsBash || w.artifact);
}

TEST(WeaponRecord, CopyTakesEveryFieldStringsByValue) {
    Weapon w;
    w.name = "Blade";
    w.notes = "sharp";
    w.procName = "Fire";
    w.modHp = 25;
    w.hand = handOffOnly;
    w.artifact = true;
    Weapon copy = w;
    EXPECT_EQ(copy, w);
    // Changing the source after the copy shows that the two records do not share their string
    // storage.
    w.name += " of Old";
    EXPECT_EQ(copy.name, "Blade");
}

TEST(WeaponRecord, NobodyCanUseARecordWithoutClasses) {
    Weapon w;
    // Runs past the 14 named classes so that bits 14 and 15 are tried too.
    for (int bit = 0; bit < 16; ++bit) {
        EXPECT_FALSE(isUsableBy(w, static_cast<ClassMask>(1u << bit))) << bit;
    }
    EXPECT_FALSE(isUsableBy(w, 0xFFFF));

    w.usableBy = ClassBit::Rogue | ClassBit::Necromancer;
    EXPECT_TRUE(isUsableBy(w, ClassBit::Rogue));
    EXPECT_TRUE(isUsableBy(w, ClassBit::Necromancer));
    EXPECT_FALSE(isUsableBy(w, ClassBit::Monk));
    // An empty mask shares no bit with the record, so the answer is no even though usableBy is
    // set.
    EXPECT_FALSE(isUsableBy(w, 0));
}

struct TypeRow {
    int value;
    std::string_view displayName;
    std::string_view fileCode;
    bool twoHanded;
};

TEST(WeaponType, NamesCodesAndHands) {
    // Values 1, 3 and 5 are two-handed but 7 and 9 are not, so being odd does not decide it. The
    // last four rows have neither name nor code.
    const TypeRow rows[] = {
        {0, "1H Slash", "1S", false},
        {1, "2H Slash", "2S", true},
        {2, "1H Blunt", "1B", false},
        {3, "2H Blunt", "2B", true},
        {4, "1H Piercing", "1P", false},
        {5, "2H Piercing", "2P", true},
        {6, "Hand-to-Hand", "", false},
        {7, "", "", false},
        {8, "", "", false},
        {9, "", "", false},
        {-1, "", "", false},
    };
    for (const TypeRow& row : rows) {
        const auto type = static_cast<WeaponType>(row.value);
        EXPECT_EQ(typeDisplayName(type), row.displayName) << row.value;
        EXPECT_EQ(typeFileCode(type), row.fileCode) << row.value;
        EXPECT_EQ(isTwoHanded(type), row.twoHanded) << row.value;
        // Hand-to-Hand has a name but no code, and an empty code reads as NoType, so the way back
        // is checked only for rows with a code.
        if (!row.fileCode.empty()) {
            EXPECT_EQ(typeFromFileCode(row.fileCode), type);
        }
    }
}

TEST(WeaponType, FileCodeIsComparedOnItsFirstTwoCharacters) {
    // Characters after the code are ignored, but letter case and a leading space count, and a
    // single character is too short to match.
    const std::pair<std::string_view, WeaponType> rows[] = {
        {"1Sxyz", WeaponType::OneHandSlash},
        {"2P ", WeaponType::TwoHandPiercing},
        {"1s", WeaponType::NoType},
        {"1", WeaponType::NoType},
        {"", WeaponType::NoType},
        {" 1S", WeaponType::NoType},
        {"HH", WeaponType::NoType},
        {"3S", WeaponType::NoType},
    };
    for (const auto& [text, type] : rows) {
        EXPECT_EQ(typeFromFileCode(text), type) << text;
    }
}

TEST(ClassMask, ClassNamesInBitOrder) {
    const std::string_view names[] = {
        "Warrior", "Paladin", "Shadow Knight", "Ranger",   "Bard",   "Rogue",     "Monk",
        "Cleric",  "Druid",   "Shaman",        "Magician", "Wizard", "Enchanter", "Necromancer",
    };
    // The array is indexed without a check, so it needs an entry for each bit below classCount.
    for (int bit = 0; bit < classCount; ++bit) {
        EXPECT_EQ(className(bit), names[bit]);
    }
    EXPECT_EQ(className(-1), "");
    EXPECT_EQ(className(14), "");
    EXPECT_EQ(ClassBit::Monk, 1 << 6);
    EXPECT_EQ(ClassBit::Necromancer, 1 << 13);
}

} // namespace
} // namespace hiltmark
