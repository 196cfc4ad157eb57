#include "tools/log_split.h"

#include "data/failing_file_operations.h"
#include "data/full_disk.h"
#include "data/safe_write.h"
#include "data/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hiltmark {
namespace {

using test::FullDisk;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The same moment as the first case of TimeOfAStamp, 27 characters long with the blank at its end.
// Since all lines made by at() share it, they fall into a single second and so into a single
// fight.
const std::string stamp = "[Mon Dec 19 17:34:52 2022] ";

// A log line: the time stamp and the message.
std::string at(const std::string& message) {
    return stamp + message;
}

// An empty message becomes a bare line break without a stamp, because only a wholly empty line
// ends a Go. Every message gets a break after it, so a test that needs an unfinished last line has
// to append that line itself.
std::string lines(const std::vector<std::string>& messages, std::string_view lineBreak = "\n") {
    std::string out;
    for (const std::string& m : messages) {
        out += m.empty() ? m : at(m);
        out += lineBreak;
    }
    return out;
}

// A log in a folder of its own, split into the folder "out" beside it.
class SplitTest : public ::testing::Test {
protected:
    // The splitter does not create its output folder: FailuresAreReported expects an error for a
    // missing one. Without this step no splitter in these tests would become ready.
    void SetUp() override { std::filesystem::create_directories(m_dir.path() / "out"); }

    std::string logPath() const { return m_dir.file("eqlog.txt"); }
    std::string outDir() const { return m_dir.file("out"); }
    std::string out(const std::string& name) const {
        return (m_dir.path() / "out" / name).string();
    }
    std::string read(const std::string& name) const { return readBytes(out(name)); }

    // Writes the log first, since the splitter opens it in its constructor. The temporary output
    // files also exist as soon as this returns, before any go. The check on ready() is an EXPECT,
    // so a splitter that failed is still handed back and the test runs on with it.
    std::unique_ptr<LogSplitter> open(const std::string& content,
                                      std::size_t bufferSize = 4u << 20) {
        writeBytes(logPath(), content);
        auto splitter =
            std::make_unique<LogSplitter>(logPath(), LogSplitter::Options{outDir(), bufferSize});
        EXPECT_TRUE(splitter->ready()) << splitter->error();
        return splitter;
    }

    // Lists whatever stands in the folder, temporary files and subfolders included. Comparing the
    // whole set therefore also proves that a run left nothing behind.
    std::set<std::string> outputFiles() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path() / "out")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // The fixture outlives the locals of a test body, so the folder is still there when a
    // splitter's destructor clears away its temporary files.
    TempDir m_dir;
};

TEST(LogLines, SkillAndDamageOfALine) {
    struct Case {
        std::string line;
        int skill;
        std::uint32_t damage;
    };
    // Skill numbers are 0 slash, 1 crush, 2 pierce, 3 kick and 4 bash, with -1 for a line that is
    // no hit of these. The two functions judge a line independently: the punch line gives no skill
    // but still a damage of 9, and the crush for "some" points gives skill 1 with damage 0. A
    // caller must look at both.
    const std::vector<Case> cases = {
        {at("You slash a rat for 1 point of damage."), 0, 1},
        {at("You slash a rat for 136 points of damage."), 0, 136},
        {at("You crush a rat for 76 points of damage."), 1, 76},
        {at("You pierce a rat for 48 points of damage."), 2, 48},
        {at("You kick a rat for 12 points of damage."), 3, 12},
        {at("You bash a rat for 9 points of damage."), 4, 9},
        // Other skills and other people's hits carry the same words.
        {at("You punch a rat for 9 points of damage."), -1, 9},
        {at("You backstab a rat for 300 points of damage."), -1, 300},
        {at("Mandair slashes a rat for 34 points of damage."), -1, 34},
        {at("You try to slash a rat, but miss!"), -1, 0},
        {at("You slash a rat."), -1, 0},
        // The damage words must follow the pattern.
        {at("3 points of damage ] You slash a rat"), -1, 3},
        // The table's order decides, not the place in the line.
        {at("You bash it, ] You slash a rat for 5 points of damage."), 0, 5},
        {at("You crush a rat for some points of damage."), 1, 0},
        // Damage is not cut to 16 bits.
        {at("You slash a rat for 70000 points of damage."), 0, 70000},
        {at("You kick a rat for 99999999999 points of damage."), 3, 4294967295u},
        // The first plural form wins over an earlier singular one.
        {at("You kick a rat for 1 point of damage and 7 points of damage."), 3, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyLogLine(c.line), c.skill) << c.line;
        EXPECT_EQ(hitDamage(c.line), c.damage) << c.line;
    }
}

TEST(LogLines, CriticalTagAtTheEndOfAHitLine) {
    // Blanks after the tag are allowed, and other words may stand before "Critical" inside the
    // brackets. The tag counts only at the end of the line: the last case has it in the middle of
    // spoken text and must stay normal, although that line also ends like a hit.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"You slash a rat for 44 points of damage. (Critical)", true},
        {"You slash a rat for 44 points of damage. (Lucky Critical)  ", true},
        {"You kick a rat for 44 points of damage. (Crippling Blow)", true},
        {"You slash a rat for 44 points of damage. (Riposte)", false},
        {"You slash a rat for 44 points of damage.", false},
        {"You say, '(Critical) is what I want' to a rat for 4 points of damage.", false},
    };
    for (const auto& [line, critical] : cases) {
        EXPECT_EQ(hasCriticalTag(line), critical) << line;
    }
}

