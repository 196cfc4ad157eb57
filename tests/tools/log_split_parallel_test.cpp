// The splitter on several threads against the one-pass reader: the same files,
// statistics and counts at any thread count and chunk size, with chunk edges
// falling on every byte of a log built for it.
#include "tools/log_split.h"

#include "data/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

std::string stamp(int second) {
    char text[40];
    std::snprintf(text, sizeof text, "[Mon Dec 19 10:%02d:%02d 2022] ", second / 60, second % 60);
    return text;
}

// Everything a split leaves and tells: the files, each Go's stop and hits,
// and every count.
struct Outcome {
    std::map<std::string, std::string> files;
    std::vector<std::pair<SplitStop, std::uint64_t>> goes;
    std::string counts;
    std::vector<std::string> cells;
    std::vector<std::vector<std::int64_t>> fights;
    std::uint64_t position = 0;

    bool operator==(const Outcome&) const = default;
};

Outcome split(const std::string& log, const fs::path& folder, unsigned threads,
              std::size_t chunkSize) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    LogSplitter::Options options{folder.string()};
    options.threads = threads;
    options.chunkSize = chunkSize;
    Outcome outcome;
    {
        LogSplitter splitter(log, options);
        EXPECT_TRUE(splitter.ready()) << splitter.error();
        EXPECT_EQ(splitter.threads(), threads);
        for (;;) {
            const SplitReport report = splitter.go("Bob", "note");
            EXPECT_TRUE(report.errors.empty());
            outcome.goes.emplace_back(report.stop, report.hits);
            if (report.stop != SplitStop::EmptyLine) {
                break;
            }
        }
        const LogCounts& counts = splitter.counts();
        outcome.counts = countsReport(counts) + std::to_string(counts.leftOut) + " " +
                         std::to_string(counts.clockSteppedBack);
        for (const SkillCounts& skill : counts.skills) {
            for (const HitTallies& tallies : skill.hits) {
                std::string cells;
                for (const HitTally& cell : tallies.cells()) {
                    cells += std::to_string(cell.damage) + "x" + std::to_string(cell.count) + " ";
                }
                outcome.cells.push_back(cells);
            }
        }
        for (const Fight& f : counts.fights) {
            std::vector<std::int64_t> figures = {
                f.start, f.end, static_cast<std::int64_t>(f.swings),
                static_cast<std::int64_t>(f.distinctSeconds), static_cast<std::int64_t>(f.rounds)};
            for (int s = 0; s < splitSkillCount; ++s) {
                figures.push_back(static_cast<std::int64_t>(f.skillSwings[s]));
                figures.push_back(static_cast<std::int64_t>(f.skillLanded[s]));
                figures.push_back(static_cast<std::int64_t>(f.skillDamage[s]));
                figures.push_back(static_cast<std::int64_t>(f.skillRounds[s]));
                figures.push_back(static_cast<std::int64_t>(f.skillRoundSquares[s]));
                figures.push_back(f.skillFirst[s]);
                figures.push_back(f.skillLast[s]);
            }
            outcome.fights.push_back(figures);
        }
        outcome.position = splitter.position();
        EXPECT_TRUE(splitter.commit().empty());
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        outcome.files[entry.path().filename().string()] = readBytes(entry.path().string());
    }
    return outcome;
}

// A log whose every byte stands, at some chunk size, at a chunk's edge: a
// byte order mark, a critical-hit message and its hit, a fight's end, line
// ends of both kinds, empty lines, a line longer than a small chunk, a
// damage beyond 32 bits and a last line without a line break.
std::string edgeLog() {
    return "\xEF\xBB\xBF" + stamp(0) + "You slash a rat for 10 points of damage.\n" + stamp(0) +
           "Bob Scores a critical hit!(20)\n" + stamp(1) +
           "You try to kick a rat, but a rat dodges!\n" + stamp(1) +
           "You kick a rat for 20 points of damage.\r\n" + stamp(15) +
           "You slash a rat for 11 points of damage.\n\r\n" + stamp(16) +
           "You bash a rat for 3 points of damage.\n" + stamp(16) +
           "Bob lands a Crippling Blow!(9)\n" + stamp(17) + "You pierce a rat " +
           std::string(300, 'x') + " for 5 points of damage.\n" + stamp(17) +
           "You crush a rat for 99999999999999999999999 points of damage.\n" + stamp(17) +
           "You try to slash a rat, but miss!\n\n" + stamp(40) +
           "You pierce a rat for 6 points of damage.";
}

class ParallelSplitTest : public ::testing::Test {
protected:
    Outcome onePass(const std::string& log) { return split(log, m_dir.path() / "one", 1, 0); }
    Outcome inChunks(const std::string& log, unsigned threads, std::size_t chunkSize) {
        return split(log, m_dir.path() / "many", threads, chunkSize);
    }

    TempDir m_dir;
};

