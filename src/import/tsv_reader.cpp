/*
 * Cuts tab-separated text into rows whose fields are views into the reader's memory. next() looks
 * for the line feed that ends a row, calls fill() whenever the bytes at hand run out, and then
 * splits the row at its tabs, by a shorter path when it holds no backslash. Escapes are stepped
 * over but left in place; isNullField, unescapeField and integerField take the raw field
 * afterwards. TsvColumns copies the header's names, so it stays valid when the reader moves on.
 */
#include "import/tsv_reader.h"

#include "engine/text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace hiltmark {

namespace {

constexpr std::size_t blockSize = 256 * 1024;

// True when the character at end - 1 is escaped: an odd run of backslashes
// stands before it.
bool escapedAt(const char* begin, const char* last) {
    // Backslashes pair off from the left, each pair being one literal backslash. After two the
    // next character is plain; after one or three it is escaped.
    std::size_t run = 0;
    while (last != begin && *(last - 1) == '\\') {
        --last;
        ++run;
    }
    return run % 2 == 1;
}

} // namespace

// With m_eof set from the start, fill() never touches the file or the buffer. The text is not
// copied and must outlive the reader.
TsvReader::TsvReader(std::string_view text)
    : m_data(text.data()), m_end(text.size()), m_eof(true) {}

// The reader does not close the file. A null file reads as an empty input.
TsvReader::TsvReader(std::FILE* file) : m_file(file), m_buffer(blockSize) {
    m_data = m_buffer.data();
    if (m_file == nullptr) {
        m_eof = true;
    }
}

// Moves the unread bytes to the front and appends a block. Earlier views and positions into the
// buffer no longer hold after this.
bool TsvReader::fill() {
    if (m_eof) {
        return false;
    }
    // Keep the row begun so far at the front; a row longer than the buffer
    // makes the buffer grow.
    const std::size_t kept = m_end - m_pos;
    if (m_pos > 0) {
        std::copy(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_pos),
                  m_buffer.begin() + static_cast<std::ptrdiff_t>(m_end), m_buffer.begin());
    }
    m_pos = 0;
    m_end = kept;
    // Still full after the move means that one row fills the buffer. Without the growth fread
    // would be asked for 0 bytes, and its 0 would pass for the end of the input.
    if (m_end == m_buffer.size()) {
        m_buffer.resize(m_buffer.size() * 2);
    }
    // The resize may have moved the storage.
    m_data = m_buffer.data();
    const std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
    m_end += got;
    if (got == 0) {
        m_failed = std::ferror(m_file) != 0;
        m_eof = true;
        return false;
    }
    return true;
}

