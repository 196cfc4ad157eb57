#pragma once

// The combat log splitter. A game log holds one message per line after a
// bracketed time stamp; the splitter picks out the character's own melee hits
// of five skills, tells normal from critical hits, copies every hit line into
// a per-skill file and writes the statistics of the damage seen.
//
// The log is read as a stream through one read buffer of fixed size, so a log
// of gigabytes costs no more memory than a small one. A LogSplitter lives as
// long as the window (or the command) that drives it, one run of the
// splitting: it opens the log and creates the twenty output files under
// temporary names, each Go reads on from where the last one stopped, and
// commit() puts the files in place (or discard() removes them). Besides the
// hits it counts the character's misses, the swings the target avoided and
// the fights (LogCounts).

#include "data/temporary_files.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hiltmark {

struct LogLineEvent;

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
    // The number of hits: the sum of the cells' counts.
    std::uint64_t total() const { return m_total; }

private:
    std::vector<HitTally> m_cells;
    std::unordered_map<std::uint32_t, std::size_t> m_index;
    std::uint64_t m_total = 0;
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

// How the target of a swing turned it aside, as the log's "You try to slash
// a rat, but a rat parries!" tells it. Other covers any other ending of such
// a line ("... magical skin absorbs the blow!"); a plain miss is "..., but
// miss!" and counted apart.
enum class Avoidance { Parry = 0, Riposte, Dodge, Block, Other };
inline constexpr int avoidanceKindCount = 5;

// "parry", "riposte", "dodge", "block", "other".
std::string_view avoidanceName(Avoidance kind);

// What the log shows of one skill's swings.
struct SkillCounts {
    // The landed hits by kind (normal, critical): the histograms of the
    // statistics files.
    HitTallies hits[hitKindCount];
    // "You try to slash ..., but miss!"
    std::uint64_t misses = 0;
    // "You try to slash ..., but ... parries!" and the like, by Avoidance.
    std::array<std::uint64_t, avoidanceKindCount> avoided{};

    std::uint64_t landed() const { return hits[0].total() + hits[1].total(); }
    std::uint64_t avoidances() const;
    // Every swing the log shows: landed, missed or avoided.
    std::uint64_t swings() const { return landed() + misses + avoidances(); }
};

// A fight: a run of the character's melee lines (hits, misses and avoided
// swings of the five skills) in which no two lines in a row stand further
// apart than the fight gap. Times are the lines' time stamps in whole
// seconds, counted as if the stamp's wall-clock time were UTC (only their
// differences mean anything).
struct Fight {
    std::int64_t start = 0; // the first melee line's time
    std::int64_t end = 0;   // the last melee line's time
    std::uint64_t swings = 0;
    // The seconds that hold at least one swing.
    std::uint64_t distinctSeconds = 0;
    // The combat rounds the stamps imply: the seconds holding a weapon swing
    // (slash, crush or pierce; kick and bash have a timer of their own). The
    // swings of a round share its second, and no weapon swings twice a second.
    std::uint64_t rounds = 0;
    // By skill: the swings, the landed hits among them and their damage.
    std::array<std::uint64_t, splitSkillCount> skillSwings{};
    std::array<std::uint64_t, splitSkillCount> skillLanded{};
    std::array<std::uint64_t, splitSkillCount> skillDamage{};
    // By skill, its own rounds: the seconds holding its swing for a weapon
    // skill, its swings for kick and bash; the times of its first and last
    // swing; and the sum of the squares of each round's swings, which gives
    // the spread of the swings per round.
    std::array<std::uint64_t, splitSkillCount> skillRounds{};
    std::array<std::int64_t, splitSkillCount> skillFirst{};
    std::array<std::int64_t, splitSkillCount> skillLast{};
    std::array<std::uint64_t, splitSkillCount> skillRoundSquares{};

    // The length between the first and the last stamp; 0 for a fight within
    // one second. Each stamp is cut to its second, so the true length lies
    // up to a second to either side.
    std::int64_t seconds() const { return end - start; }
};