TEST(HitStatisticsText, ASingleHitOf12) {
    HitTallies t;
    t.add(12);
    // Pins the text byte for byte: line breaks are CR LF, the sample size line keeps a blank
    // before its break, "1 hits" has no singular, and a whole mean is printed without decimals.
    EXPECT_EQ(statisticsText(t.cells(), "Bob", "first try"),
              "Character: Bob\r\nNote: first try\r\n\r\nSample size: 1 hits \r\n\r\n"
              "Minimum hit: 12\r\nMaximum hit: 12\r\n\r\nMean hit: 12\r\nMode hit: 12\r\n\r\n"
              "--------------------------------------\r\nDamage 12 = 1\r\n");
}

TEST(HitStatisticsText, ModeTieGoesToTheDamageSeenFirstAndTheHistogramAscends) {
    HitTallies t;
    // Both 25 and 20 come three times here. 25 was added first and wins, although 20 is smaller
    // and reaches its second hit earlier, so the cells have to keep the order of first appearance.
    for (std::uint32_t d : {25u, 20u, 20u, 25u, 7u, 20u, 25u}) {
        t.add(d);
    }
    const HitStatistics s = hitStatistics(t.cells());
    EXPECT_EQ(s.mode, 25u);
    HitTallies tie;
    // The opposite order makes 20 the mode, which shows that it is not simply the larger damage
    // that wins. The sum is 3 * 20 + 3 * 25 + 3 = 138, and 138 / 7 is printed with six significant
    // digits as 19.7143. The histogram is sorted by damage even though 3 was added last.
    for (std::uint32_t d : {20u, 25u, 20u, 25u, 20u, 25u, 3u}) {
        tie.add(d);
    }
    EXPECT_EQ(statisticsText(tie.cells(), "Bob", ""),
              "Character: Bob\r\nNote: \r\n\r\nSample size: 7 hits \r\n\r\n"
              "Minimum hit: 3\r\nMaximum hit: 25\r\n\r\nMean hit: 19.7143\r\nMode hit: 20\r\n\r\n"
              "--------------------------------------\r\n"
              "Damage 3 = 1\r\nDamage 20 = 3\r\nDamage 25 = 3\r\n");
}

TEST_F(SplitTest, CriticalMessagesMarkTheNamedCharactersNextHitOnly) {
    // Bob's first message waits through two lines that are no hits of the reader and marks the
    // kick for 12; the kick for 5 is normal again. Alice's message and the one for "bob" mark
    // nothing, as the name must match in case too. The crippling blow marks the bash, and the
    // slash for 44 is critical by its own tag without any message.
    const std::vector<std::string> log = {
        "Bob Scores a critical hit!(40)",
        "A rat hits Bob for 3 points of damage.",
        "You have been healed.",
        "You kick a rat for 12 points of damage.",
        "You kick a rat for 5 points of damage.",
        "Alice Scores a critical hit!(50)",
        "You slash a rat for 30 points of damage.",
        "bob lands a Crippling Blow!(60)",
        "You slash a rat for 31 points of damage.",
        "Bob lands a Crippling Blow!(60)",
        "You bash a rat for 9 points of damage.",
        "You slash a rat for 44 points of damage. (Critical)",
        "You punch a rat for 8 points of damage.",
        "Bob slashes a rat for 8 points of damage.",
    };
    auto splitter = open(lines(log));
    const SplitReport report = splitter->go("Bob", "note");
    EXPECT_EQ(report.stop, SplitStop::EndOfLog);
    EXPECT_TRUE(report.errors.empty());
    // Two kicks, three slashes and one bash. The punch is not among the five skills and the last
    // line is somebody else's hit.
    EXPECT_EQ(report.hits, 6u);
    EXPECT_TRUE(splitter->commit().empty());

    EXPECT_EQ(read("kick_critdata.txt"), at(log[3]) + "\r\n");
    EXPECT_EQ(read("kick_data.txt"), at(log[4]) + "\r\n");
    EXPECT_EQ(read("slash_data.txt"), at(log[6]) + "\r\n" + at(log[8]) + "\r\n");
    EXPECT_EQ(read("slash_critdata.txt"), at(log[11]) + "\r\n");
    EXPECT_EQ(read("bash_critdata.txt"), at(log[10]) + "\r\n");
    EXPECT_NE(read("slash_stats.txt").find("Sample size: 2 hits \r\n"), std::string::npos);
    // A kind without hits leaves neither of its files.
    EXPECT_EQ(outputFiles(),
              (std::set<std::string>{"kick_data.txt", "kick_stats.txt", "kick_critdata.txt",
                                     "kick_critstats.txt", "slash_data.txt", "slash_stats.txt",
                                     "slash_critdata.txt", "slash_critstats.txt",
                                     "bash_critdata.txt", "bash_critstats.txt"}));
}

