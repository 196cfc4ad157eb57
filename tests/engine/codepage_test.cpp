#include "engine/codepage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hiltmark {
namespace {

TEST(Codepage, BytesBecomeTheirUtf8Characters) {
    const struct {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xE2\x82\xAC"}, // euro sign
        {0x83, "\xC6\x92"},     // f with hook, two bytes
        {0x92, "\xE2\x80\x99"}, // right single quotation mark
        {0x9F, "\xC5\xB8"},     // Y with diaeresis
        // Unassigned in the set: the control character of the same number.
        {0x81, "\xC2\x81"},
        {0x9D, "\xC2\x9D"},
        // Beyond the range, Latin-1.
        {0xA0, "\xC2\xA0"},
        {0xE9, "\xC3\xA9"},
        {0xFF, "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windows1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8)
            << int(c.byte);
    }
    EXPECT_EQ(windows1252ToUtf8("Vyer\x92s \x80"
                                "5"),
              "Vyer\xE2\x80\x99s \xE2\x82\xAC"
              "5");
    EXPECT_EQ(windows1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Codepage, EveryByteHasACharacterThatComesBackAsIt) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(windows1252Byte(windows1252Character(byte)), byte) << b;
    }
    // Characters the set has no byte for.
    for (const char32_t c : {char32_t{0x0100}, char32_t{0x0080}, char32_t{0x20AD}, char32_t{0xD800},
                             char32_t{0x1F600}}) {
        EXPECT_FALSE(windows1252Byte(c).has_value()) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Codepage, TextTypedInUtf8BecomesTheFilesBytesWhenTheSetHoldsIt) {
    const struct {
        const char* typed;
        std::optional<std::string> inFiles;
    } cases[] = {
        {"Plain", "Plain"},
        {"\xC3\x89p\xC3\xA9"
         "e",
         "\xC9p\xE9"
         "e"},
        {"Vyer\xE2\x80\x99s \xE2\x82\xAC", "Vyer\x92s \x80"},
        {"Snow \xE2\x98\x83", std::nullopt}, // a snowman: not in the set
        {"\xC9p\xE9"
         "e",
         std::nullopt},                 // already 8-bit: not UTF-8
        {"Bad \xC0\xAF", std::nullopt}, // an overlong form
        {"\xED\xA0\x80", std::nullopt}, // a surrogate
        {"Cut \xE2\x82", std::nullopt}, // ends inside a character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToWindows1252(c.typed), c.inFiles) << c.typed;
    }
    EXPECT_EQ(decodeUtf8("a\xE2\x82\xAC"), std::u32string(U"a\u20AC"));
}

} // namespace
} // namespace hiltmark