inline constexpr int defaultFightGap = 10;

// Everything counted over the part of a log read so far.
struct LogCounts {
    std::array<SkillCounts, splitSkillCount> skills;
    // In log order.
    std::vector<Fight> fights;
    // Hit lines claiming a damage beyond 32 bits, which no game deals: left
    // out of the files, the statistics and the fights.
    std::uint64_t leftOut = 0;
    // Melee lines without a readable time stamp: counted above, in no fight.
    std::uint64_t undated = 0;
    // Dated melee lines stamped earlier than the line before them: each one
    // ends a fight, since a fight's time only runs forward.
    std::uint64_t clockSteppedBack = 0;
    // The longest pause, in seconds, within one fight.
    int fightGap = defaultFightGap;
};

// The time of a line's stamp "[Mon Dec 19 17:34:52 2022]" in seconds (see
// Fight); nothing when the line does not begin with one.
std::optional<std::int64_t> logLineTime(std::string_view line);

// The damage of a hit line as hitDamage reads it, or nothing when the number
// does not fit 32 bits.
std::optional<std::uint32_t> exactHitDamage(std::string_view line);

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

// A split is one run: the splitter writes the twenty files under temporary
// names beside their own, and only commit() puts them in place, so a run
// that fails, is cancelled or is cut short leaves the folder as it was.
class LogSplitter {
public:
    struct Options {
        // Where the twenty files go; empty for the working directory.
        std::string outputDir;
        std::size_t bufferSize = 4u << 20;
        int fightGap = defaultFightGap;
        // Only counts, no files: for a look at the log without splitting it.
        bool writeFiles = true;
        // The threads that read and scan the log; 0 for one per core. With
        // more than one, a log that is a regular file is read in chunks of
        // chunkSize bytes side by side, with the same result as one pass;
        // anything else (a pipe, say) is read in one pass.
        unsigned threads = 1;
        std::size_t chunkSize = 1u << 20;
    };

    // Opens the log and creates the twenty temporary files. When either
    // fails, or one of the twenty names is taken by something that is not a
    // file, error() tells why, nothing is read and nothing is left behind.
    explicit LogSplitter(const std::string& logPath);
    LogSplitter(const std::string& logPath, const Options& options);
    // Without a commit, the run's files are removed and the folder stays as
    // it was.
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

    // Whether a file of the run could not be written; such a run cannot be
    // committed.
    bool failed() const { return m_failed; }
    // Whether a Go has read the log.
    bool started() const { return m_wentOnce; }
    // Where the files go: the folder the options name, or the working one.
    std::string outputFolder() const;
    // Whether the run may be committed: a Go has read the log, every file
    // was written and the last Go was not cancelled.
    // The threads the reading uses: 1 for the one-pass reader.
    unsigned threads() const { return m_threads; }
    bool complete() const { return m_wentOnce && !m_failed && m_lastStop != SplitStop::Cancelled; }

    // Ends the run and puts its files in place: the hit and statistics files
    // of every skill and kind with statistics replace those of the same
    // names, and the earlier files of a skill and kind without them are
    // removed. Returns the sentences naming what could not be done; without
    // a Go, or after a failed one, nothing in the folder changes.
    std::vector<std::string> commit();
    // Ends the run and removes its files; the folder stays as it was.
    void discard();

    // What the start found of an earlier split into the folder that was cut
    // short, and did: sentences for the user.
    const std::vector<std::string>& recoveryNotes() const { return m_notes; }

    const LogCounts& counts() const { return m_counts; }
    const HitTallies& tallies(int skill, HitKind kind) const;
    bool statisticsWritten(int skill, HitKind kind) const;
    std::uint64_t logSize() const { return m_size; }
    // The bytes of the log read so far, for the share shown as progress.
    std::uint64_t position() const { return m_position; }
    std::string outputPath(const std::string& fileName) const;

private:
    struct Output {
        std::string path;      // the file's own name
        std::string temporary; // where the run writes it
        // Removed by the command line's interrupt handler while it exists.
        TemporaryFile entry;
        int handle = -1;
        std::string pending; // written, not yet handed to the system
        bool failed = false;
        bool reported = false;
        int error = 0;
    };