TEST_F(SplitTest, AnEmptyLineEndsAGoAndTheNextGoReadsOnAndAddsABlock) {
    // With CR LF an empty line still holds a CR, which must not keep it from ending the Go.
    for (std::string_view lineBreak : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineBreak.size());
        // A critical message before the empty line does not reach over into the next Go.
        const std::vector<std::string> log = {
            "You slash a rat for 10 points of damage.", "You slash a rat for 20 points of damage.",
            "Bob Scores a critical hit!(40)", "", "You slash a rat for 30 points of damage."};
        auto one = open(lines(log, lineBreak));
        EXPECT_EQ(one->go("Bob", "one").stop, SplitStop::EmptyLine);
        EXPECT_TRUE(one->commit().empty());
        // Kept in memory because the second splitter's commit replaces this file. Its first block
        // must come out the same again, so the text serves as the expected beginning of the longer
        // file.
        const std::string first = read("slash_stats.txt");
        EXPECT_EQ(read("slash_data.txt"), at(log[0]) + "\r\n" + at(log[1]) + "\r\n");
        EXPECT_NE(first.find("Sample size: 2 hits "), std::string::npos);

        // A new run starts again from the top of the log and its files replace those of the first
        // run, so the hits are not doubled.
        auto two = open(lines(log, lineBreak));
        EXPECT_EQ(two->go("Bob", "one").stop, SplitStop::EmptyLine);
        // Tallies run on from one Go to the next: the second block covers 10, 20 and 30, hence
        // three hits with a mean of 20, while the data file only gains the new line. The 30 lands
        // in the normal file because the critical message was dropped at the empty line.
        EXPECT_EQ(two->go("Bob", "two").stop, SplitStop::EndOfLog);
        // After the end a Go writes nothing.
        const SplitReport after = two->go("Bob", "three");
        EXPECT_EQ(after.stop, SplitStop::NothingToRead);
        EXPECT_EQ(after.hits, 0u);
        EXPECT_TRUE(two->commit().empty());
        const std::string both = read("slash_stats.txt");
        // An ASSERT, since the substr below makes sense only if the first block really stands at
        // the start.
        ASSERT_TRUE(both.starts_with(first));
        const std::string second = both.substr(first.size());
        EXPECT_TRUE(second.starts_with("Character: Bob\r\nNote: two\r\n\r\nSample size: 3 hits "))
            << second;
        EXPECT_EQ(second.find("Note: three"), std::string::npos);
        EXPECT_NE(second.find("Mean hit: 20\r\n"), std::string::npos);
        EXPECT_EQ(read("slash_data.txt"),
                  at(log[0]) + "\r\n" + at(log[1]) + "\r\n" + at(log[4]) + "\r\n");
        EXPECT_EQ(outputFiles(), (std::set<std::string>{"slash_data.txt", "slash_stats.txt"}));
    }
}

// A run writes under names of its own; the folder changes only when a run
// that went is committed, and then holds that run's files alone.
TEST_F(SplitTest, OnlyACommittedRunReplacesTheEarlierResults) {
    // crush_stats.txt is here because the run below has no crush hit: a commit must also remove
    // earlier results of kinds it did not find. keep.txt is no name of the splitter's and has to
    // survive.
    const std::set<std::string> earlier = {"kick_data.txt", "kick_stats.txt", "crush_stats.txt",
                                           "keep.txt"};
    auto putEarlier = [this, &earlier] {
        for (const std::string& name : earlier) {
            writeBytes(out(name), "an older result");
        }
    };
    putEarlier();
    const std::string log = lines({"You kick a rat for 5 points of damage."});
    {
        auto closedWithoutGo = open(log);
        // Five skills, two hit kinds and two files for each pair make 20 temporary files, all
        // created on opening.
        EXPECT_EQ(outputFiles().size(), earlier.size() + 20);
        // Committing a run that never went is no error. It reports nothing and leaves the earlier
        // results alone.
        EXPECT_TRUE(closedWithoutGo->commit().empty());
    }
    {
        // Going out of scope without a commit has to remove the temporary files, which the
        // comparison after these blocks checks.
        auto notCommitted = open(log);
        notCommitted->go("Bob", "");
    }
    {
        auto discarded = open(log);
        discarded->go("Bob", "");
        discarded->discard();
        // After a discard there is nothing left to take over, so a commit has no effect even
        // though the run had reached the end of the log.
        EXPECT_TRUE(discarded->commit().empty());
    }
    EXPECT_EQ(outputFiles(), earlier);
    EXPECT_EQ(read("kick_stats.txt"), "an older result");

    auto done = open(log);
    done->go("Bob", "");
    EXPECT_TRUE(done->complete());
    EXPECT_TRUE(done->commit().empty());
    // The splitter is still alive here, so it is the commit itself, not the destructor, that must
    // have cleared the 18 temporary files without content to keep.
    EXPECT_EQ(outputFiles(),
              (std::set<std::string>{"kick_data.txt", "kick_stats.txt", "keep.txt"}));
    EXPECT_EQ(read("kick_data.txt"), at("You kick a rat for 5 points of damage.\r\n"));
}

// A run killed before its end leaves its temporary files; the next run into
// the folder takes them away, but none that a running split still writes,
// and no other file.
TEST_F(SplitTest, TemporaryFilesOfAKilledRunGoWithTheNextRun) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no flock to tell another run's files";
#endif
    const std::set<std::string> others = {".kick_data.txt.tmp", ".kick_data.txt.ABCDEF.tmp",
                                          "keep.txt"};
    for (const std::string& name : others) {
        writeBytes(out(name), "not the splitter's");
    }
    writeBytes(out(".kick_data.txt.abc123.tmp"), "left by a killed run");
    const std::string log = lines({"You kick a rat for 5 points of damage."});
    auto running = open(log);
    auto next = open(log);
    std::set<std::string> files = outputFiles();
    EXPECT_FALSE(files.contains(".kick_data.txt.abc123.tmp"));
    for (const std::string& name : others) {
        EXPECT_TRUE(files.contains(name)) << name;
    }
    EXPECT_EQ(files.size(), others.size() + 40) << "both runs keep their own";
}