TEST_F(ParallelSplitTest, EveryChunkEdgeOfABuiltLogGivesTheOnePassResult) {
    const std::string log = m_dir.file("edge.txt");
    const std::string text = edgeLog();
    writeBytes(log, text);
    const Outcome expected = onePass(log);
    ASSERT_EQ(expected.goes.size(), 3u); // two empty lines
    ASSERT_EQ(expected.fights.size(), 3u);
    ASSERT_FALSE(expected.files.empty());
    EXPECT_EQ(expected.position, text.size());
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        for (std::size_t chunkSize = 1; chunkSize <= 120; ++chunkSize) {
            if (threads == 1 && chunkSize > 1) {
                break;
            }
            SCOPED_TRACE(std::to_string(threads) + " threads, chunks of " +
                         std::to_string(chunkSize));
            const Outcome got = threads == 1 ? onePass(log) : inChunks(log, threads, chunkSize);
            ASSERT_EQ(got, expected);
        }
    }
    // Chunks larger than the log, and than its lines.
    for (std::size_t chunkSize : {400u, 1000u, 1u << 20}) {
        EXPECT_EQ(inChunks(log, 3, chunkSize), expected) << chunkSize;
    }
}

// A line as long as the longest a message may be or longer is passed over
// whole, as in one pass, even when it runs over many chunks; one byte
// shorter, it is split.
TEST_F(ParallelSplitTest, LinesAboutTheLongestAcrossChunks) {
    constexpr std::size_t longest = 16u << 20;
    auto line = [](int second, const std::string& skill, std::size_t length) {
        const std::string head = stamp(second) + "You " + skill + " ";
        const std::string tail = " for 5 points of damage.";
        return head + std::string(length - head.size() - tail.size(), 'x') + tail;
    };
    const std::string log = m_dir.file("long.txt");
    writeBytes(log, stamp(0) + "You kick a rat for 4 points of damage.\n" +
                        line(0, "slash", longest) + "\n" + line(1, "crush", longest - 2) + "\r\n" +
                        line(1, "pierce", longest + 5) + "\n" + stamp(1) +
                        "You kick a rat for 6 points of damage.\n" + line(2, "bash", longest - 1));
    const Outcome expected = onePass(log);
    EXPECT_EQ(expected.files.count("slash_data.txt"), 0u);
    EXPECT_EQ(expected.files.count("pierce_data.txt"), 0u);
    EXPECT_EQ(expected.files.count("crush_data.txt"), 1u);
    EXPECT_EQ(expected.files.count("bash_data.txt"), 1u);
    EXPECT_EQ(inChunks(log, 3, 1u << 20), expected);
    EXPECT_EQ(inChunks(log, 8, 5u << 20), expected);
}

TEST_F(ParallelSplitTest, TheRealLogsAtEveryThreadCount) {
    for (const char* name : {"logs/p99_2022-12-19_velious_sk_fight.txt",
                             "logs/p99_2025-01-01_derakor_monk_part1_lines330-1120.txt",
                             "logs/p99_2025-01-01_derakor_monk_part2_lines3300-3560.txt",
                             "logs/live_2003-05-25_pojustice_rogue_quoted.txt"}) {
        SCOPED_TRACE(name);
        const std::string log = test::sharedDataFile(name);
        if (log.empty()) {
            GTEST_SKIP() << "the real logs are not beside the project";
        }
        const Outcome expected = onePass(log);
        for (unsigned threads : {2u, 3u, 8u}) {
            for (std::size_t chunkSize : {97u, 4096u, 1u << 20}) {
                EXPECT_EQ(inChunks(log, threads, chunkSize), expected)
                    << threads << " threads, chunks of " << chunkSize;
            }
        }
    }
}

// Cancel in the progress stops the Go between chunks; the next Go reads on,
// and the whole comes to what one pass gives.
TEST_F(ParallelSplitTest, CancelStopsBetweenChunksAndTheNextGoReadsOn) {
    const std::string log = m_dir.file("big.txt");
    std::string text;
    // Chunks of about a line each take long enough for the progress to
    // come between them.
    for (int i = 0; i < 20000; ++i) {
        text += stamp(i % 3000) + "You kick a rat for " + std::to_string(i % 97) +
                " points of damage.\n";
    }
    writeBytes(log, text);
    LogSplitter::Options options{(m_dir.path()).string()};
    options.threads = 4;
    options.chunkSize = 64;
    LogSplitter splitter(log, options);
    const SplitReport cancelled =
        splitter.go("Bob", "", [](std::uint64_t position, std::uint64_t) { return position == 0; });
    EXPECT_EQ(cancelled.stop, SplitStop::Cancelled);
    EXPECT_LT(splitter.position(), text.size());
    EXPECT_FALSE(splitter.complete());
    const SplitReport rest = splitter.go("Bob", "");
    EXPECT_EQ(rest.stop, SplitStop::EndOfLog);
    EXPECT_EQ(cancelled.hits + rest.hits, 20000u);
    EXPECT_EQ(splitter.tallies(3, HitKind::Normal).total(), 20000u);
    EXPECT_TRUE(splitter.commit().empty());
    EXPECT_EQ(readBytes(m_dir.file("kick_data.txt")).size(), text.size() + 20000);
}

} // namespace
} // namespace hiltmark
