#include "tools/log_split.h"

#include "data/file_path.h"
#include "engine/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace hiltmark {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, splitSkillCount> skillNames{"slash", "crush", "pierce",
                                                                   "kick", "bash"};
constexpr std::string_view ownAction = "] You ";
constexpr std::string_view pluralDamage = "points of damage";
constexpr std::string_view singularDamage = "point of damage";
constexpr std::string_view lineBreak = "\r\n";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A line is held whole up to this length; a longer one cannot be a message of
// the game and is passed over in one piece, so memory stays bounded whatever
// the file holds.
constexpr std::size_t longestLine = 16u << 20;

// How often each byte stands in a sample of the log. The search for a word
// looks for its rarest byte, which depends on the log: names, and the day
// and month names of the time stamps, differ from log to log.
using ByteCounts = std::array<std::uint32_t, 256>;

constexpr std::size_t sampleSize = 16 * 1024;

ByteCounts countBytes(const char* begin, const char* end) {
    ByteCounts counts{};
    for (const char* c = begin; c < end; ++c) {
        ++counts[static_cast<unsigned char>(*c)];
    }
    return counts;
}

// The occurrences of a word in a buffer, found by a byte search for the
// word's rarest character and a comparison around each one found.
class AnchoredSearch {
public:
    AnchoredSearch(std::string_view word, const char* end, const ByteCounts& counts)
        : m_word(word), m_end(end) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (counts[static_cast<unsigned char>(word[i])] <
                counts[static_cast<unsigned char>(word[m_anchorAt])]) {
                m_anchorAt = i;
            }
        }
    }

    // The first occurrence that starts at from or later; the end when none.
    const char* from(const char* from) const {
        if (m_word.empty()) {
            return from;
        }
        const char anchor = m_word[m_anchorAt];
        for (const char* at = from + m_anchorAt; at < m_end;) {
            const void* hit = std::memchr(at, anchor, static_cast<std::size_t>(m_end - at));
            if (hit == nullptr) {
                break;
            }
            const char* start = static_cast<const char*>(hit) - m_anchorAt;
            if (fits(start, m_end) && *start == m_word.front() &&
                std::memcmp(start, m_word.data(), m_word.size()) == 0) {
                return start;
            }
            at = static_cast<const char*>(hit) + 1;
        }
        return m_end;
    }

    bool fits(const char* start, const char* limit) const {
        return static_cast<std::size_t>(limit - start) >= m_word.size();
    }

private:
    std::string_view m_word;
    const char* m_end;
    std::size_t m_anchorAt = 0;
};

// Where the text's first " points of damage" begins, or, without one, its
// first " point of damage"; npos when it holds neither. Both are found in one
// pass over the text's "p"s, which are few.
std::size_t damageWordsAt(std::string_view text) {
    std::size_t singular = std::string_view::npos;
    for (std::size_t at = text.find('p', 1); at != std::string_view::npos;
         at = text.find('p', at + 1)) {
        if (text[at - 1] != ' ') {
            continue;
        }
        const std::string_view rest = text.substr(at);
        if (rest.starts_with(pluralDamage)) {
            return at - 1;
        }
        if (singular == std::string_view::npos && rest.starts_with(singularDamage)) {
            singular = at - 1;
        }
    }
    return singular;
}

} // namespace

std::string_view splitSkillName(int skill) {
    return skillNames.at(static_cast<std::size_t>(skill));
}

std::string hitFileName(int skill, HitKind kind) {
    return std::string(splitSkillName(skill)) +
           (kind == HitKind::Critical ? "_critdata.txt" : "_data.txt");
}

std::string statisticsFileName(int skill, HitKind kind) {
    return std::string(splitSkillName(skill)) +
           (kind == HitKind::Critical ? "_critstats.txt" : "_stats.txt");
}

int classifyLogLine(std::string_view line) {
    const std::size_t first = line.find(ownAction);
    if (first == std::string_view::npos) {
        return -1;
    }
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        const std::string_view name = skillNames[static_cast<std::size_t>(skill)];
        for (std::size_t at = first; at != std::string_view::npos;
             at = line.find(ownAction, at + 1)) {
            if (line.substr(at + ownAction.size()).starts_with(name)) {
                return damageWordsAt(line.substr(at)) != std::string_view::npos ? skill : -1;
            }
        }
    }
    return -1;
}

