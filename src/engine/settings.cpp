#include "engine/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace hiltmark {

double readPercentField(std::string_view text) {
    // The leading decimal number: blanks, a sign, digits with an optional
    // fraction and an optional exponent. Hexadecimal, "inf" and "nan" are not
    // numbers a user types into a percentage field, so they read as 0, and so
    // does a number too large for a double.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    auto isDigit = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    std::size_t digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        if (isDigit(exponent)) {
            i = exponent;
            while (isDigit(i)) {
                ++i;
            }
        }
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    (void)end;
    if (error != std::errc() || !std::isfinite(value)) {
        return 0.0;
    }
    return (negative ? -value : value) * 0.01;
}

std::string showPercentField(double value, int decimals) {
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", std::clamp(decimals, 0, 99));
    const double shown = value * 100;
    const int length = std::snprintf(nullptr, 0, format, shown);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, shown);
    return text;
}

// A haste of -1 (all speed gone) and a delay reduction of 1 (no delay left)
// have no finite counterpart; both give 0 rather than an infinity that would
// end up stored in a record.
double hasteToDelayReduction(double haste) {
    const double reduction = 1 - 1 / (1 + haste);
    return std::isfinite(reduction) ? reduction : 0.0;
}

double delayReductionToHaste(double reduction) {
    const double haste = 1 / (1 - reduction) - 1;
    return std::isfinite(haste) ? haste : 0.0;
}

} // namespace hiltmark
