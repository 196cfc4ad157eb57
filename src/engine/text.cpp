#include "engine/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace hiltmark {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Lower case in Windows-1252, the character set of the data files: ASCII,
// the accented capitals from 0xC0 to 0xDE (0xD7 is the multiplication sign),
// and the four capitals between 0x80 and 0x9F.
unsigned char lower(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
    case 0x8A: // S with caron
    case 0x8C: // OE
    case 0x8E: // Z with caron
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F: // Y with diaeresis
        return 0xFF;
    default:
        return c;
    }
}

std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    return i;
}

} // namespace

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

// A NUL is neither blank, sign nor digit, so the scans below stop at one as
// the C library does.

long long leadingInteger(std::string_view text) {
    std::size_t i = skipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr long long maxValue = std::numeric_limits<long long>::max();
    constexpr long long minValue = std::numeric_limits<long long>::min();
    long long value = 0;
    // Up to 18 digits cannot overflow; only longer numbers need the checks.
    const std::size_t fastEnd = text.size() - i < 18 ? text.size() : i + 18;
    for (; i < fastEnd && isDigit(text[i]); ++i) {
        value = value * 10 - (text[i] - '0');
    }
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        if (saturated) {
            continue;
        }
        const int digit = text[i] - '0';
        // Accumulate on the negative side, which holds one value more.
        if (value < (minValue + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated) {
        return negative ? minValue : maxValue;
    }
    if (negative) {
        return value;
    }
    return value == minValue ? maxValue : -value;
}

std::int16_t leadingInt16(std::string_view text) {
    const auto bits =
        static_cast<std::uint16_t>(static_cast<unsigned long long>(leadingInteger(text)));
    return static_cast<std::int16_t>(bits);
}

std::int32_t clampToInt32(long long value) {
    return static_cast<std::int32_t>(std::clamp<long long>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int16_t clampToInt16(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::int32_t leadingInt32(std::string_view text) {
    return clampToInt32(leadingInteger(text));
}

int truncateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

void appendFieldText(std::string& out, std::string_view text) {
    for (const char c : text) {
        out.push_back((c == '|' || c == '\r' || c == '\n') ? ' ' : c);
    }
}

double leadingReal(std::string_view text) {
    const std::size_t start = skipBlanks(text, 0);
    std::size_t i = start;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    const std::string_view number = text.substr(numberStart, i - numberStart);
    double value = 0.0;
#if defined(__cpp_lib_to_chars)
    // from_chars ignores the locale, so a decimal comma locale cannot change
    // what a file means.
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: what strtod gives then.
        const std::string copy(number);
        value = std::strtod(copy.c_str(), nullptr);
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
#else
    const std::string copy(number);
    value = std::strtod(copy.c_str(), nullptr);
#endif
    // A number beyond a double's range is no value anyone entered; it reads
    // as 0, as the editors read it when typed, and a save writes 0. Below the
    // range of full precision it reads as 0 too: there the scaling of a
    // percentage would lose digits on every save.
    if (std::isinf(value) || value < std::numeric_limits<double>::min()) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string generalNumber(double value) {
    // No reader takes "inf" or "nan" back. A value that grew beyond the range
    // in a computation is written as the largest finite one, which reads
    // back as itself.
    if (std::isnan(value)) {
        value = 0.0;
    } else if (std::isinf(value)) {
        value = std::copysign(std::numeric_limits<double>::max(), value);
    }
    return formatText("%g", value);
}

std::string groupedCount(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

std::string cappedList(const std::vector<std::string>& shown, std::size_t total) {
    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        text += (i == 0 ? "" : ", ") + shown[i];
    }
    if (total > shown.size()) {
        text += " \x85 and " + groupedCount(total - shown.size()) + " more";
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareIgnoringCase(a, b) == 0;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string systemErrorText(int error) {
    return std::generic_category().message(error);
}

std::string lowerCaseText(std::string_view text) {
    std::string out;
    appendLowerCaseText(out, text);
    return out;
}

void appendLowerCaseText(std::string& out, std::string_view text) {
    for (const char c : text) {
        out.push_back(static_cast<char>(lower(static_cast<unsigned char>(c))));
    }
}

int compareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = lower(static_cast<unsigned char>(a[i]));
        const unsigned char y = lower(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

} // namespace hiltmark