std::uint32_t hitDamage(std::string_view line) {
    const std::size_t at = damageWordsAt(line);
    if (at == std::string_view::npos) {
        return 0;
    }
    const std::size_t space = at == 0 ? std::string_view::npos : line.rfind(' ', at - 1);
    std::size_t digit = space == std::string_view::npos ? 0 : space + 1;
    std::uint64_t value = 0;
    constexpr std::uint64_t largest = std::numeric_limits<std::uint32_t>::max();
    for (; digit < line.size() && line[digit] >= '0' && line[digit] <= '9'; ++digit) {
        value = std::min(value * 10 + static_cast<std::uint64_t>(line[digit] - '0'), largest);
    }
    return static_cast<std::uint32_t>(value);
}

bool hasCriticalTag(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.empty() || line.back() != ')') {
        return false;
    }
    const std::size_t open = line.rfind('(');
    if (open == std::string_view::npos) {
        return false;
    }
    const std::string_view tag = line.substr(open + 1, line.size() - open - 2);
    return tag.find("Critical") != std::string_view::npos || tag == "Crippling Blow";
}

CriticalMarkers::CriticalMarkers(std::string_view name)
    : m_scored("] " + std::string(name) + " Scores a critical hit!"),
      m_crippling("] " + std::string(name) + " lands a Crippling Blow!"),
      m_prefix("] " + std::string(name) + " ") {}

bool CriticalMarkers::foundIn(std::string_view line) const {
    return line.find(m_scored) != std::string_view::npos ||
           line.find(m_crippling) != std::string_view::npos;
}

void HitTallies::add(std::uint32_t damage) {
    const auto [it, inserted] = m_index.try_emplace(damage, m_cells.size());
    if (inserted) {
        m_cells.push_back({damage, 1});
    } else {
        ++m_cells[it->second].count;
    }
}

HitStatistics hitStatistics(const std::vector<HitTally>& cells) {
    HitStatistics s;
    if (cells.empty()) {
        return s;
    }
    s.minimum = cells.front().damage;
    s.maximum = cells.front().damage;
    s.mode = cells.front().damage;
    std::uint64_t modeCount = 0;
    // Sums of 64 bits hold the damage of more hits than any log can carry;
    // the mean is taken as a real number from them.
    std::uint64_t total = 0;
    for (const HitTally& cell : cells) {
        s.sampleSize += cell.count;
        total += static_cast<std::uint64_t>(cell.damage) * cell.count;
        s.minimum = std::min(s.minimum, cell.damage);
        s.maximum = std::max(s.maximum, cell.damage);
        if (cell.count > modeCount) {
            modeCount = cell.count;
            s.mode = cell.damage;
        }
    }
    s.mean = static_cast<double>(total) / static_cast<double>(s.sampleSize);
    return s;
}

std::string statisticsText(const std::vector<HitTally>& cells, std::string_view name,
                           std::string_view note) {
    const HitStatistics s = hitStatistics(cells);
    std::string out;
    auto line = [&out](std::string_view label, std::string_view value = {}) {
        out.append(label);
        out.append(value);
        out.append(lineBreak);
    };
    auto number = [](std::uint64_t value) { return std::to_string(value); };
    line("Character: ", name);
    line("Note: ", note);
    line("");
    line("Sample size: ", number(s.sampleSize) + " hits ");
    line("");
    line("Minimum hit: ", number(s.minimum));
    line("Maximum hit: ", number(s.maximum));
    line("");
    line("Mean hit: ", generalNumber(s.mean));
    line("Mode hit: ", number(s.mode));
    line("");
    line(std::string(38, '-'));
    std::vector<HitTally> ascending = cells;
    std::sort(ascending.begin(), ascending.end(),
              [](const HitTally& a, const HitTally& b) { return a.damage < b.damage; });
    for (const HitTally& cell : ascending) {
        line("Damage ", number(cell.damage) + " = " + number(cell.count));
    }
    return out;
}

LogSplitter::LogSplitter(const std::string& logPath) : LogSplitter(logPath, Options{}) {}