// Lines across block ends, a line longer than the buffer and than 999
// characters, a byte order mark and a last line without a line break split
// the same whatever the size of the read buffer.
TEST_F(SplitTest, TheReadBufferSizeDoesNotChangeTheResult) {
    const std::string longHit =
        at("You pierce a rat " + std::string(3000, 'x') + " for 33 points of damage.");
    // The mark stands directly before the first stamp and must not reach the slash file. "You
    // crush nothing" carries a skill but no damage, so it is no hit and does not use up Bob's
    // message, which then marks the crush for 8.
    const std::string content =
        "\xEF\xBB\xBF" +
        lines({"You slash a rat for 7 points of damage.", "Bob Scores a critical hit!(1)",
               "x] You crush nothing", "You crush a rat for 8 points of damage."}) +
        longHit + "\n" + lines({"You kick a rat for 1 point of damage."}) +
        at("You bash a rat for 2 points of damage.");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"slash_data.txt", at("You slash a rat for 7 points of damage.\r\n")},
        {"crush_critdata.txt", at("You crush a rat for 8 points of damage.\r\n")},
        {"pierce_data.txt", longHit + "\r\n"},
        {"kick_data.txt", at("You kick a rat for 1 point of damage.\r\n")},
        {"bash_data.txt", at("You bash a rat for 2 points of damage.\r\n")},
    };
    // 16 and 17 bytes are less than the 27 of a stamp, so every line is put together from several
    // reads, and the two sizes place the block ends differently. 4096 holds even the long line
    // whole.
    for (std::size_t bufferSize : {16u, 17u, 100u, 4096u}) {
        SCOPED_TRACE(bufferSize);
        auto splitter = open(content, bufferSize);
        EXPECT_EQ(splitter->go("Bob", "").stop, SplitStop::EndOfLog);
        // The position counts bytes of the log, with the mark and the last line that has no break,
        // so at the end it equals the file size exactly.
        EXPECT_EQ(splitter->position(), content.size());
        EXPECT_TRUE(splitter->commit().empty());
        for (const auto& [file, text] : expected) {
            EXPECT_EQ(read(file), text) << file;
        }
        EXPECT_NE(read("pierce_stats.txt").find("Damage 33 = 1"), std::string::npos);
    }
}

// No message comes near 16 MB: such a line is passed over in one piece, so
// the buffer stays bounded, and the lines after it split as usual.
TEST_F(SplitTest, ALineBeyondAnyMessageIsPassedOver) {
    // 17 << 20 is 17,825,792 characters, just over the 16 MB limit. The line has a skill and a
    // damage like a real hit, so only its length can keep it out of the slash tally.
    const std::string huge =
        at("You slash " + std::string(17u << 20, 'x') + " for 5 points of damage.");
    auto splitter = open(huge + "\n" + lines({"You kick a rat for 6 points of damage."}), 4096);
    EXPECT_EQ(splitter->go("Bob", "").hits, 1u);
    EXPECT_TRUE(splitter->tallies(0, HitKind::Normal).empty());
    EXPECT_TRUE(splitter->commit().empty());
    EXPECT_EQ(read("kick_data.txt"), at("You kick a rat for 6 points of damage.\r\n"));
}

TEST_F(SplitTest, CancelStopsBetweenLinesAndTheNextGoReadsOn) {
    std::vector<std::string> log;
    // Starting at 0 puts a hit for 0 points into the log. It counts as a hit like the others,
    // otherwise the sum of 40 below would not come out.
    for (int i = 0; i < 40; ++i) {
        log.push_back("You kick a rat for " + std::to_string(i) + " points of damage.");
    }
    // The shortest line has 66 bytes with its break, more than the buffer of 64, so the log cannot
    // be taken in at one read and the cancel can fall in the middle.
    auto splitter = open(lines(log), 64);
    int calls = 0;
    const SplitReport cancelled =
        splitter->go("Bob", "", [&calls](std::uint64_t position, std::uint64_t size) {
            EXPECT_LE(position, size);
            return ++calls < 5;
        });
    EXPECT_EQ(cancelled.stop, SplitStop::Cancelled);
    EXPECT_GT(cancelled.hits, 0u);
    EXPECT_LT(cancelled.hits, 40u);
    // Even a cancelled Go writes the statistics of what it has read so far.
    EXPECT_TRUE(splitter->statisticsWritten(3, HitKind::Normal));
    // A run whose last Go was cancelled is not finished.
    EXPECT_FALSE(splitter->complete());

    const SplitReport rest = splitter->go("Bob", "");
    EXPECT_EQ(rest.stop, SplitStop::EndOfLog);
    EXPECT_TRUE(splitter->commit().empty());
    // Together with the comparison of the whole file this shows that no line is lost, repeated or
    // moved where the two Gos meet.
    EXPECT_EQ(cancelled.hits + rest.hits, 40u);
    std::string all;
    for (const std::string& m : log) {
        all += at(m) + "\r\n";
    }
    EXPECT_EQ(read("kick_data.txt"), all);
}

TEST_F(SplitTest, CountsAndDamageBeyond16Bits) {
    std::string content;
    // Both the count and the damage exceed 65535, and their product of 4,900,000,000 also exceeds
    // 32 bits. A sum kept in 32 bits would wrap and spoil the mean.
    for (int i = 0; i < 70000; ++i) {
        content += at("You kick a rat for 70000 points of damage.\n");
    }
    auto splitter = open(content);
    splitter->go("Bob", "");
    EXPECT_TRUE(splitter->commit().empty());
    const std::string stats = read("kick_stats.txt");
    EXPECT_NE(stats.find("Sample size: 70000 hits \r\n"), std::string::npos);
    EXPECT_NE(stats.find("Mean hit: 70000\r\n"), std::string::npos);
    EXPECT_NE(stats.find("Damage 70000 = 70000\r\n"), std::string::npos);
}