    bool openOutputs();
    Output& hitOutput(int skill, HitKind kind);
    Output& statisticsOutput(int skill, HitKind kind);
    // Calls visit(out, skill, kind) for every output: skill by skill, each
    // kind's hit lines and then its statistics.
    template <typename Visit> void forEachOutput(Visit visit) {
        for (int skill = 0; skill < splitSkillCount; ++skill) {
            for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
                visit(hitOutput(skill, kind), skill, kind);
                visit(statisticsOutput(skill, kind), skill, kind);
            }
        }
    }
    struct Chunk;

public:
    // A reading thread's buffer.
    struct ChunkBuffer;

private:
    Chunk scanChunk(std::uint64_t from, std::uint64_t to, std::uint64_t start, std::uint64_t size,
                    const CriticalMarkers& markers, ChunkBuffer& buffer) const;
    SplitStop goInChunks(const CriticalMarkers& markers, SplitReport& report,
                         const SplitProgress& progress);
    bool fill(SplitReport& report);
    bool scanBuffer(const CriticalMarkers& markers, SplitReport& report);
    void handleLine(std::string_view line, const CriticalMarkers& markers, SplitReport& report);
    void apply(const LogLineEvent& event, std::string_view line, SplitReport& report);
    void countSwing(const LogLineEvent& event);
    void write(Output& out, std::string_view text);
    void drain(Output& out);
    void flushAll(SplitReport& report);
    // Reports each output's failure not reported yet, and fails the run.
    void reportFailures(std::vector<std::string>& errors);
    void closeOutputs();
    void closeLog();

    std::string m_logPath;
    Options m_options;
    std::string m_error;
    std::vector<std::string> m_notes;
    std::FILE* m_log = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0; // bytes of the log taken into the buffer
    unsigned m_threads = 1;
    std::uint64_t m_next = 0; // in chunks: where the next Go begins
    bool m_readFailed = false;
    bool m_atEnd = false;
    bool m_skippingLongLine = false;
    bool m_pending = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_wentOnce = false;
    SplitStop m_lastStop = SplitStop::NothingToRead;

    std::vector<char> m_buffer;
    std::size_t m_begin = 0; // the first byte not yet scanned
    std::size_t m_end = 0;   // the end of the bytes read

    // [skill][kind]: hit lines, then statistics.
    Output m_hitFiles[splitSkillCount][hitKindCount];
    Output m_statisticsFiles[splitSkillCount][hitKindCount];
    bool m_statisticsWritten[splitSkillCount][hitKindCount] = {};

    LogCounts m_counts;
    // The last weapon swing's second in the open fight.
    std::optional<std::int64_t> m_lastRoundSecond;
    // By skill, in the open fight: the second of its last round and the
    // swings that round holds so far.
    std::array<std::optional<std::int64_t>, splitSkillCount> m_skillRoundSecond;
    std::array<std::uint64_t, splitSkillCount> m_skillRoundSwings{};
};

// What a split counted besides the hits, as the command line prints it after
// the statistics and the splitting dialog shows it after Go: each skill's
// swings, landed, missed and avoided by kind, one line per fight (its start's
// time of day, seconds, swings, seconds holding a swing, rounds) and the lines
// left out. LF line ends; empty when the log holds none of the character's
// melee lines.
std::string countsReport(const LogCounts& counts);

// Counts a whole log as the splitter does, reading on through its empty
// lines, without writing any file. Nothing, and error set, when the log
// cannot be read.
std::optional<LogCounts> countLog(const std::string& logPath, std::string_view name,
                                  std::string& error, int fightGap = defaultFightGap);

} // namespace hiltmark