LogSplitter::LogSplitter(const std::string& logPath, const Options& options)
    : m_logPath(logPath), m_options(options) {
    m_options.bufferSize = std::max<std::size_t>(m_options.bufferSize, 16);
    m_log = std::fopen(logPath.c_str(), "rb");
    if (m_log == nullptr) {
        m_error =
            "The log file " + logPath + " could not be opened: " + systemErrorText(errno) + ".";
        m_finished = true;
        return;
    }
    // The reads go straight into the splitter's own buffer.
    std::setvbuf(m_log, nullptr, _IONBF, 0);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(pathFromUtf8(logPath), ec);
    m_size = ec ? 0 : static_cast<std::uint64_t>(size);
    m_buffer.resize(m_options.bufferSize);
    // A byte order mark at the start of the log is no part of its first line.
    // The first read also tells a log that cannot be read (a folder, say)
    // before any output file is made.
    errno = 0;
    m_end = std::fread(m_buffer.data(), 1, byteOrderMark.size(), m_log);
    m_position = m_end;
    if (std::ferror(m_log)) {
        m_error = "The log file " + logPath + " could not be read: " + systemErrorText(errno) + ".";
        finish();
        return;
    }
    if (std::string_view(m_buffer.data(), m_end) == byteOrderMark) {
        m_begin = m_end;
    }
    if (!openOutputs()) {
        finish();
    }
}

LogSplitter::~LogSplitter() {
    finish();
}

std::string LogSplitter::outputPath(const std::string& fileName) const {
    if (m_options.outputDir.empty()) {
        return fileName;
    }
    return utf8FromPath(pathFromUtf8(m_options.outputDir) / pathFromUtf8(fileName));
}

bool LogSplitter::openOutputs() {
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
            for (Output* out : {&hitOutput(skill, kind), &statisticsOutput(skill, kind)}) {
                const bool stats = out == &statisticsOutput(skill, kind);
                const std::string path =
                    outputPath(stats ? statisticsFileName(skill, kind) : hitFileName(skill, kind));
                // Creating the files empties them: the log must not be one of them.
                std::error_code ec;
                if (fs::equivalent(pathFromUtf8(path), pathFromUtf8(m_logPath), ec)) {
                    m_error = "The log file " + m_logPath +
                              " is one of the files the splitting writes; choose another log.";
                    return false;
                }
                out->file = std::fopen(path.c_str(), "wb");
                if (out->file == nullptr) {
                    m_error = "The file " + path +
                              " could not be created: " + systemErrorText(errno) + ".";
                    return false;
                }
                // Only files made here are ever removed again.
                out->path = path;
            }
        }
    }
    return true;
}

LogSplitter::Output& LogSplitter::hitOutput(int skill, HitKind kind) {
    return m_hitFiles[skill][static_cast<int>(kind)];
}

LogSplitter::Output& LogSplitter::statisticsOutput(int skill, HitKind kind) {
    return m_statisticsFiles[skill][static_cast<int>(kind)];
}

const HitTallies& LogSplitter::tallies(int skill, HitKind kind) const {
    return m_tallies[skill][static_cast<int>(kind)];
}

bool LogSplitter::statisticsWritten(int skill, HitKind kind) const {
    return m_statisticsWritten[skill][static_cast<int>(kind)];
}

void LogSplitter::write(Output& out, std::string_view text) {
    if (out.file == nullptr || out.failed) {
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), out.file) != text.size()) {
        out.failed = true;
        out.error = errno;
    }
}

void LogSplitter::flushAll(SplitReport& report) {
    auto flush = [&report](Output& out) {
        if (out.file != nullptr && !out.failed && std::fflush(out.file) != 0) {
            out.failed = true;
            out.error = errno;
        }
        if (out.failed) {
            report.errors.push_back(
                "The file " + out.path + " could not be written" +
                (out.error != 0 ? ": " + systemErrorText(out.error) : std::string()) + ".");
            // Reported once; the file is not written to again.
            out.failed = false;
            if (out.file != nullptr) {
                std::fclose(out.file);
                out.file = nullptr;
            }
        }
    };
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
            flush(hitOutput(skill, kind));
            flush(statisticsOutput(skill, kind));
        }
    }
}

bool LogSplitter::fill(SplitReport& report) {
    // Keep the line that has begun and make room for the rest of it.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    if (m_end == m_buffer.size()) {
        if (m_buffer.size() < longestLine) {
            m_buffer.resize(std::min(m_buffer.size() * 2, longestLine));
        } else {
            // A line longer than any message: dropped up to its end.
            m_skippingLongLine = true;
            m_end = 0;
        }
    }
    errno = 0;
    const std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_log);
    if (got == 0) {
        if (std::ferror(m_log) && !m_readFailed) {
            m_readFailed = true;
            report.errors.push_back("The log file " + m_logPath +
                                    " could not be read: " + systemErrorText(errno) + ".");
        }
        return false;
    }
    m_position += got;
    m_end += got;
    return true;
}

