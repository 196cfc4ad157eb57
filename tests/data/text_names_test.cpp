/*
 * Fixes the exact results of the small text helpers that the data files rest on: versioned file
 * names, number parsing and printing, case folding, and the labels and defaults of a reference
 * profile. Most tests walk a table of input and expected output, so a new edge case is one more
 * row. Parsing and printing are also checked against each other, because a saved number must read
 * back to the same text.
 */
#include "data/names.h"
#include "engine/reference.h"
#include "engine/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace hiltmark {
namespace {

// The version is spelled out in each expected name, so raising programVersion means changing these
// literals too.
TEST(Names, EveryDataFileCarriesTheVersion) {
    EXPECT_EQ(programVersion, "1.85");
    EXPECT_EQ(weaponFileName(), "weapon.1.85.txt");
    EXPECT_EQ(hasteFileName(), "haste.1.85.txt");
    EXPECT_EQ(defaultProfileName(), "default.1.85.pro");
    EXPECT_EQ(announcementFileName(), "announcement.1.85.txt");
    EXPECT_EQ(hiddenAnnouncementFileName(), "_announcement.1.85.txt");
    EXPECT_EQ(revisionsFileName(), "revisions.1.85.txt");
    EXPECT_EQ(profileExtension(), "1.85.pro");
    EXPECT_EQ(profileFilter(), "Profiles (*.1.85.pro)|*.1.85.pro");
}

struct IntegerCase {
    const char* text;
    long long value;
};

// Leading white space and one sign are accepted, reading stops at the first non-digit, and no
// digits give 0. Values past either end of long long stay at that end instead of wrapping. In the
// NUL case the literal is split after \0, because digits right behind it would be read as part of
// the octal escape.
TEST(Text, LeadingIntegerReadsLikeTheCLibrary) {
    const IntegerCase cases[] = {
        {"42", 42},
        {"  -17xyz", -17},
        {"+8", 8},
        {"\t\r\n 5", 5},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"12.9", 12},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<long long>::max()},
        {"99999999999999999999999", std::numeric_limits<long long>::max()},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"-99999999999999999999999", std::numeric_limits<long long>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingInteger(c.text), c.value) << '"' << c.text << '"';
    }
    // The C library stops at a NUL.
    EXPECT_EQ(leadingInteger(std::string("12\0"
                                         "34",
                                         5)),
              12);
}

// The low 16 bits are taken as a signed value: 70000 - 65536 = 4464, and 65535 has all 16 bits
// set, which is -1. Unlike leadingInteger, nothing is held at the limits.
TEST(Text, LeadingInt16KeepsTheLowBits) {
    EXPECT_EQ(leadingInt16("70000"), 4464);
    EXPECT_EQ(leadingInt16("65535"), -1);
    EXPECT_EQ(leadingInt16("32768"), -32768);
    EXPECT_EQ(leadingInt16("-1"), -1);
    EXPECT_EQ(leadingInt16("4294967295"), -1);
    EXPECT_EQ(leadingInt16("x"), 0);
}

