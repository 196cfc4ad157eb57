/*
 * Splits a log into one character's landed hits by skill and kind, and counts misses, avoided
 * swings and fights on the way. On one thread, go alternates between scanBuffer, which has
 * scanLines pick out the few lines worth a look, and fill, which keeps the unfinished line and
 * reads on; classifyLine turns a line into an event and apply enters it in m_counts. The events
 * must arrive in log order, because a critical message marks the hit after it and countSwing
 * judges a fight by the swing before. Text goes to temporary files that take their real names in
 * commit, while discard, which the destructor runs too, removes what is left of them.
 */
#include "tools/log_split.h"
#include "tools/log_split_lines.h"

#include "data/file_path.h"
#include "data/folder_guard.h"
#include "data/safe_write.h"
#include "engine/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <sys/types.h>

namespace hiltmark {

namespace {

namespace fs = std::filesystem;

// The position in this list is the skill index used throughout, and isWeaponSkill relies on the
// three weapon skills standing first.
constexpr std::array<std::string_view, splitSkillCount> skillNames{"slash", "crush", "pierce",
                                                                   "kick", "bash"};
// The bracket is the one that closes the time stamp. tryAction begins with this same text, so the
// single search for it in scanLines finds landed hits and failed swings alike.
constexpr std::string_view ownAction = "] You ";
constexpr std::string_view tryAction = "] You try to ";
constexpr std::string_view pluralDamage = "points of damage";
constexpr std::string_view singularDamage = "point of damage";
constexpr std::string_view lineBreak = "\r\n";

// How often each byte stands in a sample of the log. The search for a word
// looks for its rarest byte, which depends on the log: names, and the day
// and month names of the time stamps, differ from log to log.
using ByteCounts = std::array<std::uint32_t, 256>;

// Enough to tell common bytes from rare ones. A poor sample only makes the search slower, since
// every find is compared in full.
constexpr std::size_t sampleSize = 16 * 1024;

ByteCounts countBytes(const char* begin, const char* end) {
    ByteCounts counts{};
    for (const char* c = begin; c < end; ++c) {
        // Without the cast a byte above 127 could be a negative char and index before the array.
        ++counts[static_cast<unsigned char>(*c)];
    }
    return counts;
}

// The occurrences of a word in a buffer, found by a byte search for the
// word's rarest character and a comparison around each one found.
class AnchoredSearch {
public:
    // Settles the anchor, the word's character that was seen least in the sample. Of equally rare
    // ones the first stays, because the comparison is strict. With counts of 900 for ']', 5000 for
    // a space and 40 for 'Y', "] You " is anchored at 'Y', position 2, if its other letters are no
    // rarer.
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
        // Starting at the anchor's offset keeps a match from beginning before the requested place:
        // with the anchor at position 2, the first byte looked at is from + 2, whose word would
        // start at from itself.
        for (const char* at = from + m_anchorAt; at < m_end;) {
            const void* hit = std::memchr(at, anchor, static_cast<std::size_t>(m_end - at));
            if (hit == nullptr) {
                break;
            }
            const char* start = static_cast<const char*>(hit) - m_anchorAt;
            // The length is tested first, so neither the character test nor memcmp reads past the
            // end of the buffer. The first character is a cheap refusal before the full
            // comparison.
            if (fits(start, m_end) && *start == m_word.front() &&
                std::memcmp(start, m_word.data(), m_word.size()) == 0) {
                return start;
            }
            // Goes on one byte after the anchor and not a whole word further, so overlapping
            // candidates are not passed over.
            at = static_cast<const char*>(hit) + 1;
        }
        // The end doubles as "not found". Callers compare the result with a line feed inside the
        // buffer, which the end is always beyond.
        return m_end;
    }

    // Also used with the end of a line as the limit, to tell whether a match found in the whole
    // buffer lies within that line.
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
    // Starts at 1 because the character before each 'p' is looked at, and a match needs that space
    // anyway.
    for (std::size_t at = text.find('p', 1); at != std::string_view::npos;
         at = text.find('p', at + 1)) {
        if (text[at - 1] != ' ') {
            continue;
        }
        const std::string_view rest = text.substr(at);
        if (rest.starts_with(pluralDamage)) {
            // The plural ends the search at once and so wins over a singular seen earlier, which
            // is only remembered until the text is through.
            return at - 1;
        }
        if (singular == std::string_view::npos && rest.starts_with(singularDamage)) {
            singular = at - 1;
        }
    }
    return singular;
}

// A swing of the character's that did not land: its skill and how the
// target turned it aside, or nothing for a plain miss.
struct SwingLine {
    int skill = 0;
    std::optional<Avoidance> avoided;
};

} // namespace

std::string_view splitSkillName(int skill) {
    // at() throws std::out_of_range for an index outside the list, and for -1 as well, which
    // becomes a huge number in the cast.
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

// Gives the skill index of a landed hit, or -1. For each skill in turn every "] You " of the line
// is tried, so with several of them the order of skillNames decides and not the place in the line.
// A failed swing gets -1 here, since "try to" follows the "You", and is left to classifySwingLine.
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
                // The first name that matches settles the answer: without the damage words after
                // it the line is no hit, and no other skill is tried.
                return damageWordsAt(line.substr(at)) != std::string_view::npos ? skill : -1;
            }
        }
    }
    return -1;
}

