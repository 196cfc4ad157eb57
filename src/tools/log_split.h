#pragma once

// The combat log splitter. A game log holds one message per line after a
// bracketed time stamp; the splitter picks out the character's own melee hits
// of five skills, tells normal from critical hits, copies every hit line into
// a per-skill file and writes the statistics of the damage seen.
//
// The log is read as a stream through one read buffer of fixed size, so a log
// of gigabytes costs no more memory than a small one. A LogSplitter lives as
// long as the window (or the command) that drives it: it opens the log and
// creates the twenty output files, each Go reads on from where the last one
// stopped, and finish() closes everything and removes the files of every
// skill and kind that never got statistics.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hiltmark {

inline constexpr int splitSkillCount = 5;

enum class HitKind { Normal = 0, Critical = 1 };
inline constexpr int hitKindCount = 2;

// "slash", "crush", "pierce", "kick", "bash": the skills in the order their
// patterns are tried.
std::string_view splitSkillName(int skill);

// The file that receives a skill's hit lines of a kind ("slash_data.txt",
// "slash_critdata.txt") or its statistics ("slash_stats.txt",
// "slash_critstats.txt").
std::string hitFileName(int skill, HitKind kind);
std::string statisticsFileName(int skill, HitKind kind);

// The skill of a hit line, or -1 when the line is no hit of the five skills:
// the first of "] You slash", "] You crush", "] You pierce", "] You kick" and
// "] You bash" that the line holds, followed somewhere after it by " points of
// damage" or " point of damage".
int classifyLogLine(std::string_view line);

// The damage of a hit line: the whole number just before the line's first
// " points of damage" (or, without one, its first " point of damage"); 0 when
// no digits stand there. Values beyond 32 bits are held at the largest.
std::uint32_t hitDamage(std::string_view line);

// Today's servers end a critical hit's own line with a tag such as
// "(Critical)" or "(Lucky Critical)" instead of announcing it a line before.
bool hasCriticalTag(std::string_view line);

// The two messages that announce the named character's next hit as critical.
// The name is matched exactly as typed, letter case included.
class CriticalMarkers {
public:
    explicit CriticalMarkers(std::string_view name);
    bool foundIn(std::string_view line) const;
    // The part both messages begin with; a line without it holds neither.
    std::string_view commonPrefix() const { return m_prefix; }

private:
    std::string m_scored;
    std::string m_crippling;
    std::string m_prefix;
};

// One cell of a damage histogram.
struct HitTally {
    std::uint32_t damage = 0;
    std::uint64_t count = 0;
};

// The hits of one skill and kind: one cell per damage, in the order the
// damages first appeared.
class HitTallies {
public:
    void add(std::uint32_t damage);
    const std::vector<HitTally>& cells() const { return m_cells; }
    bool empty() const { return m_cells.empty(); }

private:
    std::vector<HitTally> m_cells;
    std::unordered_map<std::uint32_t, std::size_t> m_index;
};

struct HitStatistics {
    std::uint64_t sampleSize = 0;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    double mean = 0.0;
    // The damage seen most often; among equal counts the one seen first.
    std::uint32_t mode = 0;
};

// The statistics of a non-empty list of cells.
HitStatistics hitStatistics(const std::vector<HitTally>& cells);

// One block of a statistics file: the character, the note, the figures and
// the histogram in ascending damage, every line ended by CR LF.
std::string statisticsText(const std::vector<HitTally>& cells, std::string_view name,
                           std::string_view note);

// How a Go ended.
enum class SplitStop {
    EmptyLine,    // stopped at an empty line; the next Go reads on after it
    EndOfLog,     // read to the end now; a further Go reads nothing
    Cancelled,    // stopped on request between two lines; the next Go reads on
    NothingToRead // the log had been read to its end before
};

struct SplitReport {
    SplitStop stop = SplitStop::NothingToRead;
    // Sentences naming each file that could not be read or written.
    std::vector<std::string> errors;
    std::uint64_t hits = 0; // hit lines found by this Go
};

// Told the bytes of the log read so far and the log's size (0 when unknown)
// between two blocks; returning false stops the reading.
using SplitProgress = std::function<bool(std::uint64_t position, std::uint64_t size)>;

class LogSplitter {
public:
    struct Options {
        // Where the twenty files go; empty for the working directory.
        std::string outputDir;
        std::size_t bufferSize = 4u << 20;
    };

    // Opens the log and creates the twenty output files empty (emptying files
    // of the same names). When either fails, error() tells why, nothing is
    // read, and the files already created are removed again.
    explicit LogSplitter(const std::string& logPath);
    LogSplitter(const std::string& logPath, const Options& options);
    ~LogSplitter();
    LogSplitter(const LogSplitter&) = delete;
    LogSplitter& operator=(const LogSplitter&) = delete;

    bool ready() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    // Reads on from where the last Go stopped up to the next empty line, the
    // end of the log or a stop asked for by progress; copies every hit line
    // into its file and then appends a statistics block for every skill and
    // kind that has hits so far (normal ones first). Once the log has been
    // read to its end, a Go writes nothing.
    SplitReport go(std::string_view name, std::string_view note,
                   const SplitProgress& progress = {});

    // Closes every file; the hit and statistics files of a skill and kind
    // whose statistics were never written are removed. A second call does
    // nothing; the destructor calls it.
    void finish();

    const HitTallies& tallies(int skill, HitKind kind) const;
    bool statisticsWritten(int skill, HitKind kind) const;
    std::uint64_t logSize() const { return m_size; }
    // The bytes of the log read so far, for the share shown as progress.
    std::uint64_t position() const { return m_position; }
    std::string outputPath(const std::string& fileName) const;

private:
    struct Output {
        std::string path;
        std::FILE* file = nullptr;
        bool failed = false;
        int error = 0;
    };

    bool openOutputs();
    Output& hitOutput(int skill, HitKind kind);
    Output& statisticsOutput(int skill, HitKind kind);
    bool fill(SplitReport& report);
    bool scanBuffer(const CriticalMarkers& markers, SplitReport& report);
    void handleLine(std::string_view line, const CriticalMarkers& markers, SplitReport& report);
    void write(Output& out, std::string_view text);
    void flushAll(SplitReport& report);

    std::string m_logPath;
    Options m_options;
    std::string m_error;
    std::FILE* m_log = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0; // bytes of the log taken into the buffer
    bool m_readFailed = false;
    bool m_atEnd = false;
    bool m_skippingLongLine = false;
    bool m_pending = false;
    bool m_finished = false;

    std::vector<char> m_buffer;
    std::size_t m_begin = 0; // the first byte not yet scanned
    std::size_t m_end = 0;   // the end of the bytes read

    // [skill][kind]: hit lines, then statistics.
    Output m_hitFiles[splitSkillCount][hitKindCount];
    Output m_statisticsFiles[splitSkillCount][hitKindCount];
    HitTallies m_tallies[splitSkillCount][hitKindCount];
    bool m_statisticsWritten[splitSkillCount][hitKindCount] = {};
};

} // namespace hiltmark
