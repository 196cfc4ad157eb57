#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// Reads an open 8-bit text file line by line in large blocks. A line ends at
// LF; a CR right before the LF belongs to the line break, so files with CR LF
// and with LF read alike. The last line needs no line break. A UTF-8
// byte-order mark at the start of the file is skipped.
class LineReader {
public:
    static constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();
    // The file is read in blocks of this size.
    static constexpr std::size_t blockSize = 256 * 1024;

    explicit LineReader(std::FILE* file);

    // The next line without its line break; false at the end of the file.
    // With a maxLength only that many characters of the line are kept and the
    // rest of it is dropped, so a long line still counts as one line.
    bool next(std::string& line, std::size_t maxLength = unlimited);

    // True when reading stopped on an error rather than at the end.
    bool failed() const { return m_failed; }

private:
    bool fill();

    std::FILE* m_file;
    // Left uninitialised: only what fread put there is ever read.
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_first = true;
    bool m_eof = false;
    bool m_failed = false;
};

// The largest weapon, haste or profile file the program reads: each is read
// whole into memory, and a real one is far smaller.
inline constexpr std::uintmax_t dataFileSizeLimit = 64u * 1024 * 1024;

// Opens a file for binary reading and closes it when the holder goes. Only a
// regular file is opened: a folder, a device (/dev/zero would never end) or a
// named pipe (opening one would wait for a writer) is refused, as is a file
// larger than maxBytes.
class InputFile {
public:
    static constexpr std::uintmax_t anySize = std::numeric_limits<std::uintmax_t>::max();

    explicit InputFile(const std::string& path, std::uintmax_t maxBytes = anySize);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::FILE* get() const { return m_file; }
    explicit operator bool() const { return m_file != nullptr; }
    // Why the file was not opened ("it is a folder", the system's text of
    // the error); empty when it was.
    const std::string& problem() const { return m_problem; }

private:
    std::FILE* m_file = nullptr;
    std::string m_problem;
};

// Why the file cannot be read as a data file, or empty when it can.
std::string unreadableReason(const std::string& path, std::uintmax_t maxBytes = dataFileSizeLimit);

// True when a line that begins with the text would not read back as it was
// written: a comment, or a byte-order mark, which the reader takes away at
// the start of a file. Writers put a blank in front of such a text.
inline bool hidesLineStart(std::string_view text) {
    return text.starts_with("//") || text.starts_with("\xEF\xBB\xBF");
}

// Calls visit with every record line of a weapon or haste file, in file
// order: reading ends at the first empty line, and lines that begin with "//"
// are comments. Lines are taken whole, so long notes survive. False when the
// file cannot be opened.
template <typename Visit> bool forEachRecordLine(const std::string& path, Visit&& visit) {
    InputFile file(path, dataFileSizeLimit);
    if (!file) {
        return false;
    }
    LineReader reader(file.get());
    std::string line;
    while (reader.next(line)) {
        if (line.empty()) {
            break;
        }
        if (std::string_view(line).starts_with("//")) {
            continue;
        }
        visit(std::string_view(line));
    }
    return true;
}

} // namespace hiltmark