// Reads the number that stands right before the damage words. In "for 57 points of damage" the
// words begin at the space after the 7, the space before that is the one after "for", and the
// digits between give 57. A line without the words or without digits there gives 0; a number that
// does not fit 32 bits gives nothing.
std::optional<std::uint32_t> exactHitDamage(std::string_view line) {
    const std::size_t at = damageWordsAt(line);
    if (at == std::string_view::npos) {
        return 0;
    }
    // For words at position 0 there is nothing before them; at - 1 would wrap around to npos and
    // rfind would search the whole line.
    const std::size_t space = at == 0 ? std::string_view::npos : line.rfind(' ', at - 1);
    std::size_t digit = space == std::string_view::npos ? 0 : space + 1;
    std::uint64_t value = 0;
    constexpr std::uint64_t largest = std::numeric_limits<std::uint32_t>::max();
    for (; digit < line.size() && line[digit] >= '0' && line[digit] <= '9'; ++digit) {
        value = value * 10 + static_cast<std::uint64_t>(line[digit] - '0');
        // Checked after every digit, so the value never grows past ten times the 32-bit limit plus
        // 9 and the 64-bit sum cannot overflow, however long the run of digits.
        if (value > largest) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t hitDamage(std::string_view line) {
    // For callers that need some number: a damage too large to hold becomes the largest 32-bit
    // value, which cannot be told from a true hit of that size. classifyLine uses exactHitDamage
    // to keep the two apart.
    return exactHitDamage(line).value_or(std::numeric_limits<std::uint32_t>::max());
}

namespace {

// Reads a swing that did not land from the text after the last ", but ". "miss!" alone is a plain
// miss, "a rat parries!" a parry, and an ending with none of the known words counts as Other.
// Without a skill name or without ", but " the line is no swing.
std::optional<SwingLine> classifySwingLine(std::string_view line) {
    const std::size_t at = line.find(tryAction);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(at + tryAction.size());
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        const std::string_view name = skillNames[static_cast<std::size_t>(skill)];
        // The name must be a whole word followed by a space; the size test comes before the index
        // so that a line ending with the name is not read past its end.
        if (!rest.starts_with(name) || rest.size() == name.size() || rest[name.size()] != ' ') {
            continue;
        }
        // The last ", but " is taken, so the same words inside a target's name do not cut the
        // ending short. The 6 below is the length of ", but ".
        const std::size_t but = rest.rfind(", but ");
        if (but == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view ending = rest.substr(but + 6);
        while (!ending.empty() && (ending.back() == ' ' || ending.back() == '\r')) {
            ending.remove_suffix(1);
        }
        // Compared as a whole, unlike the words below, which may stand anywhere in the ending
        // because the target's name comes before them.
        if (ending == "miss!") {
            return SwingLine{skill, std::nullopt};
        }
        constexpr std::array<std::pair<std::string_view, Avoidance>, 4> words{{
            {" parries", Avoidance::Parry},
            {" ripostes", Avoidance::Riposte},
            {" dodges", Avoidance::Dodge},
            {" blocks", Avoidance::Block},
        }};
        for (const auto& [word, kind] : words) {
            if (ending.find(word) != std::string_view::npos) {
                return SwingLine{skill, kind};
            }
        }
        return SwingLine{skill, Avoidance::Other};
    }
    return std::nullopt;
}

} // namespace

std::string_view avoidanceName(Avoidance kind) {
    // Indexed by the enumeration's value, so the order here has to follow the order of Avoidance.
    constexpr std::array<std::string_view, avoidanceKindCount> names{"parry", "riposte", "dodge",
                                                                     "block", "other"};
    return names.at(static_cast<std::size_t>(kind));
}

std::uint64_t SkillCounts::avoidances() const {
    std::uint64_t sum = 0;
    for (std::uint64_t n : avoided) {
        sum += n;
    }
    return sum;
}

// Turns the stamp at the start of a line into seconds, or nothing when its shape or a number is
// off. The clock is taken as written, with no time zone, which is enough for the differences and
// the time of day it is used for. The weekday is not looked at.
std::optional<std::int64_t> logLineTime(std::string_view line) {
    if (line.starts_with(byteOrderMark)) {
        line.remove_prefix(byteOrderMark.size());
    }
    // "[Mon Dec 19 17:34:52 2022]"
    if (line.size() < 26 || line[0] != '[' || line[4] != ' ' || line[8] != ' ' || line[11] != ' ' ||
        line[14] != ':' || line[17] != ':' || line[20] != ' ' || line[25] != ']') {
        return std::nullopt;
    }
    auto number = [line](std::size_t from, std::size_t digits) -> int {
        int value = 0;
        for (std::size_t i = from; i < from + digits; ++i) {
            // Only the first place may be a space, so a day written " 5" reads as 5. Any other
            // character that is no digit gives -1, which the range checks below turn away.
            if (line[i] == ' ' && i == from) {
                continue;
            }
            if (line[i] < '0' || line[i] > '9') {
                return -1;
            }
            value = value * 10 + (line[i] - '0');
        }
        return value;
    };
    constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // A find in the joined names can also hit across two of them: "anF" is found at 1. Only
    // multiples of 3 are true months, hence the remainder test below; "Dec" at 33 gives month 12.
    const std::size_t month = months.find(line.substr(5, 3));
    const int day = number(9, 2);
    const int hour = number(12, 2);
    const int minute = number(15, 2);
    const int second = number(18, 2);
    const int year = number(21, 4);
    // A second of 60 is let through for a leap second and counts as the first second of the next
    // minute.
    if (month == std::string_view::npos || month % 3 != 0 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || year < 0) {
        return std::nullopt;
    }
    // Days from 1970-01-01 of the civil date, after H. Hinnant's algorithm.
    const int m = static_cast<int>(month / 3) + 1;
    // The year is counted from March, which puts the leap day at its end. For 1 January 1970 this
    // gives y 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0, the
    // first day of the count.
    const int y = year - (m <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

// Looks only at the last pair of brackets, and only when the line ends with it, so brackets
// earlier in the text do not count. "Critical" may stand anywhere in the tag, while "Crippling
// Blow" has to be all of it.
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
    // Leaves out both brackets: in "x (Critical)" the opening one is at 2 of 12 characters, so 8
    // are taken from position 3. An empty "()" gives length 0.
    const std::string_view tag = line.substr(open + 1, line.size() - open - 2);
    return tag.find("Critical") != std::string_view::npos || tag == "Crippling Blow";
}

// Builds the messages once for a run. m_prefix has to stay the common beginning of the other two,
// because scanLines searches for a common prefix only and a message that began otherwise would
// never reach foundIn.
CriticalMarkers::CriticalMarkers(std::string_view name)
    : m_scored("] " + std::string(name) + " Scores a critical hit!"),
      m_crippling("] " + std::string(name) + " lands a Crippling Blow!"),
      m_prefix("] " + std::string(name) + " ") {}

bool CriticalMarkers::foundIn(std::string_view line) const {
    return line.find(m_scored) != std::string_view::npos ||
           line.find(m_crippling) != std::string_view::npos;
}

void HitTallies::add(std::uint32_t damage) {
    ++m_total;
    // The size before the insertion is the place the new cell will get. The cells therefore stay
    // in the order in which their damages were first seen, with the index leading to each one.
    const auto [it, inserted] = m_index.try_emplace(damage, m_cells.size());
    if (inserted) {
        m_cells.push_back({damage, 1});
    } else {
        ++m_cells[it->second].count;
    }
}

HitStatistics hitStatistics(const std::vector<HitTally>& cells) {
    HitStatistics s;
    // Leaves early with the default figures, which also keeps the mean below from dividing by
    // zero.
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
        // Strictly more, so of equally frequent damages the one that comes first in the cells is
        // the mode. Three hits of 12 followed by three of 20 give mode 12 and mean 96 / 6 = 16.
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
    // Ends every line with a carriage return and line feed on all platforms, as the hit files'
    // lines end.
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
    // Sorted in a copy, since the caller's cells are constant and their order decides a tie for
    // the mode, which has been settled above.
    std::vector<HitTally> ascending = cells;
    std::sort(ascending.begin(), ascending.end(),
              [](const HitTally& a, const HitTally& b) { return a.damage < b.damage; });
    for (const HitTally& cell : ascending) {
        line("Damage ", number(cell.damage) + " = " + number(cell.count));
    }
    return out;
}

namespace {

// A fight's start as the stamp's time of day.
std::string timeOfDay(std::int64_t time) {
    // The second remainder brings times before 1970 into the day: -1 leaves -1, then 86399, shown
    // as 23:59:59.
    const std::int64_t inDay = ((time % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(inDay / 3600),
                  static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
    return text;
}

// Fills from the left and never cuts, so a number too wide for its column pushes the row to the
// right but stays whole.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace

// Lays out the counts as text, or returns an empty string when no swing was counted and no hit was
// left out. Skills without a swing get no row, and the three closing remarks appear only for
// counts above 0.
std::string countsReport(const LogCounts& counts) {
    const bool anySwing = std::any_of(counts.skills.begin(), counts.skills.end(),
                                      [](const SkillCounts& c) { return c.swings() > 0; });
    if (!anySwing && counts.leftOut == 0) {
        return {};
    }
    std::string out = "==> swings <==\n";
    out += "skill   swings  landed  missed   parry riposte   dodge   block   other\n";
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        const SkillCounts& c = counts.skills[static_cast<std::size_t>(skill)];
        if (c.swings() == 0) {
            continue;
        }
        std::string line = std::string(splitSkillName(skill));
        // The column is as wide as the longest name, "pierce". A longer name would make this
        // unsigned difference wrap around to a huge length.
        line += std::string(6 - line.size(), ' ');
        for (std::uint64_t n : {c.swings(), c.landed(), c.misses}) {
            line += padded(std::to_string(n), 8);
        }
        for (std::uint64_t n : c.avoided) {
            line += padded(std::to_string(n), 8);
        }
        out += line + "\n";
    }
    out += "\n==> fights (no pause over " + std::to_string(counts.fightGap) + " s) <==\n";
    out += "    #     start seconds  swings seconds with a swing  rounds\n";
    for (std::size_t i = 0; i < counts.fights.size(); ++i) {
        const Fight& f = counts.fights[i];
        // The widths 5, 10, 8, 8, 21 and 8 match the heading above, whose columns end under the
        // same characters; change both together.
        out += padded(std::to_string(i + 1), 5) + padded(timeOfDay(f.start), 10) +
               padded(std::to_string(f.seconds()), 8) + padded(std::to_string(f.swings), 8) +
               padded(std::to_string(f.distinctSeconds), 21) + padded(std::to_string(f.rounds), 8) +
               "\n";
    }
    if (counts.leftOut > 0) {
        out +=
            "\nHit lines left out (damage beyond 4294967295): " + std::to_string(counts.leftOut) +
            "\n";
    }
    if (counts.undated > 0) {
        out +=
            "\nMelee lines without a time stamp (in no fight): " + std::to_string(counts.undated) +
            "\n";
    }
    if (counts.clockSteppedBack > 0) {
        out += "\nMelee lines stamped earlier than the line before them (each ends a fight): " +
               std::to_string(counts.clockSteppedBack) + "\n";
    }
    return out;
}

namespace {

// The bytes a file's writes gather before they go to the system.
constexpr std::size_t outputBlock = 256 * 1024;

// Why an open file cannot be a log, or null when it can be.
const char* notALog(std::FILE* file) {
#if defined(_WIN32)
    struct _stat64 info {};
    if (_fstat64(_fileno(file), &info) != 0) {
        return nullptr; // the first read tells
    }
    const int type = info.st_mode & _S_IFMT;
    if (type == _S_IFDIR) {
        return "it is a folder";
    }
    return type == _S_IFREG || type == _S_IFIFO ? nullptr : "it is not a regular file";
#else
    struct stat info {};
    // Asks the open file and not its path, so the answer is about the very file that will be read.
    // If the question itself fails the file is let through and the first read decides.
    if (::fstat(fileno(file), &info) != 0) {
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
        return "it is a folder";
    }
    return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) ? nullptr : "it is not a regular file";
#endif
}

// Kick and bash, the skills after these, run on timers of their own; countSwing therefore makes
// each of them a round by itself.
bool isWeaponSkill(int skill) {
    return skill <= 2; // slash, crush, pierce
}

} // namespace

LogSplitter::LogSplitter(const std::string& logPath) : LogSplitter(logPath, Options{}) {}

// Opens the log, takes off a byte order mark, settles the number of threads and makes the
// temporary files. Nothing is thrown for a log that cannot be read: m_error holds the sentence and
// m_finished makes go and commit return at once.
LogSplitter::LogSplitter(const std::string& logPath, const Options& options)
    : m_logPath(logPath), m_options(options) {
    // The lower bound leaves room for the byte order mark read below and gives fill something to
    // double; the upper bound is the size at which fill stops growing the buffer.
    m_options.bufferSize = std::clamp<std::size_t>(m_options.bufferSize, 16, longestLine);
    m_counts.fightGap = m_options.fightGap;
#if defined(_WIN32)
    m_log = _wfopen(pathFromUtf8(logPath).c_str(), L"rb");
#else
    m_log = std::fopen(logPath.c_str(), "rb");
#endif
    if (m_log == nullptr) {
        // Kept at once, because the calls that follow may change errno.
        const int error = errno;
        std::error_code ec;
        // Windows opens no folder at all.
        m_error = fs::is_directory(pathFromUtf8(logPath), ec)
                      ? "The log file " + logPath + " could not be read: it is a folder."
                      : "The log file " + logPath +
                            " could not be opened: " + systemErrorText(error) + ".";
        m_finished = true;
        return;
    }
    // A log is a file or a stream through a named pipe; a folder, or a device
    // (/dev/zero would never end), is refused as the data files' reader does.
    if (const char* refused = notALog(m_log)) {
        m_error = "The log file " + logPath + " could not be read: " + refused + ".";
        discard();
        return;
    }
    // The reads go straight into the splitter's own buffer.
    std::setvbuf(m_log, nullptr, _IONBF, 0);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(pathFromUtf8(logPath), ec);
    // 0 stands for an unknown size, as with a pipe, and is handed to the progress function as it
    // is.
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
        discard();
        return;
    }
    // Without the mark the bytes already read stay in the buffer as the beginning of the first
    // line. A log shorter than the mark cannot equal it and is kept whole.
    if (std::string_view(m_buffer.data(), m_end) == byteOrderMark) {
        m_begin = m_end;
    }
    // A setting of 0 means one thread per processor; hardware_concurrency may itself answer 0 when
    // it does not know, hence the floor of 1.
    m_threads = m_options.threads > 0 ? m_options.threads
                                      : std::max(1u, std::thread::hardware_concurrency());
    // A pipe can only be read in sequence, so anything but a regular file stays with one thread.
    if (m_threads > 1 && !fs::is_regular_file(pathFromUtf8(logPath), ec)) {
        m_threads = 1;
    }
    if (m_threads > 1) {
        // The buffer still begins at the log's first byte, so m_begin is also the offset in the
        // file: 3 after a byte order mark, else 0. The bytes read so far are dropped and reading
        // starts over from that offset.
        m_next = m_begin;
        m_position = m_next;
        m_buffer = {};
    }
    // openOutputs may fail with some files made already; discard takes them away again and marks
    // the splitter finished.
    if (m_options.writeFiles && !openOutputs()) {
        discard();
    }
}

LogSplitter::~LogSplitter() {
    // Without a commit this removes the temporary files. After one it finds no handle and no
    // temporary name left, so the results stay.
    discard();
}

std::string LogSplitter::outputPath(const std::string& fileName) const {
    if (m_options.outputDir.empty()) {
        return fileName;
    }
    return utf8FromPath(pathFromUtf8(m_options.outputDir) / pathFromUtf8(fileName));
}

// Prepares a temporary file beside each result. The order counts: under the folder's lock an
// interrupted earlier run is finished first, and only then are abandoned files removed and new
// ones made, since removing first could take files that the recovery still needs.
bool LogSplitter::openOutputs() {
    // What a split into this folder cut short between its renames is
    // finished (or left and reported) before this one begins.
    std::vector<std::string> outputs;
    forEachOutput([&](Output& out, int skill, HitKind kind) {
        outputs.push_back(outputPath(&out == &statisticsOutput(skill, kind)
                                         ? statisticsFileName(skill, kind)
                                         : hitFileName(skill, kind)));
    });
    // Under the folder's lock: another split's files, closed for its renames,
    // are not taken for abandoned ones.
    const FolderLock lock(
        pathFromUtf8(m_options.outputDir.empty() ? std::string(".") : m_options.outputDir));
    if (lock.busy()) {
        m_error = "The results cannot be written: " + lock.error() + ".";
        return false;
    }
    m_notes = recoverInterruptedWrites(outputs);
    std::mt19937 random(std::random_device{}());
    for (int skill = 0; skill < splitSkillCount; ++skill) {
        for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
            for (Output* out : {&hitOutput(skill, kind), &statisticsOutput(skill, kind)}) {
                const bool stats = out == &statisticsOutput(skill, kind);
                const std::string path =
                    outputPath(stats ? statisticsFileName(skill, kind) : hitFileName(skill, kind));
                std::error_code ec;
                // Compares the files and not the spelling of the paths, so a link or another way
                // of writing the path is caught too. A result that does not exist yet gives false,
                // with the error left in ec.
                if (fs::equivalent(pathFromUtf8(path), pathFromUtf8(m_logPath), ec)) {
                    m_error = "The log file " + m_logPath +
                              " is one of the files the splitting writes; choose another log.";
                    return false;
                }
                // The run ends by putting a file at each name: a folder or
                // the like there would fail it only then.
                const fs::file_status status = fs::status(pathFromUtf8(path), ec);
                if (fs::exists(status) && !fs::is_regular_file(status)) {
                    m_error = "The file " + path +
                              " cannot be written: something other than a file has its name.";
                    return false;
                }
                // What an earlier run that was killed left under this name.
                removeAbandonedTemporaryFiles(path);
                // Set to EEXIST so that the loop begins. Only a name that is already taken leads
                // to another random one, at most 100 times; any other error ends the attempts.
                int error = EEXIST;
                for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
                    out->temporary = temporaryNameBeside(path, random);
                    // In the interrupt handler's table from the moment it
                    // exists.
                    const DeferredInterrupts held;
                    error = fileOperations().createNew(out->temporary, out->handle);
                    if (error == 0) {
                        out->entry = TemporaryFile(out->temporary);
                    }
                }
                if (error != 0) {
                    // The name is forgotten because this run did not create the file: with EEXIST
                    // it belongs to something else, and discard would remove it.
                    out->temporary.clear();
                    m_error = "The file " + path +
                              " could not be created: " + systemErrorText(error) + ".";
                    return false;
                }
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
    return m_counts.skills[static_cast<std::size_t>(skill)].hits[static_cast<int>(kind)];
}

bool LogSplitter::statisticsWritten(int skill, HitKind kind) const {
    return m_statisticsWritten[skill][static_cast<int>(kind)];
}

void LogSplitter::write(Output& out, std::string_view text) {
    // A file that is not open takes no text, so apply and go write in the same way when a run only
    // counts. After a failure nothing more is gathered either.
    if (out.handle < 0 || out.failed) {
        return;
    }
    out.pending.append(text);
    if (out.pending.size() >= outputBlock) {
        drain(out);
    }
}

// Writes until everything gathered is out, since one call may take only a part. The text is
// dropped even after a failure; the failed flag remains and reaches the caller through
// reportFailures.
void LogSplitter::drain(Output& out) {
    std::size_t done = 0;
    while (done < out.pending.size() && !out.failed) {
        std::size_t written = 0;
        const int error = fileOperations().write(out.handle, out.pending.data() + done,
                                                 out.pending.size() - done, written);
        // Success with nothing written counts as an input/output error, as the loop would
        // otherwise never end.
        if (error != 0 || written == 0) {
            out.failed = true;
            out.error = error != 0 ? error : EIO;
        }
        done += written;
    }
    out.pending.clear();
}

void LogSplitter::flushAll(SplitReport& report) {
    forEachOutput([this](Output& out, int, HitKind) { drain(out); });
    reportFailures(report.errors);
}

void LogSplitter::reportFailures(std::vector<std::string>& errors) {
    forEachOutput([&](Output& out, int, HitKind) {
        if (out.failed && !out.reported) {
            // Reported once, by the Go or the close that met it.
            out.reported = true;
            // Remembered beyond this report: one failed file makes commit discard the whole run.
            m_failed = true;
            errors.push_back("The file " + out.path +
                             " could not be written: " + systemErrorText(out.error) + ".");
        }
    });
}

// Reads more of the log behind the unfinished line; false at the end of the log or after a read
// error. It may move or resize the buffer, so no pointer or view into it survives the call.
bool LogSplitter::fill(SplitReport& report) {
    // Keep the line that has begun and make room for the rest of it.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // Full with m_begin at 0 means that one line fills the whole buffer. It doubles, say from 16
    // to 32 bytes, up to longestLine.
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
        // The error is reported for the first failing read only, and a plain end of the log gives
        // no error.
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

// Depends on nothing but the line and the markers. What rests on earlier lines, such as a critical
// message still waiting for its hit or the current fight, is left to apply.
std::optional<LogLineEvent> classifyLine(std::string_view line, const CriticalMarkers& markers) {
    LogLineEvent event;
    // Tested first, so a line with a critical message is a marker whatever else it holds.
    if (markers.foundIn(line)) {
        return event;
    }
    const int skill = classifyLogLine(line);
    if (skill < 0) {
        const std::optional<SwingLine> swing = classifySwingLine(line);
        if (!swing) {
            return std::nullopt;
        }
        event.type = LogLineEvent::Type::Swing;
        event.skill = static_cast<std::int8_t>(swing->skill);
        event.avoided = swing->avoided;
        event.time = logLineTime(line);
        return event;
    }
    event.type = LogLineEvent::Type::Hit;
    event.skill = static_cast<std::int8_t>(skill);
    event.criticalTag = hasCriticalTag(line);
    const std::optional<std::uint32_t> damage = exactHitDamage(line);
    // A damage beyond 32 bits keeps its event, with fits false and damage 0, because apply still
    // has to count it as left out and use up a waiting marker.
    event.fits = damage.has_value();
    event.damage = damage.value_or(0);
    event.time = logLineTime(line);
    return event;
}

// Hands every whole line that may matter to take, without its line break, and returns where to go
// on. The two searches run ahead over the buffer: nextOwn and nextMarker are the first matches at
// p or later, so a line without either costs two pointer comparisons beyond finding its end.
ScanStop scanLines(const char* p, const char* end, const CriticalMarkers& markers,
                   const std::function<void(std::string_view)>& take) {
    const ByteCounts counts = countBytes(p, p + std::min<std::size_t>(end - p, sampleSize));
    const AnchoredSearch own(ownAction, end, counts);
    const AnchoredSearch marker(markers.commonPrefix(), end, counts);
    const char* nextOwn = own.from(p);
    const char* nextMarker = marker.from(p);
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (found == nullptr) {
            // The rest has no line feed yet. It is left from p on for the caller to complete with
            // more of the log.
            break;
        }
        const char* lf = static_cast<const char*>(found);
        const char* lineEnd = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
        // An empty line ends the scan, and the returned place is behind it, so the next call does
        // not stop at the same line again.
        if (lineEnd == p) {
            return {lf + 1, true};
        }
        // A match that runs over the line's end belongs to no line.
        bool candidate = false;
        if (nextOwn < lf) {
            candidate = own.fits(nextOwn, lineEnd);
            // One match is enough to choose the line, so the search goes on behind its line feed
            // and further matches in the same line are skipped.
            nextOwn = own.from(lf + 1);
        }
        if (nextMarker < lf) {
            candidate = candidate || marker.fits(nextMarker, lineEnd);
            nextMarker = marker.from(lf + 1);
        }
        if (candidate) {
            take(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        }
        p = lf + 1;
    }
    return {p, false};
}

// Enters one swing, landed or not, in the current fight or begins a new one. A swing without a
// time stamp is counted as undated and belongs to no fight, though apply has its skill's totals
// already.
void LogSplitter::countSwing(const LogLineEvent& event) {
    if (!event.time) {
        ++m_counts.undated;
        return;
    }
    const std::int64_t time = *event.time;
    std::vector<Fight>& fights = m_counts.fights;
    const bool steppedBack = !fights.empty() && time < fights.back().end;
    if (steppedBack) {
        ++m_counts.clockSteppedBack;
    }
    // A pause of exactly the gap still belongs to the fight: with a gap of 10, a swing at 110
    // after one at 100 joins it and one at 111 begins another.
    if (fights.empty() || steppedBack || time - fights.back().end > m_counts.fightGap) {
        fights.push_back({time, time});
        // The seconds of the last rounds are forgotten with the old fight. After a step back the
        // clock can show the same second again, and the new fight's first round would then not be
        // counted.
        m_lastRoundSecond.reset();
        m_skillRoundSecond.fill(std::nullopt);
        m_skillRoundSwings.fill(0);
    }
    Fight& fight = fights.back();
    // A new fight already has this time as its end, so its first swing is recognised by the count
    // of 0 instead.
    if (fight.swings == 0 || time != fight.end) {
        ++fight.distinctSeconds;
    }
    fight.end = time;
    ++fight.swings;
    // Shared by all weapon skills: a slash and a pierce in one second are one round of the fight,
    // yet below each is a round of its own skill.
    if (isWeaponSkill(event.skill) && m_lastRoundSecond != time) {
        ++fight.rounds;
        m_lastRoundSecond = time;
    }
    const auto s = static_cast<std::size_t>(event.skill);
    // The count of 0 marks the skill's first swing in the fight, so this has to stand before the
    // count is raised further down.
    if (fight.skillSwings[s] == 0) {
        fight.skillFirst[s] = time;
    }
    fight.skillLast[s] = time;
    // A kick or a bash is a round of its own; a weapon skill's swings of one
    // second share a round.
    if (!isWeaponSkill(event.skill) || m_skillRoundSecond[s] != time) {
        ++fight.skillRounds[s];
        m_skillRoundSecond[s] = time;
        m_skillRoundSwings[s] = 0;
    }
    // (c + 1)^2 - c^2: the round's square grows by 2c + 1.
    fight.skillRoundSquares[s] += 2 * m_skillRoundSwings[s] + 1;
    ++m_skillRoundSwings[s];
    ++fight.skillSwings[s];
    if (event.type == LogLineEvent::Type::Hit) {
        ++fight.skillLanded[s];
        fight.skillDamage[s] += event.damage;
    }
}

void LogSplitter::apply(const LogLineEvent& event, std::string_view line, SplitReport& report) {
    switch (event.type) {
    case LogLineEvent::Type::Marker:
        // The flag waits for the next landed hit of any skill; swings that miss in between leave
        // it standing.
        m_pending = true;
        return;
    case LogLineEvent::Type::Swing: {
        SkillCounts& counts = m_counts.skills[static_cast<std::size_t>(event.skill)];
        if (event.avoided) {
            ++counts.avoided[static_cast<std::size_t>(*event.avoided)];
        } else {
            ++counts.misses;
        }
        countSwing(event);
        return;
    }
    case LogLineEvent::Type::Hit:
        break;
    }
    const HitKind kind = m_pending || event.criticalTag ? HitKind::Critical : HitKind::Normal;
    // Used up by this hit even when its damage is left out below, so the mark cannot pass to a
    // later one.
    m_pending = false;
    // Such a hit enters only this count: no file, no tally and no fight gets it.
    if (!event.fits) {
        ++m_counts.leftOut;
        return;
    }
    Output& out = hitOutput(event.skill, kind);
    write(out, line);
    write(out, lineBreak);
    m_counts.skills[static_cast<std::size_t>(event.skill)].hits[static_cast<int>(kind)].add(
        event.damage);
    countSwing(event);
    ++report.hits;
}

void LogSplitter::handleLine(std::string_view line, const CriticalMarkers& markers,
                             SplitReport& report) {
    if (const std::optional<LogLineEvent> event = classifyLine(line, markers)) {
        apply(*event, line, report);
    }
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
            // The whole buffer is still part of the overlong line, so all of it counts as used and
            // fill starts with an empty buffer.
            m_begin = m_end;
            return false;
        }
        m_skippingLongLine = false;
        p = static_cast<const char*>(lf) + 1;
    }
    const ScanStop stop = scanLines(
        p, end, markers, [&](std::string_view line) { handleLine(line, markers, report); });
    // Whatever follows is an unfinished line, or the lines behind an empty one, and stays in the
    // buffer for fill or the next go.
    m_begin = static_cast<std::size_t>(stop.next - m_buffer.data());
    return stop.emptyLine;
}

// Reads on to the next empty line, the end of the log or a refusal by progress, then adds the
// statistics to their files. It can be called again to go on behind an empty line.
SplitReport LogSplitter::go(std::string_view name, std::string_view note,
                            const SplitProgress& progress) {
    SplitReport report;
    if (!ready() || m_finished || m_atEnd) {
        report.stop = SplitStop::NothingToRead;
        return report;
    }
    const CriticalMarkers markers(name);
    // A critical message before the empty line that ended the last call does not mark a hit of
    // this one.
    m_pending = false;
    m_wentOnce = true;
    report.stop = SplitStop::EndOfLog;
    for (;;) {
        if (m_threads > 1) {
            report.stop = goInChunks(markers, report, progress);
            break;
        }
        // Scans before it reads, because the buffer may still hold whole lines from the call
        // before.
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
    // The tallies are not cleared between calls, so a later call appends a text that covers all
    // hits so far and not just those of its own part.
    for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
        for (int skill = 0; skill < splitSkillCount; ++skill) {
            const HitTallies& list = tallies(skill, kind);
            if (!list.empty()) {
                write(statisticsOutput(skill, kind), statisticsText(list.cells(), name, note));
                m_statisticsWritten[skill][static_cast<int>(kind)] = true;
            }
        }
    }
    flushAll(report);
    m_lastStop = report.stop;
    return report;
}

// Ends the run: the results take their names together, or after any failed file none does. The
// returned sentences are the errors not yet reported by go. A second call does nothing.
std::vector<std::string> LogSplitter::commit() {
    if (m_finished) {
        return {};
    }
    closeLog();
    // Gathered writes and closing errors still fail the run.
    SplitReport last;
    flushAll(last);
    // A file that takes the place of an earlier result is on the disk before
    // its name is, so a crash after the rename cannot leave it empty.
    forEachOutput([this](Output& out, int skill, HitKind kind) {
        // Needs the open handle, so it comes before closeOutputs. Files without statistics are
        // skipped, as they are about to be removed.
        if (statisticsWritten(skill, kind) && out.handle >= 0 && !out.failed) {
            if (const int error = fileOperations().flush(out.handle); error != 0) {
                out.failed = true;
                out.error = error;
            }
        }
    });
    closeOutputs();
    std::vector<std::string> errors = std::move(last.errors);
    // Asked again because closing can bring errors that flushAll could not have seen yet.
    reportFailures(errors);
    // Without a single go there is nothing to put in place, and the earlier results are left as
    // they are.
    if (m_failed || !m_wentOnce) {
        discard();
        return errors;
    }
    // The files with statistics take their places and the earlier results of
    // a skill and kind this run has no hits of (they would not belong to this
    // log) go, all together, as an import's files do.
    std::vector<PreparedFile> kept;
    std::vector<std::string> removals;
    forEachOutput([&](Output& out, int skill, HitKind kind) {
        if (out.temporary.empty()) {
            return;
        }
        if (statisticsWritten(skill, kind)) {
            kept.push_back({out.path, out.temporary, &out.entry});
            return;
        }
        fileOperations().remove(out.temporary);
        out.entry.release();
        out.temporary.clear();
        std::error_code ec;
        // symlink_status does not follow a link, so a symbolic link under the result's name is not
        // listed for removal.
        if (fs::is_regular_file(fs::symlink_status(pathFromUtf8(out.path), ec))) {
            removals.push_back(out.path);
        }
    });
    if (const WriteResult put = putFilesInPlace(kept, removals); !put) {
        errors.push_back(put.error);
    }
    forEachOutput([](Output& out, int, HitKind) {
        out.entry.release();
        out.temporary.clear();
    });
    m_finished = true;
    return errors;
}

// Can be called at any time and repeatedly, since each step leaves a null, -1 or empty value that
// the next call skips. The files are closed before they are removed because Windows refuses to
// delete one that is open in this way.
void LogSplitter::discard() {
    closeLog();
    closeOutputs();
    forEachOutput([](Output& out, int, HitKind) {
        if (!out.temporary.empty()) {
            fileOperations().remove(out.temporary);
            out.entry.release();
            out.temporary.clear();
        }
    });
    m_finished = true;
}

void LogSplitter::closeLog() {
    if (m_log != nullptr) {
        std::fclose(m_log);
        m_log = nullptr;
    }
}

void LogSplitter::closeOutputs() {
    forEachOutput([](Output& out, int, HitKind) {
        if (out.handle >= 0) {
            const int error = fileOperations().close(out.handle);
            // The first error is the one kept: a failed write is not replaced by the failure of
            // the close that follows it.
            if (error != 0 && !out.failed) {
                out.failed = true;
                out.error = error;
            }
            out.handle = -1;
        }
        // Text still gathered is lost here, so a run that is to be kept has to drain its files
        // first, as commit does.
        out.pending.clear();
    });
}

// Counts the whole log without writing a file, using as many threads as the machine offers. One
// error makes the result empty, even when parts of the log had been counted.
std::optional<LogCounts> countLog(const std::string& logPath, std::string_view name,
                                  std::string& error, int fightGap) {
    LogSplitter::Options options;
    options.fightGap = fightGap;
    options.writeFiles = false;
    options.threads = 0;
    LogSplitter splitter(logPath, options);
    if (!splitter.ready()) {
        error = splitter.error();
        return std::nullopt;
    }
    for (;;) {
        SplitReport report = splitter.go(name, "");
        if (!report.errors.empty()) {
            error = report.errors.front();
            return std::nullopt;
        }
        // Each call of go ends at an empty line, so it is repeated until the log itself ends; the
        // counts add up in the splitter.
        if (report.stop != SplitStop::EmptyLine) {
            break;
        }
    }
    return splitter.counts();
}

std::string LogSplitter::outputFolder() const {
    if (!m_options.outputDir.empty()) {
        return m_options.outputDir;
    }
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    // When the current folder cannot be found out, "." still names it.
    return error ? std::string(".") : here.string();
}

} // namespace hiltmark
