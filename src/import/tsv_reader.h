#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// One row of a tab-separated export: its fields as they stand in the text,
// escapes not yet resolved, and the line on which the row starts (the header
// is line 1). The fields point into the reader and last until its next call.
// A reader told to keep only the first fields of a row holds those, and
// count tells how many the row has.
struct TsvRow {
    std::size_t line = 0;
    std::vector<std::string_view> fields;
    std::size_t count = 0;
};

// Reads a table exported by a database client: one header row of column
// names, then one row a line, fields separated by tabs. A backslash escapes
// the character after it: "\t", "\n", "\r", "\0", "\Z", "\\" stand for tab,
// line feed, carriage return, NUL, Ctrl-Z and backslash, and a backslash
// before a real tab or line break keeps it inside the field. A row may end
// with CR LF. Blank lines are passed over.
//
// Reads either a whole text held in memory or an open file, block by block,
// so a table of any size needs no more memory than its longest row.
class TsvReader {
public:
    explicit TsvReader(std::string_view text);
    explicit TsvReader(std::FILE* file);

    // The next row; false at the end of the input or on a read error.
    bool next(TsvRow& row);

    // From the next row on, keeps no more than the first fields of each row
    // (the row's count still counts all of them): a table read for a few of
    // its columns need not take apart the rest.
    void keepFields(std::size_t first) { m_keep = first; }

    // How far the reading has come, in bytes.
    std::uint64_t bytesRead() const { return m_consumed; }
    // True when reading stopped on an error of the file rather than at its end.
    bool failed() const { return m_failed; }

private:
    bool fill();

    std::FILE* m_file = nullptr;
    std::vector<char> m_buffer;
    const char* m_data = nullptr;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::uint64_t m_consumed = 0;
    std::size_t m_line = 1;
    std::size_t m_keep = static_cast<std::size_t>(-1);
    bool m_eof = false;
    bool m_failed = false;
};

// "NULL", as the client prints a missing value, or "\N", as a table dump
// writes it.
bool isNullField(std::string_view raw);

// The field's text with its escapes resolved.
std::string unescapeField(std::string_view raw);

// A whole number written as an optional sign and decimal digits, or NULL
// (no value, 0); nothing when the field holds anything else or a number
// beyond 64 bits.
std::optional<long long> integerField(std::string_view raw);

// The column names of a header row, to find columns by name: letter case is
// ignored, order does not matter, and names nobody asks for are ignored.
class TsvColumns {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit TsvColumns(const TsvRow& header);

    // The index of the column, or npos when the header has none of that name.
    // When a name appears twice the first column counts.
    std::size_t find(std::string_view name) const;

    std::size_t count() const { return m_names.size(); }

private:
    std::vector<std::string> m_names;
};

} // namespace hiltmark