bool TsvReader::next(TsvRow& row) {
    row.fields.clear();
    for (;;) {
        std::size_t scan = m_pos;
        std::size_t escapedBreaks = 0;
        bool escapes = false;
        bool ended = false;
        for (;;) {
            // Most rows hold no backslash: the line feed ends them.
            while (scan < m_end) {
                const char* from = m_data + scan;
                const std::size_t left = m_end - scan;
                const auto* lf = static_cast<const char*>(std::memchr(from, '\n', left));
                const std::size_t upTo = lf ? static_cast<std::size_t>(lf - from) : left;
                const auto* escape = static_cast<const char*>(std::memchr(from, '\\', upTo));
                if (escape == nullptr) {
                    scan += upTo;
                    ended = lf != nullptr;
                    break;
                }
                escapes = true;
                scan = static_cast<std::size_t>(escape - m_data);
                // The backslash is the last byte at hand. The scan stays on it, so that after
                // fill() it is found again together with the character it escapes.
                if (scan + 1 >= m_end) {
                    break;
                }
                // An escaped line feed does not end the row but still takes up a line of the file.
                escapedBreaks += m_data[scan + 1] == '\n';
                scan += 2;
            }
            if (ended) {
                break;
            }
            // Kept relative to the row's start, because fill() shifts the row.
            const std::size_t offset = scan - m_pos;
            if (!fill()) {
                // A backslash that ends the input escapes nothing.
                scan = m_end;
                break;
            }
            scan = m_pos + offset;
        }
        if (m_pos == m_end) {
            return false;
        }
        const char* begin = m_data + m_pos;
        const char* end = m_data + scan;
        const std::size_t next = ended ? scan + 1 : scan;
        m_consumed += next - m_pos;
        m_pos = next;
        row.line = m_line;
        m_line += escapedBreaks + (ended ? 1 : 0);

        // An escaped carriage return belongs to the last field and stays.
        if (end != begin && *(end - 1) == '\r' && !escapedAt(begin, end - 1)) {
            --end;
        }
        if (end == begin) {
            continue;
        }
        const char* field = begin;
        if (!escapes) {
            // Fields are short: a plain loop beats a call per field. Past the
            // fields kept, the rest are only counted.
            const char* p = begin;
            for (; p < end && row.fields.size() < m_keep; ++p) {
                if (*p == '\t') {
                    row.fields.emplace_back(field, static_cast<std::size_t>(p - field));
                    field = p + 1;
                }
            }
            if (row.fields.size() < m_keep) {
                row.fields.emplace_back(field, static_cast<std::size_t>(end - field));
                row.count = row.fields.size();
            } else {
                // p stands just after the tab that closed the last kept field: one more field
                // begins there, and each further tab adds another. Keeping 2 of four fields leaves
                // one tab, so 2 + 1 + 1 = 4.
                row.count = m_keep + 1 + static_cast<std::size_t>(std::count(p, end, '\t'));
            }
            return true;
        }
        std::size_t count = 0;
        for (const char* p = begin; p < end;) {
            // Stepping over the pair keeps an escaped tab from splitting the field. A lone
            // backslash at the row's end is taken as an ordinary character.
            if (*p == '\\' && p + 1 < end) {
                p += 2;
            } else if (*p == '\t') {
                if (count++ < m_keep) {
                    row.fields.emplace_back(field, static_cast<std::size_t>(p - field));
                }
                field = ++p;
            } else {
                ++p;
            }
        }
        if (count++ < m_keep) {
            row.fields.emplace_back(field, static_cast<std::size_t>(end - field));
        }
        row.count = count;
        return true;
    }
}

// Needs the raw field: unescapeField would turn "\N" into a plain "N".
bool isNullField(std::string_view raw) {
    return raw == "NULL" || raw == "\\N";
}

std::string unescapeField(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A backslash with nothing after it is kept as it is.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out.push_back(raw[i]);
            continue;
        }
        const char c = raw[++i];
        switch (c) {
        case 't':
            out.push_back('\t');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case '0':
            out.push_back('\0');
            break;
        case 'Z':
            out.push_back('\x1a');
            break;
        // Covers the escaped backslash and a real tab or line break; any other character simply
        // loses its backslash.
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::optional<long long> integerField(std::string_view raw) {
    if (isNullField(raw)) {
        return 0;
    }
    std::size_t i = 0;
    const bool negative = !raw.empty() && raw[0] == '-';
    if (!raw.empty() && (raw[0] == '-' || raw[0] == '+')) {
        i = 1;
    }
    // An empty field or a sign alone is no number.
    if (i == raw.size()) {
        return std::nullopt;
    }
    // Gathered as a negative number, whose range reaches one further.
    constexpr long long lowest = std::numeric_limits<long long>::min();
    long long value = 0;
    for (; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        // Tests before multiplying, as signed overflow is undefined. The division rounds towards
        // zero, so the bound is exact: after -922337203685477580 a digit 8 still fits and gives
        // the lowest value, while a 9 is refused.
        if (value < (lowest + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart, so 9223372036854775808 without a minus is
        // refused.
        if (value == lowest) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

TsvColumns::TsvColumns(const TsvRow& header) {
    m_names.reserve(header.fields.size());
    for (std::string_view field : header.fields) {
        m_names.push_back(unescapeField(field));
    }
    // Some tools begin a UTF-8 text with a byte order mark.
    if (!m_names.empty() && m_names[0].starts_with("\xEF\xBB\xBF")) {
        // Left in place, the mark would keep the first column from being found by its name.
        m_names[0].erase(0, 3);
    }
}

std::size_t TsvColumns::find(std::string_view name) const {
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (equalsIgnoringCase(m_names[i], name)) {
            return i;
        }
    }
    return npos;
}

} // namespace hiltmark