// An exponent counts when digits follow it: "1e2x" is 100, while "3e" and "3e+" fall back to 3. A
// lone point has no digits and gives 0, and so does "nan", which strtod would accept.
TEST(Text, LeadingRealReadsTheDecimalPrefix) {
    EXPECT_DOUBLE_EQ(leadingReal("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(leadingReal("  -0.25abc"), -0.25);
    EXPECT_DOUBLE_EQ(leadingReal(".5"), 0.5);
    EXPECT_DOUBLE_EQ(leadingReal("5."), 5.0);
    EXPECT_DOUBLE_EQ(leadingReal("1e2x"), 100.0);
    EXPECT_DOUBLE_EQ(leadingReal("3e"), 3.0);
    EXPECT_DOUBLE_EQ(leadingReal("3e+"), 3.0);
    EXPECT_DOUBLE_EQ(leadingReal("+2.5E-1"), 0.25);
    EXPECT_EQ(leadingReal(""), 0.0);
    EXPECT_EQ(leadingReal("."), 0.0);
    EXPECT_EQ(leadingReal("QZQ"), 0.0);
    EXPECT_EQ(leadingReal("nan"), 0.0);
}

struct RealCase {
    const char* text;
    double value;
};

// Too large gives 0, not infinity, and too small gives 0 as well. That includes 1e-320, which a
// double could still hold as a subnormal, while 3e-308 lies just above the smallest normal value
// and is kept.
TEST(Text, NumbersBeyondTheRangeReadAsZero) {
    const RealCase cases[] = {
        {"1e999", 0.0},
        {"-1e999", 0.0},
        {"1e308", 1e308},
        {"1e-999", 0.0},
        {"-1e-999", 0.0},
        {"1e-320", 0.0},
        {"3e-308", 3e-308},
        {"1.79769e+308", 1.79769e308},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"1.7976931348623159e308", 0.0}, // rounds beyond the largest
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingReal(c.text), c.value) << c.text;
    }
    // A value that grew beyond the range is written as one that reads back
    // as itself.
    constexpr double largest = std::numeric_limits<double>::max();
    // Infinity is printed as the largest double cut to six digits. 1.79769e+308 lies slightly
    // below that largest value, so leadingReal accepts it instead of turning it into 0.
    EXPECT_EQ(generalNumber(std::numeric_limits<double>::infinity()), "1.79769e+308");
    EXPECT_EQ(generalNumber(-std::numeric_limits<double>::infinity()), "-1.79769e+308");
    EXPECT_EQ(generalNumber(std::numeric_limits<double>::quiet_NaN()), "0");
    // The texts are compared, not the values: six digits lose precision on the first print, but
    // printing what was read back must give the same text again.
    for (const double value : {std::numeric_limits<double>::infinity(), largest, -largest}) {
        EXPECT_EQ(generalNumber(leadingReal(generalNumber(value))), generalNumber(value)) << value;
    }
}

// Six significant digits without trailing zeros, as %g gives: 100/3 becomes 33.3333, and 1234567
// needs an exponent and becomes 1.23457e+06. The 3000-character string shows that formatText does
// not cut long results.
TEST(Text, GeneralNumberAndFormatPrintAsPrintf) {
    EXPECT_EQ(generalNumber(0.6), "0.6");
    EXPECT_EQ(generalNumber(0.03), "0.03");
    EXPECT_EQ(generalNumber(1.0), "1");
    EXPECT_EQ(generalNumber(12.5), "12.5");
    EXPECT_EQ(generalNumber(100.0 / 3.0), "33.3333");
    EXPECT_EQ(generalNumber(1234567.0), "1.23457e+06");
    EXPECT_EQ(formatText("%d|%.2f|%d%%", 7, 2.345, 40), "7|2.35|40%");
    EXPECT_EQ(formatText("%s", std::string(3000, 'a').c_str()).size(), 3000u);
    EXPECT_EQ(formatText("%s", ""), "");
}

// When one text is the beginning of the other, the shorter sorts first, as "abc" before "ABCD".
TEST(Text, CaseIsIgnoredForAsciiLetters) {
    EXPECT_TRUE(equalsIgnoringCase("Cloak of SPEED", "cloak of speed"));
    EXPECT_FALSE(equalsIgnoringCase("Cloak", "Cloak of Speed"));
    EXPECT_TRUE(startsWithIgnoringCase("Cloak of Speed", "cLOAK"));
    EXPECT_FALSE(startsWithIgnoringCase("Clo", "Cloak"));
    EXPECT_LT(compareIgnoringCase("apple", "Banana"), 0);
    EXPECT_GT(compareIgnoringCase("b", "A"), 0);
    EXPECT_LT(compareIgnoringCase("abc", "ABCD"), 0);
    EXPECT_EQ(compareIgnoringCase("ABC", "abc"), 0);
    // Letters compare as lower case, so '_', which lies between the two
    // cases, sorts before every letter.
    EXPECT_GT(compareIgnoringCase("Z", "_"), 0);
    EXPECT_GT(compareIgnoringCase("a", "_"), 0);
}

struct FoldCase {
    const char* a;
    const char* b;
    bool equal;
};