TEST_F(SplitTest, FailuresAreReported) {
    {
        LogSplitter missing(m_dir.file("no such log.txt"), {outDir()});
        EXPECT_FALSE(missing.ready());
        EXPECT_NE(missing.error().find("no such log.txt could not be opened"), std::string::npos);
        // Calling go on a splitter that is not ready is allowed and reads nothing.
        EXPECT_EQ(missing.go("Bob", "").stop, SplitStop::NothingToRead);
    }
    EXPECT_TRUE(outputFiles().empty());

    {
        LogSplitter folder(outDir(), {outDir()});
        EXPECT_FALSE(folder.ready());
        // The text is matched loosely, which leaves open at which step a folder given as the log
        // fails.
        EXPECT_NE(folder.error().find("could not be"), std::string::npos) << folder.error();
    }
    EXPECT_TRUE(outputFiles().empty());

    // A valid log, so that the missing folder is the only reason for the next splitter to fail.
    writeBytes(logPath(), lines({"You kick a rat for 5 points of damage."}));
    {
        LogSplitter nowhere(logPath(), {m_dir.file("missing folder")});
        EXPECT_FALSE(nowhere.ready());
        EXPECT_NE(nowhere.error().find("could not be created"), std::string::npos);
    }

    // A log under the name of an output file would be emptied by the splitting.
    writeBytes(out("kick_data.txt"), lines({"You kick a rat for 5 points of damage."}));
    {
        // The log itself bears an output name. The splitter has to notice this when it opens, and
        // the content must still be there afterwards.
        LogSplitter itself(out("kick_data.txt"), {outDir()});
        EXPECT_FALSE(itself.ready());
        EXPECT_NE(itself.error().find("is one of the files the splitting writes"),
                  std::string::npos);
    }
    EXPECT_NE(read("kick_data.txt"), "");
    // The name must be free again, because a folder is created under it a few lines further on.
    std::filesystem::remove(out("kick_data.txt"));

    // Something other than a file at one of the names is found before
    // anything is written, and the earlier results stay.
    writeBytes(out("slash_stats.txt"), "an older result");
    std::filesystem::create_directory(out("kick_data.txt"));
    {
        LogSplitter folderAtAName(logPath(), {outDir()});
        EXPECT_FALSE(folderAtAName.ready());
        EXPECT_NE(folderAtAName.error().find("kick_data.txt cannot be written"), std::string::npos)
            << folderAtAName.error();
    }
    // The folder shows up by its name like a file. No temporary name is in the set, so the refused
    // splitter left nothing behind.
    EXPECT_EQ(outputFiles(), (std::set<std::string>{"kick_data.txt", "slash_stats.txt"}));
}

TEST_F(SplitTest, AFileThatCannotBeWrittenFailsTheRunAndChangesNothing) {
    writeBytes(out("kick_data.txt"), "an older result");
    FullDisk disk("kick_data.txt");
    // The order of declaration matters: locals are destroyed in reverse, so the splitter goes
    // first, while the disk is still in place, and the disk outlives the scope that refers to it.
    // The older result is written before this line and so is not affected.
    const ScopedFileOperations scope(disk);
    auto splitter = open(lines(
        {"You kick a rat for 5 points of damage.", "", "You kick a rat for 6 points of damage."}));
    const SplitReport report = splitter->go("Bob", "");
    // The log is cut by an empty line so that a second Go has another kick to write. The failure
    // is reported by the first Go alone, while failed() stays set for the whole run.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("kick_data.txt could not be written"), std::string::npos)
        << report.errors[0];
    EXPECT_TRUE(splitter->failed());
    // Reported once, not again by a later Go.
    EXPECT_TRUE(splitter->go("Bob", "").errors.empty());
    EXPECT_FALSE(splitter->complete());
    // The commit of a failed run returns no errors of its own, so a caller has to learn of the
    // failure from the reports or from failed().
    EXPECT_TRUE(splitter->commit().empty());
    EXPECT_EQ(outputFiles(), std::set<std::string>{"kick_data.txt"});
    EXPECT_EQ(read("kick_data.txt"), "an older result");
}

// The kept files reach the disk before they take the old names: one the disk
// will not take fails the run at its close, and every earlier result stays.
TEST_F(SplitTest, AFileTheDiskWillNotTakeAtTheCloseChangesNothing) {
    class FailingFlush : public FileOperations {
    public:
        // Remembers the handle of the one file that is to fail. The temporary name contains the
        // final one, so a search within the path finds it, and "kick_critdata.txt" does not match.
        int createNew(const std::string& path, int& handle) override {
            const int error = FileOperations::createNew(path, handle);
            if (error == 0 && path.find("kick_data.txt") != std::string::npos) {
                failing = handle;
            }
            return error;
        }
        int flush(int handle) override {
            // Counts before failing, so that the refused flush is included too.
            flushed += handle >= 0 ? 1 : 0;
            return handle == failing ? EIO : FileOperations::flush(handle);
        }
        int failing = -1;
        int flushed = 0;
    } disk;
    writeBytes(out("kick_data.txt"), "an older result");
    writeBytes(out("kick_stats.txt"), "an older summary");
    const ScopedFileOperations scope(disk);
    auto splitter = open(lines({"You kick a rat for 5 points of damage."}));
    EXPECT_TRUE(splitter->go("Bob", "").errors.empty());
    // Writing went well, so the run counts as complete. The error can come only from the commit,
    // which callers therefore have to check as well.
    ASSERT_TRUE(splitter->complete());
    const std::vector<std::string> errors = splitter->commit();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kick_data.txt could not be written"), std::string::npos) << errors[0];
    // The run has two files to keep, data and statistics, and one refused flush must not hide the
    // other.
    EXPECT_GE(disk.flushed, 2);
    EXPECT_EQ(outputFiles(), (std::set<std::string>{"kick_data.txt", "kick_stats.txt"}));
    EXPECT_EQ(read("kick_data.txt"), "an older result");
    // The statistics file could have been replaced without trouble, yet it stays old: the results
    // change together or not at all.
    EXPECT_EQ(read("kick_stats.txt"), "an older summary");
}

