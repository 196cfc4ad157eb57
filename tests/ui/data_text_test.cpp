#include "ui/data_text.h"

#include <gtest/gtest.h>

#include <string>

namespace hiltmark::ui {
namespace {

TEST(DataText, EveryByteComesBackUnchanged) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const QString shown = fromDataText(byte);
        ASSERT_EQ(shown.size(), 1) << b;
        EXPECT_TRUE(unstorableCharacter(shown).isEmpty()) << b;
        EXPECT_EQ(toDataText(shown), byte) << b;
    }
}

TEST(DataText, BytesOfTheUpperControlRangeAreTheWesternWindowsCharacters) {
    const struct {
        unsigned char byte;
        char16_t shown;
    } cases[] = {
        {0x80, 0x20AC},
        {0x82, 0x201A},
        {0x85, 0x2026},
        {0x8A, 0x0160},
        {0x8C, 0x0152},
        {0x91, 0x2018},
        {0x92, 0x2019},
        {0x93, 0x201C},
        {0x94, 0x201D},
        {0x96, 0x2013},
        {0x97, 0x2014},
        {0x99, 0x2122},
        {0x9F, 0x0178},
        // Unassigned in the set: the control character of the same number.
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
        // Either side of the range, Latin-1.
        {0x7F, 0x007F},
        {0xA0, 0x00A0},
        {0xE9, 0x00E9},
        {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(fromDataText(byte), QString(QChar(c.shown))) << int(c.byte);
        EXPECT_EQ(toDataText(QString(QChar(c.shown))), byte) << int(c.byte);
    }
}

TEST(DataText, ACharacterOutsideTheSetIsNamedAndNeverStoredSilently) {
    const struct {
        const char* utf8;
        const char* first; // the character named; empty when all fit
        const char* stored;
    } cases[] = {
        {"plain", "", "plain"},
        {"caf\u00e9 \u20ac", "", "caf\xe9 \x80"},
        {"a\u2713b\u2713", "\u2713", "a?b?"},
        // U+0080 is a control character whose byte holds the euro sign.
        {"\u0080", "\u0080", "?"},
        // A character beyond 16 bits is one character, named whole.
        {"x\U0001F5E1y", "\U0001F5E1", "x?y"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(unstorableCharacter(text), QString::fromUtf8(c.first)) << c.utf8;
        EXPECT_EQ(toDataText(text), c.stored) << c.utf8;
    }
}

} // namespace
} // namespace hiltmark::ui
