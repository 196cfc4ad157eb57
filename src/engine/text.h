#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// printf into a std::string. The program's numbers are printed with the C
// library's formats ("%d", "%.2f", "%g"), so the results match printf exactly
// (the application keeps LC_NUMERIC at "C").
std::string formatText(const char* format, ...)
#if defined(__MINGW32__)
    // MinGW's C++ library prints through its own C99 printf ("%zu" included);
    // plain printf would be checked against the older system one.
    __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The leading decimal integer of a text as the C library reads it: leading
// blanks skipped, an optional sign, digits up to the first other character;
// 0 when there are none. Saturates at the range of long long.
long long leadingInteger(std::string_view text);

// The same, kept in 16 bits (the low 16 bits of the value read).
std::int16_t leadingInt16(std::string_view text);

// The same, clamped to the range of a 32-bit integer.
std::int32_t leadingInt32(std::string_view text);

// A whole number clamped to the range of a 32-bit or a 16-bit integer.
std::int32_t clampToInt32(long long value);
std::int16_t clampToInt16(long long value);

// A computed value as a whole number: truncated toward zero, 0 for NaN,
// clamped to the range of int. Every such conversion goes through here, so
// an infinite or NaN value never reaches an undefined cast.
int truncateToInt(double value);

// Appends a text as one "|"-separated field of a weapon or haste file line.
// The formats have no escape, so a "|" or a line break, which would shift the
// fields or split the line, becomes a blank.
void appendFieldText(std::string& out, std::string_view text);

// The system's words for an errno value ("No space left on device"), for the
// messages that tell the user why a file could not be read or written.
std::string systemErrorText(int error);

// The leading decimal floating-point number of a text; 0 when there is none.
// Beyond a double's range, and below the smallest normal double, it is 0 as
// well. Never infinite or NaN.
double leadingReal(std::string_view text);

// A real number in general notation with six significant digits ("%g"):
// 0.6, 0.03, 1, 12.5, 33.3333. An infinite value prints as the largest finite
// one and NaN as 0, so every text it gives reads back.
std::string generalNumber(double value);

// Letter case ignored, for the program's 8-bit texts in Windows-1252: ASCII
// and the accented letters of the set (capital E acute, 0xC9, equals small
// e acute, 0xE9).
// A count with a comma between each group of three digits: "9,399,812".
std::string groupedCount(std::size_t count);

// The first texts of a list of total, joined by ", ", then " … and
// 9,399,812 more" (the ellipsis in Western Windows characters) for the ones
// not given, so that a message stays readable whatever a file holds.
std::string cappedList(const std::vector<std::string>& shown, std::size_t total);

bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
int compareIgnoringCase(std::string_view a, std::string_view b);
// The text in small letters by the same rule, for keys of names. Such keys,
// compared byte by byte as std::string_view compares, come in the order of
// compareIgnoringCase.
std::string lowerCaseText(std::string_view text);
// The same appended to out.
void appendLowerCaseText(std::string& out, std::string_view text);

} // namespace hiltmark
