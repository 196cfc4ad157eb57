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
    out.reserve(text.size());
    for (const char c : text) {
        appendUtf8(out, windows1252Character(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace hiltmark