// A damage beyond 32 bits is no game's: the line stays out of the files and
// the figures, is counted, and still takes the critical message before it.
TEST_F(SplitTest, ADamageBeyond32BitsIsLeftOutAndCounted) {
    auto splitter =
        open(lines({"You kick a rat for 7 points of damage.", "Bob Scores a critical hit!(9)",
                    "You kick a rat for 99999999999999999999999 points of damage.",
                    "You kick a rat for 4294967295 points of damage.",
                    "You kick a rat for 4294967296 points of damage."}));
    // The two hits are 7 and 4294967295, the largest value that fits; one more is already left
    // out. hitDamage gives that same maximum for larger numbers, so its result alone cannot tell
    // the two apart.
    EXPECT_EQ(splitter->go("Bob", "").hits, 2u);
    EXPECT_EQ(splitter->counts().leftOut, 2u);
    // The left-out line used up Bob's message, so the hit for 4294967295 after it is normal and no
    // critical hit is tallied.
    EXPECT_TRUE(splitter->tallies(3, HitKind::Critical).empty());
    const HitStatistics s = hitStatistics(splitter->tallies(3, HitKind::Normal).cells());
    EXPECT_EQ(s.sampleSize, 2u);
    EXPECT_EQ(s.maximum, 4294967295u);
    // Left-out lines do not count as swings of the fight either.
    EXPECT_EQ(splitter->counts().fights.at(0).swings, 2u);
}

TEST(LogLines, TimeOfAStamp) {
    // Stamps are read as UTC, whatever the time zone of the machine: 17:34:52 is 63292 seconds
    // after midnight, and 1671408000 + 63292 = 1671471292. A byte order mark before the bracket is
    // skipped and nothing need follow the closing one, but a missing bracket, an unknown month or
    // a letter among the digits gives no time.
    const struct {
        std::string line;
        std::optional<std::int64_t> time;
    } cases[] = {
        {"[Mon Dec 19 17:34:52 2022] You slash", 1671471292},
        {"\xEF\xBB\xBF[Mon Dec 19 17:34:52 2022] x", 1671471292},
        {"[Thu Feb 29 00:00:00 2024]", 1709164800},
        {"[Thu Feb 29 00:00:00 2024", std::nullopt},
        {"[Thu Fex 29 00:00:00 2024] x", std::nullopt},
        {"[Thu Feb 29 00:0a:00 2024] x", std::nullopt},
        {"You slash a rat for 3 points of damage.", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logLineTime(c.line), c.time) << c.line;
    }
}

// Turns seconds after ten o'clock into a stamp, for values from 0 to 3599; 27 becomes 10:00:27.
// The hour is fixed, so larger values would give minutes beyond 59.
std::string stampAt(int second) {
    char text[40];
    std::snprintf(text, sizeof text, "[Mon Dec 19 10:%02d:%02d 2022] ", second / 60, second % 60);
    return text;
}