// Most pairs lie 0x20 apart, as C9 and E9, but 8A pairs with 9A and 9F with FF, so one fixed
// offset is not enough. D7 and F7 are also 0x20 apart yet are no letters and must stay different.
// Accents are not dropped: C9 does not equal E. The literals are split where a hex digit such as e
// follows, or the escape would swallow it.
TEST(Text, CaseIsIgnoredForTheAccentedLettersOfWindows1252) {
    const FoldCase cases[] = {
        {"\xC9p\xE9"
         "e",
         "\xE9P\xC9"
         "E",
         true}, // Epee
        {"\xC0\xC6\xC7\xD0\xD1\xD6\xD8\xDD\xDE", "\xE0\xE6\xE7\xF0\xF1\xF6\xF8\xFD\xFE", true},
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true}, // S caron, OE, Z caron, Y diaeresis
        {"\xD7", "\xF7", false},                        // multiplication and division signs
        {"\xDF", "\xFF", false},                        // sharp s has no capital here
        {"\xC9", "E", false},
        {"\xC9", "\xC8", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(equalsIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
    EXPECT_TRUE(startsWithIgnoringCase("\xC9p\xE9"
                                       "e of Light",
                                       "\xE9P\xC9"
                                       "E"));
    // Accented letters sort after the ASCII ones, capitals with small ones.
    EXPECT_LT(compareIgnoringCase("Zweihander", "\xC9p\xE9"
                                                "e"),
              0);
    EXPECT_LT(compareIgnoringCase("\xC9p\xE9"
                                  "e",
                                  "\xEApee"),
              0);
    // By raw bytes CA would sort before E9. Folded to EA it comes after, so this case fails if the
    // bytes are compared unfolded.
    EXPECT_LT(compareIgnoringCase("\xE9p\xE9"
                                  "e",
                                  "\xCApee"),
              0);
}

struct LabelCase {
    const char* primary;
    const char* off;
    const char* haste;
    const char* label;
};

// The separator stands between present names and nowhere else, so a missing primary leaves no
// leading " + ".
TEST(Reference, LabelJoinsThePresentNames) {
    const LabelCase cases[] = {
        {"A", "", "H", "A + H"},      {"", "B", "", "B"},      {"", "", "", ""},
        {"A", "B", "H", "A + B + H"}, {"", "B", "H", "B + H"}, {"Fist", "", "", "Fist"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(referenceLabel(c.primary, c.off, c.haste), c.label);
    }
}

// The match is exact, so "-- none --" in lower case is kept as an ordinary name.
TEST(Reference, NoneAndEmptyNamesCountAsAbsent) {
    EXPECT_EQ(referenceName("-- None --"), "");
    EXPECT_EQ(referenceName(""), "");
    EXPECT_EQ(referenceName("-- none --"), "-- none --");
    EXPECT_EQ(referenceName("Fist"), "Fist");
}

// The fields expected to clear start with other values, so a reset that did nothing would fail. A
// caller that wants level, str, backstab or the other hand cleared must do it separately.
TEST(Reference, RestoringDefaultsKeepsLevelStrBackstabAndTheOtherHand) {
    const Weapon other;
    CharacterProfile profile;
    profile.classBit = ClassBit::Rogue;
    profile.level = 42;
    profile.str = 180;
    profile.haste = 0.36;
    profile.hasteItemName = "Cloak of Flames";
    profile.doubleAttackSkill = 100;
    profile.dualWieldSkill = 90;
    profile.weaponSkills.fill(77);
    profile.backstabSkill = 120;
    profile.otherHandWeapon = &other;

    resetProfileDefaults(profile);

    EXPECT_EQ(profile.classBit, ClassBit::Warrior);
    EXPECT_EQ(profile.haste, 0.0);
    EXPECT_EQ(profile.hasteItemName, "");
    EXPECT_EQ(profile.doubleAttackSkill, 0);
    EXPECT_EQ(profile.dualWieldSkill, 0);
    for (const auto skill : profile.weaponSkills) {
        EXPECT_EQ(skill, 0);
    }
    EXPECT_EQ(profile.level, 42);
    EXPECT_EQ(profile.str, 180);
    EXPECT_EQ(profile.backstabSkill, 120);
    EXPECT_EQ(profile.otherHandWeapon, &other);
}

} // namespace
} // namespace hiltmark
