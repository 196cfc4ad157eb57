#include "data/line_reader.h"

#include <charconv>
#include <cstring>

namespace hiltmark {

LineReader::LineReader(std::FILE* file)
    : m_file(file), m_buffer(std::make_unique_for_overwrite<char[]>(blockSize)) {}

bool LineReader::fill() {
    if (m_eof || m_failed || m_file == nullptr) {
        return false;
    }
    m_pos = 0;
    m_end = std::fread(m_buffer.get(), 1, blockSize, m_file);
    // Windows editors put a byte-order mark in front of the text; it belongs
    // to no line.
    if (m_first) {
        m_first = false;
        if (m_end >= 3 && std::memcmp(m_buffer.get(), "\xEF\xBB\xBF", 3) == 0) {
            m_pos = 3;
            if (m_end == 3) {
                return fill();
            }
        }
    }
    if (m_end == 0) {
        if (std::ferror(m_file)) {
            m_failed = true;
        }
        m_eof = true;
        return false;
    }
    return true;
}

bool LineReader::next(std::string& line, std::size_t maxLength) {
    line.clear();
    // Up to one character beyond the limit is kept, so that a CR that ends a
    // line of exactly maxLength characters is still recognised as its break.
    const std::size_t keep = maxLength == unlimited ? unlimited : maxLength + 1;
    std::size_t total = 0;
    bool any = false;
    for (;;) {
        if (m_pos == m_end && !fill()) {
            break;
        }
        any = true;
        const char* start = m_buffer.get() + m_pos;
        const std::size_t available = m_end - m_pos;
        const void* lf = std::memchr(start, '\n', available);
        const std::size_t length =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
        if (line.size() < keep) {
            const std::size_t room = keep - line.size();
            line.append(start, length < room ? length : room);
        }
        total += length;
        m_pos += length;
        if (lf) {
            ++m_pos;
            break;
        }
    }
    if (!any) {
        return false;
    }
    if (total <= keep && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.size() > maxLength) {
        line.resize(maxLength);
    }
    return true;
}

InputFile::InputFile(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")) {}

InputFile::~InputFile() {
    if (m_file) {
        std::fclose(m_file);
    }
}

std::vector<std::string_view> tabFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::optional<long long> digitsNumber(std::string_view field) {
    if (field.empty() || field.front() < '0' || field.front() > '9') {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace hiltmark
