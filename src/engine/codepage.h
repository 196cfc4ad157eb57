#pragma once

// The data files' texts are 8-bit, in the Western Windows character set: the
// bytes 0x80 to 0x9F are the euro sign, the curly quotes, the dashes and the
// like, every other byte is the Latin-1 character of that number. The five
// bytes the set leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for
// the control character of their own number, so every byte has a character
// and every text survives a trip out of the set and back.

#include <optional>
#include <string>
#include <string_view>

namespace hiltmark {

// The character of one byte of a data file's text.
char32_t windows1252Character(unsigned char byte);

// The byte that holds a character, or nothing when the set has no such
// character.
std::optional<unsigned char> windows1252Byte(char32_t character);

// A data file's text in UTF-8, for output that must be UTF-8 (JSON).
std::string windows1252ToUtf8(std::string_view text);

// The characters of a UTF-8 text; nothing when the text is not UTF-8
// (overlong forms and surrogates included), which is how a text already in
// the 8-bit set usually shows itself.
std::optional<std::u32string> decodeUtf8(std::string_view text);

// A text typed in UTF-8 (a terminal's command line) as the data files would
// hold it; nothing when it is not UTF-8 or holds a character the set lacks.
std::optional<std::string> utf8ToWindows1252(std::string_view text);

} // namespace hiltmark