void LogSplitter::handleLine(std::string_view line, const CriticalMarkers& markers,
                             SplitReport& report) {
    if (markers.foundIn(line)) {
        m_pending = true;
        return;
    }
    const int skill = classifyLogLine(line);
    if (skill < 0) {
        return;
    }
    const HitKind kind = m_pending || hasCriticalTag(line) ? HitKind::Critical : HitKind::Normal;
    Output& out = hitOutput(skill, kind);
    write(out, line);
    write(out, lineBreak);
    m_tallies[skill][static_cast<int>(kind)].add(hitDamage(line));
    m_pending = false;
    ++report.hits;
}

// Takes every whole line of the buffer; true when an empty line ended the
// reading. Only lines holding "] You " or the start of a critical-hit message
// can matter. Each of the two is looked for across the buffer by its rarest
// byte, so most lines cost no more than the search for their end.
bool LogSplitter::scanBuffer(const CriticalMarkers& markers, SplitReport& report) {
    const char* const end = m_buffer.data() + m_end;
    const char* p = m_buffer.data() + m_begin;
    if (m_skippingLongLine) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (lf == nullptr) {
            m_begin = m_end;
            return false;
        }
        m_skippingLongLine = false;
        p = static_cast<const char*>(lf) + 1;
    }
    const ByteCounts counts = countBytes(p, p + std::min<std::size_t>(end - p, sampleSize));
    const AnchoredSearch own(ownAction, end, counts);
    const AnchoredSearch marker(markers.commonPrefix(), end, counts);
    const char* nextOwn = own.from(p);
    const char* nextMarker = marker.from(p);
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (found == nullptr) {
            break;
        }
        const char* lf = static_cast<const char*>(found);
        const char* lineEnd = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
        if (lineEnd == p) {
            m_begin = static_cast<std::size_t>(lf + 1 - m_buffer.data());
            return true;
        }
        // A match that runs over the line's end belongs to no line.
        bool candidate = false;
        if (nextOwn < lf) {
            candidate = own.fits(nextOwn, lineEnd);
            nextOwn = own.from(lf + 1);
        }
        if (nextMarker < lf) {
            candidate = candidate || marker.fits(nextMarker, lineEnd);
            nextMarker = marker.from(lf + 1);
        }
        if (candidate) {
            handleLine(std::string_view(p, static_cast<std::size_t>(lineEnd - p)), markers, report);
        }
        p = lf + 1;
    }
    m_begin = static_cast<std::size_t>(p - m_buffer.data());
    return false;
}

SplitReport LogSplitter::go(std::string_view name, std::string_view note,
                            const SplitProgress& progress) {
    SplitReport report;
    if (!ready() || m_finished || m_atEnd) {
        report.stop = SplitStop::NothingToRead;
        return report;
    }
    const CriticalMarkers markers(name);
    m_pending = false;
    report.stop = SplitStop::EndOfLog;
    for (;;) {
        if (scanBuffer(markers, report)) {
            report.stop = SplitStop::EmptyLine;
            break;
        }
        if (progress && !progress(m_position, m_size)) {
            report.stop = SplitStop::Cancelled;
            break;
        }
        if (!fill(report)) {
            // The last line of the log needs no line break.
            if (m_begin < m_end && !m_skippingLongLine) {
                std::string_view last(m_buffer.data() + m_begin, m_end - m_begin);
                if (last.ends_with('\r')) {
                    last.remove_suffix(1);
                }
                if (!last.empty()) {
                    handleLine(last, markers, report);
                }
            }
            m_begin = m_end = 0;
            m_atEnd = true;
            m_buffer = {};
            break;
        }
    }
    for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
        for (int skill = 0; skill < splitSkillCount; ++skill) {
            const HitTallies& list = m_tallies[skill][static_cast<int>(kind)];
            if (!list.empty()) {
                write(statisticsOutput(skill, kind), statisticsText(list.cells(), name, note));
                m_statisticsWritten[skill][static_cast<int>(kind)] = true;
            }
        }
    }
    flushAll(report);
    return report;
}

void LogSplitter::finish() {
    if (m_log != nullptr) {
        std::fclose(m_log);
        m_log = nullptr;
    }
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
            const bool keep = m_statisticsWritten[skill][static_cast<int>(kind)];
            for (Output* out : {&hitOutput(skill, kind), &statisticsOutput(skill, kind)}) {
                if (out->file != nullptr) {
                    std::fclose(out->file);
                    out->file = nullptr;
                }
                if (!keep && !out->path.empty()) {
                    std::error_code ec;
                    fs::remove(pathFromUtf8(out->path), ec);
                }
                out->path.clear();
            }
        }
    }
    m_finished = true;
}

} // namespace hiltmark