// Misses and avoided swings by skill and kind, and fights cut at a pause
// longer than the gap or where the clock goes back; kick and bash are no
// weapon rounds; an empty line does not end a fight.
TEST_F(SplitTest, MissesAvoidanceAndFightsAreCounted) {
    const std::vector<std::pair<int, std::string>> log = {
        {0, "You slash a rat for 10 points of damage."},
        {0, "You try to slash a rat, but miss!"},
        {0, "You kick a rat for 5 points of damage."},
        {3, "You try to slash a rat, but a rat parries!"},
        {3, "You try to pierce a rat, but a rat ripostes!"},
        {-1, ""},
        {5, "You try to kick a rat, but a rat dodges!"},
        {6, "You try to bash a rat, but a rat blocks!"},
        {16, "You try to crush a rat, but a rat's magical skin absorbs the blow!"},
        {27, "You slash a rat for 12 points of damage."},
        {27, "Tom tries to slash a rat, but a rat parries!"},
        {27, "You try to backstab a rat, but miss!"},
        {27, "You try to slash a rat but nothing"},
        {20, "You slash a rat for 3 points of damage."},
        {-2, "[no time] You try to bash a rat, but miss!"},
    };
    std::string text;
    for (const auto& [second, message] : log) {
        text += (second >= 0 ? stampAt(second) : "") + message + "\n";
    }
    auto splitter = open(text);
    EXPECT_EQ(splitter->go("Bob", "").stop, SplitStop::EmptyLine);
    EXPECT_EQ(splitter->go("Bob", "").stop, SplitStop::EndOfLog);
    const LogCounts& counts = splitter->counts();

    using A = std::array<std::uint64_t, avoidanceKindCount>;
    const struct {
        int skill;
        std::uint64_t landed, misses;
        A avoided;
    } skills[] = {
        {0, 3, 1, A{1, 0, 0, 0, 0}}, {1, 0, 0, A{0, 0, 0, 0, 1}}, {2, 0, 0, A{0, 1, 0, 0, 0}},
        {3, 1, 0, A{0, 0, 1, 0, 0}}, {4, 0, 1, A{0, 0, 0, 1, 0}},
    };
    for (const auto& c : skills) {
        const SkillCounts& got = counts.skills[static_cast<std::size_t>(c.skill)];
        EXPECT_EQ(got.landed(), c.landed) << c.skill;
        EXPECT_EQ(got.misses, c.misses) << c.skill;
        EXPECT_EQ(got.avoided, c.avoided) << c.skill;
        EXPECT_EQ(got.swings(), c.landed + c.misses + got.avoidances()) << c.skill;
    }
    EXPECT_EQ(counts.undated, 1u);
    EXPECT_EQ(counts.leftOut, 0u);

    ASSERT_EQ(counts.fights.size(), 3u);
    const Fight& first = counts.fights[0];
    const std::int64_t t0 = *logLineTime(stampAt(0));
    EXPECT_EQ(first.start, t0);
    EXPECT_EQ(first.end, t0 + 16);
    EXPECT_EQ(first.seconds(), 16);
    EXPECT_EQ(first.swings, 8u);
    EXPECT_EQ(first.distinctSeconds, 5u); // 0, 3, 5, 6, 16
    EXPECT_EQ(first.rounds, 3u);          // 0, 3, 16
    EXPECT_EQ(first.skillSwings, (std::array<std::uint64_t, splitSkillCount>{3, 1, 1, 2, 1}));
    EXPECT_EQ(first.skillLanded, (std::array<std::uint64_t, splitSkillCount>{1, 0, 0, 1, 0}));
    EXPECT_EQ(first.skillDamage, (std::array<std::uint64_t, splitSkillCount>{10, 0, 0, 5, 0}));
    // Each skill's own rounds: two slashes at 0 and one at 3; the kicks at 0
    // and 5 are two rounds of their own.
    using U = std::array<std::uint64_t, splitSkillCount>;
    using I = std::array<std::int64_t, splitSkillCount>;
    EXPECT_EQ(first.skillRounds, (U{2, 1, 1, 2, 1}));
    EXPECT_EQ(first.skillRoundSquares, (U{4 + 1, 1, 1, 2, 1}));
    EXPECT_EQ(first.skillFirst, (I{t0, t0 + 16, t0 + 3, t0, t0 + 6}));
    EXPECT_EQ(first.skillLast, (I{t0 + 3, t0 + 16, t0 + 3, t0 + 5, t0 + 6}));
    EXPECT_EQ(counts.clockSteppedBack, 1u); // 27, then 20
    EXPECT_EQ(counts.fights[1].start, t0 + 27);
    EXPECT_EQ(counts.fights[1].swings, 1u);
    EXPECT_EQ(counts.fights[2].start, t0 + 20);
    EXPECT_EQ(counts.fights[2].rounds, 1u);

    // The same from the plain count of the whole log, which writes nothing.
    std::string error;
    const std::optional<LogCounts> whole = countLog(logPath(), "Bob", error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->fights.size(), 3u);
    EXPECT_EQ(whole->fights[0].rounds, 3u);
    EXPECT_EQ(whole->skills[0].avoided, counts.skills[0].avoided);
    EXPECT_EQ(whole->skills[0].hits[0].cells().size(), 3u);
    EXPECT_FALSE(countLog(m_dir.file("none.txt"), "Bob", error));
    EXPECT_NE(error.find("none.txt could not be opened"), std::string::npos);

    // A shorter gap cuts the first fight at its pause of ten seconds.
    LogSplitter::Options shortGap{outDir()};
    shortGap.fightGap = 9;
    LogSplitter cut(logPath(), shortGap);
    cut.go("Bob", "");
    cut.go("Bob", "");
    EXPECT_EQ(cut.counts().fights.size(), 4u);
}

