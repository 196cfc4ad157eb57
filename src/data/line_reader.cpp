/*
 * Opens regular files, hands out their lines, and splits and parses the fields of a line. An
 * InputFile owns the stream and a LineReader only borrows it, so the InputFile has to outlive the
 * reader. next() takes lines from one buffer and calls fill() when its bytes are used up, so a
 * line may span several blocks.
 */
#include "data/line_reader.h"

#include "data/file_path.h"
#include "engine/text.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#if defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hiltmark {

namespace {

// A read buffer: bytes that are read into need no clearing first.
std::unique_ptr<char[]> uninitialisedBlock() {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<char[]>(LineReader::blockSize);
#else
    return std::unique_ptr<char[]>(new char[LineReader::blockSize]);
#endif
}

} // namespace

LineReader::LineReader(std::FILE* file) : m_file(file), m_buffer(uninitialisedBlock()) {}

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
                // The block held nothing but the mark. Returning true here would make next()
                // report an empty line for a file without text. m_first is already false, so the
                // call goes one level deep.
                return fill();
            }
        }
    }
    if (m_end == 0) {
        // fread returns 0 at the end and on an error alike; ferror tells them apart, and m_eof
        // stops further reads in both cases.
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
        // Tells an empty line from the end of the file: after the LF of "a\n" no byte is left, so
        // the next call returns false.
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
    // With maxLength 3, keep is 4: "abc" CR LF has total 4 and loses its CR here, while "abcd" CR
    // LF has total 5 and is cut to "abc" below.
    if (total <= keep && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.size() > maxLength) {
        line.resize(maxLength);
    }
    return true;
}

InputFile::InputFile(const std::string& path, std::uintmax_t maxBytes) {
#if defined(_WIN32)
    m_file = _wfopen(pathFromUtf8(path).c_str(), L"rb");
    if (m_file == nullptr) {
        // Saved first, since the calls below may change errno.
        const int error = errno;
        std::error_code ec;
        m_problem = std::filesystem::is_directory(pathFromUtf8(path), ec) ? "it is a folder"
                                                                          : systemErrorText(error);
        return;
    }
    struct _stat64 info {};
    const bool known = _fstat64(_fileno(m_file), &info) == 0;
    const bool regular = known && (info.st_mode & _S_IFMT) == _S_IFREG;
    const bool folder = known && (info.st_mode & _S_IFMT) == _S_IFDIR;
#else
    // Without O_NONBLOCK opening a named pipe would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_problem = errno == EISDIR ? "it is a folder" : systemErrorText(errno);
        return;
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    const bool regular = known && S_ISREG(info.st_mode);
    const bool folder = known && S_ISDIR(info.st_mode);
    // O_NONBLOCK served only the open, so it is cleared before reads go through the stream.
    if (regular) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        m_file = ::fdopen(fd, "rb");
    }
    if (m_file == nullptr) {
        ::close(fd);
    }
#endif
    // A failed fstat leaves regular false and ends here, so st_size is looked at only when it was
    // filled in.
    if (!regular) {
        m_problem = folder ? "it is a folder" : "it is not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        constexpr std::uintmax_t mebibyte = 1024 * 1024;
        m_problem = "it is larger than " + (maxBytes % mebibyte == 0
                                                ? std::to_string(maxBytes / mebibyte) + " MiB"
                                                : std::to_string(maxBytes) + " bytes");
    } else if (m_file == nullptr) {
        m_problem = systemErrorText(errno);
    }
    // A file refused after its stream was opened, such as one too large, is closed here, so that
    // operator bool gives false.
    if (!m_problem.empty() && m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

std::string unreadableReason(const std::string& path, std::uintmax_t maxBytes) {
    return InputFile(path, maxBytes).problem();
}

InputFile::~InputFile() {
    if (m_file) {
        std::fclose(m_file);
    }
}

// The views point into the caller's text, which has to outlive them. Empty fields are kept:
// "a\t\tb" gives "a", "" and "b", and an empty line gives one empty field.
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
    // from_chars would take a leading minus sign, so the first character is checked here.
    if (field.empty() || field.front() < '0' || field.front() > '9') {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Refuses a number too large for long long, and one with text after it, such as "12a".
    if (error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace hiltmark
