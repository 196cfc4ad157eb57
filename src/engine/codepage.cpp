/*
 * Converts text between the 8-bit Windows-1252 set and UTF-8, with single Unicode characters as
 * the step in between. Only the bytes 0x80 to 0x9F need a table; the others equal their
 * character's number. The way to UTF-8 cannot fail, while the way back gives nothing at all as
 * soon as one character is malformed or has no byte.
 */
#include "engine/codepage.h"

#include <array>

namespace hiltmark {

namespace {

constexpr unsigned char firstMapped = 0x80;
constexpr unsigned char pastMapped = 0xA0;

// The characters of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, pastMapped - firstMapped> upperControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Splits the number into groups of six bits, lowest group last: 0xE9 becomes C3 A9, and 0x20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Every character of the set lies in the Basic Multilingual Plane.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

char32_t windows1252Character(unsigned char byte) {
    if (byte >= firstMapped && byte < pastMapped) {
        return upperControlRange[byte - firstMapped];
    }
    return byte;
}

std::optional<unsigned char> windows1252Byte(char32_t character) {
    // The numbers 0x80 to 0x9F are left out on purpose. As characters they have a byte only if the
    // table lists them: 0x81 maps to itself, while 0x80 finds no entry and gives nothing.
    if (character < firstMapped || (character >= pastMapped && character <= 0xFF)) {
        return static_cast<unsigned char>(character);
    }
    for (std::size_t i = 0; i < upperControlRange.size(); ++i) {
        if (upperControlRange[i] == character) {
            return static_cast<unsigned char>(firstMapped + i);
        }
    }
    return std::nullopt;
}

std::string windows1252ToUtf8(std::string_view text) {
    std::string out;
    // A lower bound only: a byte from 0x80 up grows to two or three, and the string then enlarges
    // itself.
    out.reserve(text.size());
    for (const char c : text) {
        appendUtf8(out, windows1252Character(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // 0x80 to 0xBF can only continue a character, and 0xC0 and 0xC1 could only begin overlong
        // forms, so these give length 0. The size check must come before the loop that reads the
        // following bytes.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || c > 0xF4 || i + length > text.size()) {
            return std::nullopt;
        }
        // Strips the length marker from the first byte, leaving 5, 4 or 3 bits for lengths 2, 3
        // and 4. For E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
        char32_t code = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and numbers past U+10FFFF are no UTF-8.
        constexpr char32_t shortest[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length: E0 80 80 decodes to 0, below the 0x800 that three bytes
        // must reach, and is refused.
        if (code < shortest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return std::nullopt;
        }
        out.push_back(code);
        i += length;
    }
    return out;
}

std::optional<std::string> utf8ToWindows1252(std::string_view text) {
    const std::optional<std::u32string> characters = decodeUtf8(text);
    if (!characters) {
        return std::nullopt;
    }
    std::string out;
    // Exact this time, since each character becomes one byte.
    out.reserve(characters->size());
    for (const char32_t c : *characters) {
        const std::optional<unsigned char> byte = windows1252Byte(c);
        if (!byte) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

} // namespace hiltmark