// The real logs: the owner's name appears in none of them, so every hit is
// normal.
TEST_F(SplitTest, RealLogs) {
    struct Case {
        std::string file;
        std::vector<std::pair<int, std::uint64_t>> hits; // skill, sample size
        std::uint64_t total;
        std::uint32_t largest;
        std::vector<std::pair<int, std::uint64_t>> misses; // skill, misses
        Fight fight; // the one fight: seconds from start, swings, seconds, rounds
    };
    // Builds only the figures that are compared. The length is put into end and later checked
    // against seconds(), so start plays no part.
    auto fight = [](std::int64_t seconds, std::uint64_t swings, std::uint64_t distinct,
                    std::uint64_t rounds) {
        Fight f;
        f.end = seconds;
        f.swings = swings;
        f.distinctSeconds = distinct;
        f.rounds = rounds;
        return f;
    };
    // The figures support one another: in the first log 48 + 9 hits and 35 + 14 misses make the
    // 106 swings of its fight. A skill that is not listed is expected to have none, and a largest
    // hit of 0 means that it is not checked.
    const std::vector<Case> cases = {
        {"logs/p99_2022-12-19_velious_sk_fight.txt",
         {{0, 48}, {4, 9}},
         4303,
         202,
         {{0, 35}, {4, 14}},
         fight(116, 106, 65, 52)},
        {"logs/p99_2025-01-01_derakor_monk_part1_lines330-1120.txt",
         {{1, 9}, {3, 1}},
         1173,
         0,
         {{1, 4}, {3, 1}},
         fight(17, 15, 8, 8)},
        {"logs/p99_2025-01-01_derakor_monk_part2_lines3300-3560.txt",
         {{1, 8}, {3, 1}},
         1067,
         0,
         {{1, 1}},
         fight(5, 10, 5, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = test::sharedDataFile(c.file);
        if (path.empty()) {
            // The skip leaves the whole test at the first log that is not found, so the logs after
            // it are not tried either.
            GTEST_SKIP() << "the real logs are not beside the project";
        }
        // All passes share one output folder. Each commit replaces the files of the pass before,
        // so the read at the end sees this log's copy.
        LogSplitter splitter(path, {outDir()});
        ASSERT_TRUE(splitter.ready()) << splitter.error();
        EXPECT_EQ(splitter.go("Nobodyhere", "").stop, SplitStop::EndOfLog);
        EXPECT_TRUE(splitter.commit().empty());
        std::uint64_t total = 0;
        std::uint32_t largest = 0;
        for (int skill = 0; skill < splitSkillCount; ++skill) {
            const auto& cells = splitter.tallies(skill, HitKind::Normal).cells();
            EXPECT_TRUE(splitter.tallies(skill, HitKind::Critical).empty());
            const auto expected = std::find_if(c.hits.begin(), c.hits.end(),
                                               [skill](const auto& h) { return h.first == skill; });
            const std::uint64_t wanted = expected == c.hits.end() ? 0 : expected->second;
            // The statistics are asked for only when there are cells; a skill without hits is
            // compared as 0 directly.
            EXPECT_EQ(cells.empty() ? 0 : hitStatistics(cells).sampleSize, wanted) << skill;
            for (const HitTally& cell : cells) {
                total += cell.damage * cell.count;
                largest = std::max(largest, cell.damage);
            }
        }
        EXPECT_EQ(total, c.total);
        if (c.largest != 0) {
            EXPECT_EQ(largest, c.largest);
        }
        const LogCounts& counts = splitter.counts();
        for (int skill = 0; skill < splitSkillCount; ++skill) {
            const auto expected = std::find_if(c.misses.begin(), c.misses.end(),
                                               [skill](const auto& m) { return m.first == skill; });
            EXPECT_EQ(counts.skills[static_cast<std::size_t>(skill)].misses,
                      expected == c.misses.end() ? 0 : expected->second)
                << skill;
            EXPECT_EQ(counts.skills[static_cast<std::size_t>(skill)].avoidances(), 0u);
        }
        // An ASSERT because the next line takes the first fight by index.
        ASSERT_EQ(counts.fights.size(), 1u);
        const Fight& f = counts.fights[0];
        EXPECT_EQ(f.seconds(), c.fight.end);
        EXPECT_EQ(f.swings, c.fight.swings);
        EXPECT_EQ(f.distinctSeconds, c.fight.distinctSeconds);
        EXPECT_EQ(f.rounds, c.fight.rounds);
        EXPECT_EQ(counts.undated, 0u);
        // The first line's byte order mark stays out of the copy.
        EXPECT_EQ(read(hitFileName(c.hits[0].first, HitKind::Normal)).rfind("[", 0), 0u);
    }
}

TEST_F(SplitTest, DevicesAndFoldersAreRefusedAsLogs) {
    std::string error;
    EXPECT_FALSE(countLog(outDir(), "Bob", error));
    EXPECT_NE(error.find("could not be read: it is a folder"), std::string::npos) << error;
#if !defined(_WIN32)
    // /dev/zero would never end.
    LogSplitter device("/dev/zero", {outDir()});
    EXPECT_FALSE(device.ready());
    EXPECT_EQ(device.error(),
              "The log file /dev/zero could not be read: it is not a regular file.");
    EXPECT_FALSE(countLog("/dev/zero", "Bob", error));
    EXPECT_TRUE(outputFiles().empty());
#endif
}

#if !defined(_WIN32)
TEST_F(SplitTest, ALogThroughANamedPipeIsReadAsAStream) {
    const std::string fifo = m_dir.file("live.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer(
        [&] { writeBytes(fifo, lines({"You kick a rat for 5 points of damage."})); });
    LogSplitter splitter(fifo, {outDir()});
    ASSERT_TRUE(splitter.ready()) << splitter.error();
    EXPECT_EQ(splitter.go("Bob", "").hits, 1u);
    writer.join();
}

// The results as the folder holds them, hidden files too.
std::map<std::string, std::string> folderContent(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readBytes(entry.path().string());
    }
    return files;
}

// A split cut short at any of its final renames (a kill, a crash) leaves the
// earlier results or, once the next split into the folder has begun, the new
// ones, never a mix; a signal there waits until the renames are done.
TEST_F(SplitTest, ASplitCutShortAtItsRenamesEndsWithAllOldOrAllNewResults) {
    const std::string log =
        lines({"You slash a rat for 7 points of damage.", "You kick a rat for 5 points of damage.",
               "You kick a rat for 6 points of damage."});
    writeBytes(logPath(), log);
    const auto putEarlier = [this] {
        std::filesystem::remove_all(outDir());
        std::filesystem::create_directories(outDir());
        for (const std::string name :
             {"kick_data.txt", "kick_stats.txt", "crush_data.txt", "crush_stats.txt"}) {
            writeBytes(out(name), "an older result");
        }
        return folderContent(outDir());
    };
    const auto split = [&] {
        LogSplitter splitter(logPath(), {outDir()});
        splitter.go("Bob", "");
        return splitter.commit().empty();
    };
    putEarlier();
    ASSERT_TRUE(split());
    const auto taken = folderContent(outDir());
    ASSERT_EQ(taken.size(), 4u); // slash and kick, each its hits and statistics

    // Rename 1 is the journal's, then the four results'.
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        const auto earlier = putEarlier();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            test::FailingFileOperations ops;
            ops.beforeRename = [step](int n) {
                if (n == step) {
                    ::raise(SIGKILL);
                }
            };
            const ScopedFileOperations scoped(ops);
            split();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::vector<std::string> notes;
        {
            const LogSplitter next(logPath(), {outDir()});
            notes = next.recoveryNotes();
        }
        const auto now = folderContent(outDir());
        EXPECT_TRUE(step == 1 ? now == earlier : now == taken) << testing::PrintToString(notes);
        EXPECT_EQ(notes.size(), step == 1 ? 0u : 1u);
    }

    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        putEarlier();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installInterruptCleanup();
            test::FailingFileOperations ops;
            ops.beforeRename = [signal](int n) {
                if (n == 3) {
                    ::raise(signal);
                }
            };
            const ScopedFileOperations scoped(ops);
            split();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal);
        EXPECT_EQ(folderContent(outDir()), taken);
    }
}
#endif

} // namespace
} // namespace hiltmark
