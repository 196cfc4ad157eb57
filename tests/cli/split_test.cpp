/*
 * Runs the split command over a short made-up combat log and checks its files, printed output,
 * messages and exit code. The expected files are not stored: the fixture's coreFiles drives
 * LogSplitter directly into a "core" folder, the command writes to "cli", and the two folders are
 * compared byte by byte. The printed text is rebuilt from the same files and the splitter's
 * counts. Later tests swap in failing file operations, or fork a child that is killed or
 * interrupted, and check that an earlier result file survives or that the next run finishes the
 * work. The last test runs a real log, if there is one.
 */
#include "cli_fixture.h"

#include "data/failing_file_operations.h"
#include "data/full_disk.h"
#include "data/safe_write.h"
#include "data/temporary_files.h"
#include "tools/log_split.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <map>

namespace hiltmark::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One time for all lines makes the whole fight last 0 seconds within 1 distinct second, which the
// JSON test relies on.
const std::string stamp = "[Mon Dec 19 17:34:52 2022] ";

// A small fight of Bob's: a critical kick two lines after Bob's message,
// another player's message that marks nothing, a hit of one point, a skill
// that is not split, and after an empty line a few hits more.
const std::vector<std::string> fight = {
    "You slash a rat for 20 points of damage.",
    "Bob Scores a critical hit!(40)",
    "A rat hits YOU for 3 points of damage.",
    "You try to kick a rat, but miss!",
    "You kick a rat for 40 points of damage.",
    "Tom Scores a critical hit!(50)",
    "You slash a rat for 25 points of damage.",
    "You slash a rat for 20 points of damage.",
    "You bash a rat for 1 point of damage.",
    "You punch a rat for 9 points of damage.",
    "",
    "You pierce a rat for 12 points of damage.",
    "You kick a rat for 7 points of damage.",
};

// An empty message becomes a bare line end without a stamp, as a stamped line would not be empty
// and the split would not stop there.
std::string logText(const std::vector<std::string>& messages) {
    std::string out;
    for (const std::string& m : messages) {
        out += (m.empty() ? m : stamp + m) + "\n";
    }
    return out;
}

// A subfolder is entered as "<folder>" instead of being read, so a test can check that a folder
// standing at an output file's name is still there.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] =
            entry.is_directory() ? "<folder>" : readBytes(entry.path().string());
    }
    return files;
}

// The working directory of the test for a while.
class InFolder {
public:
    // The old directory is stored before the change; were the change to throw, no destructor would
    // run and the directory would be as before.
    explicit InFolder(const fs::path& folder) : m_previous(fs::current_path()) {
        fs::current_path(folder);
    }
    // Runs on each way out of the scope, also when a fatal assertion returns early, so the next
    // test starts where this one did.
    ~InFolder() { fs::current_path(m_previous); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path m_previous;
};

class SplitVerbTest : public CliTest {
protected:
    SplitVerbTest() {
        // Members are initialised before the constructor body runs, so logPath, though declared
        // further down, already has its value here.
        writeBytes(logPath, logText(fight));
        fs::create_directories(dir.path() / "cli");
        fs::create_directories(dir.path() / "core");
    }

    std::string cliDir() const { return dir.file("cli"); }

    // What the splitter itself leaves for a log after the given number of Go
    // presses and a close; counted, when asked for, its counts as printed.
    std::map<std::string, std::string> coreFiles(const std::string& log, const std::string& name,
                                                 const std::string& note, int goes,
                                                 std::string* counted = nullptr) const {
        {
            // The inner block destroys the splitter before the folder is listed, so the listing
            // shows what is left once commit and the destructor have both run.
            LogSplitter splitter(log, {dir.file("core")});
            // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
            EXPECT_TRUE(splitter.ready()) << splitter.error();
            // With the small fight the first go ends at the empty line and the second reads on to
            // the end, so goes is 1 or 2 there.
            for (int i = 0; i < goes; ++i) {
                splitter.go(name, note);
            }
            EXPECT_TRUE(splitter.commit().empty());
            if (counted != nullptr) {
                *counted = countsReport(splitter.counts());
            }
        }
        return filesIn(dir.path() / "core");
    }

    // dir belongs to the base class, which is built first, so it can be used in this initialiser.
    const std::string logPath = dir.file("eqlog.txt");
};

// The statistics files as the command prints them: each under its path, with
// LF line ends.
std::string printedStatistics(const std::map<std::string, std::string>& files,
                              const std::string& folder) {
    std::string out;
    // The order is part of the expected output: the normal hits of all skills in skill order, then
    // the critical ones. A skill without hits of a kind has no file and is passed over.
    for (HitKind kind : {HitKind::Normal, HitKind::Critical}) {
        for (int skill = 0; skill < splitSkillCount; ++skill) {
            const auto file = files.find(statisticsFileName(skill, kind));
            if (file == files.end()) {
                continue;
            }
            std::string text = file->second;
            for (std::size_t at = text.find("\r\n"); at != std::string::npos;
                 at = text.find("\r\n", at)) {
                // Erasing the CR leaves "at" on the LF, so the next search goes on from there:
                // "a\r\nb" is found at 1 and becomes "a\nb".
                text.erase(at, 1);
            }
            // Without an output folder the command prints the bare file name, so an empty folder
            // must not add a path in front.
            const std::string path =
                folder.empty() ? file->first : (fs::path(folder) / file->first).string();
            // A blank line stands between two files but not before the first, hence the test for
            // an empty result.
            out += (out.empty() ? "" : "\n") + ("==> " + path + " <==\n") + text;
        }
    }
    return out;
}

TEST_F(SplitVerbTest, WritesTheFilesTheSplitterWritesAndPrintsTheirStatistics) {
    // Before the empty line there are three normal slashes, one bash and a kick that was critical,
    // so there are six files and no kick_data.txt. The punch gives none. The names are sorted, as
    // they are compared with the keys of a map.
    const std::vector<std::string> firstPart = {"bash_data.txt",     "bash_stats.txt",
                                                "kick_critdata.txt", "kick_critstats.txt",
                                                "slash_data.txt",    "slash_stats.txt"};
    // The lines after the empty one add a pierce of 12 and a normal kick of 7, which bring two
    // files each: 6 + 4 = 10.
    const std::vector<std::string> whole = {
        "bash_data.txt",  "bash_stats.txt", "kick_critdata.txt", "kick_critstats.txt",
        "kick_data.txt",  "kick_stats.txt", "pierce_data.txt",   "pierce_stats.txt",
        "slash_data.txt", "slash_stats.txt"};
    const struct {
        const char* what;
        std::vector<std::string> options;
        bool inWorkingDir;
        int goes; // of the dialog for the same files
        std::vector<std::string> kept;
    } cases[] = {
        {"one Go stops at the empty line", {}, false, 1, firstPart},
        {"Go until the end adds a block at each stop", {"--through-empty-lines"}, false, 2, whole},
        {"on three threads, the same",
         {"--through-empty-lines", "--threads", "3"},
         false,
         2,
         whole},
        {"into the working directory", {}, true, 1, firstPart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders start empty for each case; files left by the case before would otherwise
        // enter the comparison.
        for (const fs::path& folder : {dir.path() / "cli", dir.path() / "core"}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        std::vector<std::string> arguments = {"split", logPath,  "--name",
                                              "Bob",   "--note", "Raid 3"};
        if (!c.inWorkingDir) {
            arguments.insert(arguments.end(), {"--output-dir", cliDir()});
        }
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        Run r;
        {
            // When the case does not ask for the working directory, this moves to the directory it
            // is already in and changes nothing. The block ends before the checks, so they run
            // from the old directory again.
            const InFolder working(c.inWorkingDir ? fs::path(cliDir()) : fs::current_path());
            r = run(arguments, false);
        }
        ASSERT_EQ(r.code, 0) << r.err;

        const auto written = filesIn(cliDir());
        std::string counted;
        // This call also fills counted, so it has to come before the checks of the counts and of
        // the printed text below.
        EXPECT_EQ(written, coreFiles(logPath, "Bob", "Raid 3", c.goes, &counted));
        std::vector<std::string> names;
        for (const auto& [name, bytes] : written) {
            names.push_back(name);
        }
        EXPECT_EQ(names, c.kept);
        // The kick's miss stands before the empty line.
        EXPECT_NE(counted.find(c.goes == 1 ? "kick         2       1       1"
                                           : "kick         3       2       1"),
                  std::string::npos)
            << counted;
        EXPECT_EQ(r.out,
                  printedStatistics(written, c.inWorkingDir ? "" : cliDir()) + "\n" + counted);
        // The note about the empty line must appear exactly when --through-empty-lines was not
        // given, which here are the cases without options.
        EXPECT_EQ(r.err.find("stopped at the first empty line") != std::string::npos,
                  c.options.empty())
            << r.err;
    }
}

TEST_F(SplitVerbTest, JsonGivesEachSkillAndKindsStatistics) {
    const Run r = run({"split", logPath, "--name", "Bob", "--output-dir", cliDir(),
                       "--through-empty-lines", "--json"},
                      false);
    ASSERT_EQ(r.code, 0) << r.err;
    const json out = json::parse(r.out);
    EXPECT_EQ(out["stop"], "end of log");
    const json slash = out["skills"]["slash"]["normal"];
    EXPECT_EQ(slash["sampleSize"], 3);
    EXPECT_EQ(slash["minimum"], 20);
    EXPECT_EQ(slash["maximum"], 25);
    // The slashes are 20, 25 and 20: their sum is 65, and 20 is the mode because it occurs twice.
    EXPECT_DOUBLE_EQ(slash["mean"].get<double>(), 65.0 / 3);
    EXPECT_EQ(slash["mode"], 20);
    EXPECT_EQ(slash["histogram"], json::parse(R"([{"damage": 20, "count": 2},
                                                  {"damage": 25, "count": 1}])"));
    EXPECT_EQ(out["skills"]["kick"]["critical"]["histogram"],
              json::parse(R"([{"damage": 40, "count": 1}])"));
    EXPECT_EQ(out["skills"]["kick"]["normal"]["mean"], 7.0);
    EXPECT_EQ(out["skills"]["bash"]["normal"]["maximum"], 1);
    // A skill and kind without hits is present as null, not left out and not filled with zeros.
    EXPECT_TRUE(out["skills"]["crush"]["normal"].is_null());
    EXPECT_TRUE(out["skills"]["slash"]["critical"].is_null());
    // The counts beside the statistics.
    const json kick = out["skills"]["kick"];
    EXPECT_EQ(kick["swings"], 3);
    EXPECT_EQ(kick["landed"], 2);
    EXPECT_EQ(kick["misses"], 1);
    EXPECT_EQ(kick["avoided"], json::parse(R"({"parry": 0, "riposte": 0, "dodge": 0,
                                               "block": 0, "other": 0})"));
    // No --fight-gap was given, so this is the default. All lines share one second, so the gap is
    // not reached and the empty line does not split the fight in two.
    EXPECT_EQ(out["fightGap"], 10);
    ASSERT_EQ(out["fights"].size(), 1u);
    const json f = out["fights"][0];
    EXPECT_EQ(f["seconds"], 0);
    // Three slashes, three kicks with the miss among them, one bash and one pierce make 8; the
    // punch and the rat's own hit are not counted.
    EXPECT_EQ(f["swings"], 8);
    EXPECT_EQ(f["distinctSeconds"], 1);
    EXPECT_EQ(f["rounds"], 1);
    // Normal and critical damage are added together here: 40 + 7 = 47.
    EXPECT_EQ(f["skills"]["kick"], json::parse(R"({"swings": 3, "landed": 2, "damage": 47})"));
    EXPECT_EQ(out["leftOut"], 0);
    // The files kept, normal hits' first.
    std::vector<std::string> files;
    for (const char* name : {"slash_data.txt", "slash_stats.txt", "pierce_data.txt",
                             "pierce_stats.txt", "kick_data.txt", "kick_stats.txt", "bash_data.txt",
                             "bash_stats.txt", "kick_critdata.txt", "kick_critstats.txt"}) {
        files.push_back((fs::path(cliDir()) / name).string());
    }
    EXPECT_EQ(out["files"], files);

    const Run one =
        run({"split", logPath, "--name", "Bob", "--output-dir", cliDir(), "--json"}, false);
    ASSERT_EQ(one.code, 0) << one.err;
    // Without --through-empty-lines the same log ends at the empty line, so the pierce that
    // follows it is not seen and its statistics are null.
    EXPECT_EQ(json::parse(one.out)["stop"], "empty line");
    EXPECT_TRUE(json::parse(one.out)["skills"]["pierce"]["normal"].is_null());
}

TEST_F(SplitVerbTest, RefusalsAndFailuresAreNamedAndExitNonZero) {
    const std::string outDir = cliDir();
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int code;
        std::string error;
        bool filesUntouched; // refused before a file was emptied
    } cases[] = {
        {"no name", {"split", logPath, "--output-dir", outDir}, 2, "--name is required", true},
        {"an empty name",
         {"split", logPath, "--name", "", "--output-dir", outDir},
         2,
         "hiltmark-cli split: --name is empty: you must enter a name so that critical hits can "
         "be detected.",
         true},
        {"a line break in the note",
         {"split", logPath, "--name", "Bob", "--note", "one\ntwo", "--output-dir", outDir},
         2,
         "--note \"one\ntwo\": a line break would break the lines of the statistics files.",
         true},
        {"no log", {"split", "--name", "Bob"}, 2, "LOG is required", true},
        {"a log that is not there",
         {"split", dir.file("nolog.txt"), "--name", "Bob", "--output-dir", outDir},
         1,
         "hiltmark-cli split: The log file " + dir.file("nolog.txt") + " could not be opened",
         true},
        // Windows refuses to open a folder; elsewhere the first read fails.
        {"a log that is a folder",
         {"split", outDir, "--name", "Bob", "--output-dir", outDir},
         1,
         "The log file " + outDir + " could not be ",
         true},
        // On Windows too: no option starts with "/".
        {"a log named from the root",
         {"split", "/no/such/log.txt", "--name", "Bob", "--output-dir", outDir},
         1,
         "hiltmark-cli split: The log file /no/such/log.txt could not be opened",
         true},
        // One new folder is made; one in a folder that is not there is not.
        {"an output folder in one that is not there",
         {"split", logPath, "--name", "Bob", "--output-dir", dir.file("none/hits")},
         1,
         "hiltmark-cli split: --output-dir \"" + dir.file("none/hits") + "\": no such folder.",
         true},
        {"a folder at the name of an output file",
         {"split", logPath, "--name", "Bob", "--output-dir", outDir},
         1,
         "The file " + (fs::path(outDir) / "kick_data.txt").string() + " cannot be written",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(outDir);
        fs::create_directories(outDir);
        // The planted file has a name that a successful split of this log would replace, so its
        // old text shows that the failed run did not touch it.
        writeBytes((fs::path(outDir) / "slash_stats.txt").string(), "an older result");
        if (!c.filesUntouched) {
            // With this log a split up to the empty line keeps no kick_data.txt, yet the folder at
            // that name must still make the run fail.
            fs::create_directory(fs::path(outDir) / "kick_data.txt");
        }
        const Run r = run(c.arguments, false);
        EXPECT_EQ(r.code, c.code);
        // Failed runs print nothing to standard output, so a script reading it does not take part
        // of a result for a whole one.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        if (c.filesUntouched) {
            EXPECT_EQ(filesIn(outDir),
                      (std::map<std::string, std::string>{{"slash_stats.txt", "an older result"}}));
        } else {
            // Nothing else was made, and the earlier result stays.
            EXPECT_EQ(filesIn(outDir),
                      (std::map<std::string, std::string>{{"kick_data.txt", "<folder>"},
                                                          {"slash_stats.txt", "an older result"}}));
        }
    }
}

TEST_F(SplitVerbTest, AFileThatCannotBeWrittenFailsTheSplitAndPrintsNoStatistics) {
    writeBytes((fs::path(cliDir()) / "slash_stats.txt").string(), "an older result");
    FullDisk disk("slash_data.txt");
    // Declared after disk, so it is destroyed first and the replaced operations do not outlive the
    // object they use.
    const ScopedFileOperations scope(disk);
    // Both rounds use the same folder without clearing it; the check at the end of the first round
    // is what makes the second start from the same state.
    for (bool asJson : {false, true}) {
        std::vector<std::string> arguments = {"split", logPath,        "--name",
                                              "Bob",   "--output-dir", cliDir()};
        if (asJson) {
            arguments.push_back("--json");
        }
        const Run r = run(arguments, false);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("hiltmark-cli split: The file " +
                             (fs::path(cliDir()) / "slash_data.txt").string() +
                             " could not be written"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("the split failed; no file in"), std::string::npos) << r.err;
        EXPECT_EQ(filesIn(cliDir()),
                  (std::map<std::string, std::string>{{"slash_stats.txt", "an older result"}}));
    }
}

#if !defined(_WIN32)
TEST_F(SplitVerbTest, ASplitKilledAmongItsRenamesIsFinishedByTheNextAndSaysSo) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork or signals";
#endif
    const std::vector<std::string> arguments = {"split", logPath,        "--name",
                                                "Bob",   "--output-dir", cliDir()};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // These operations are put in place in the child alone. The parent has its own memory, so
        // its later run uses the usual ones.
        FailingFileOperations ops;
        ops.beforeRename = [](int n) {
            // SIGKILL cannot be caught, so no handler or destructor tidies up, and the child dies
            // just before its third rename with the work half done.
            if (n == 3) {
                ::raise(SIGKILL);
            }
        };
        const ScopedFileOperations scope(ops);
        // If the third rename never comes, the child leaves through _exit with 0, without going on
        // into the rest of the test program, and the WIFSIGNALED check in the parent fails.
        run(arguments, false);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const Run r = run(arguments, false);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("hiltmark-cli: note: A split that was cut short had its result files "
                         "put in place: "),
              std::string::npos)
        << r.err;
    // The note must speak of a split; wording that begins with "A save" would be the wrong message
    // for this case.
    EXPECT_EQ(r.err.find("A save"), std::string::npos) << r.err;
}
#endif

// Ctrl-C or SIGTERM in the middle of a split: the log comes through a named
// pipe, so the signal arrives while the child is reading it, after it has
// made its temporary files and before the log's end. A second Ctrl-C while
// the pipe stays silent ends the run at once, through the command line's
// handler, which removes the temporary files.
TEST_F(SplitVerbTest, AnInterruptedSplitChangesNoFileAndSaysSo) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no named pipes, fork or signals";
#endif
#if defined(_WIN32)
    GTEST_SKIP() << "needs a named pipe, fork and POSIX signals";
#else
    const std::string fifo = dir.file("log.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string errFile = dir.file("err.txt");
    std::vector<std::string> withoutEmptyLine = fight;
    // With the empty line kept, the split would stop there and end by itself instead of waiting
    // for more of the pipe.
    std::erase(withoutEmptyLine, "");
    const struct {
        int signal;
        bool twice;
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGINT, true}};
    for (const auto [signal, twice] : cases) {
        // The trace number tells the cases apart: with SIGINT as 2 and SIGTERM as 15 they show as
        // 2, 15 and 1002.
        SCOPED_TRACE(signal + 1000 * twice);
        fs::remove_all(cliDir());
        fs::create_directories(cliDir());
        writeBytes((fs::path(cliDir()) / "slash_stats.txt").string(), "an older result");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installInterruptCleanup();
            const CliRun r =
                runCommandLine({"split", fifo, "--name", "Bob", "--output-dir", cliDir()});
            // The child's memory is not shared with the parent, so the message goes through a file
            // for the parent to check.
            writeBytes(errFile, r.err);
            ::_exit(r.code);
        }
        {
            // Opening a named pipe for writing waits until the child has opened it for reading.
            // The stream then stays open after the flush, so the child sees no end of file and
            // keeps waiting.
            std::ofstream log(fifo, std::ios::binary);
            log << logText(withoutEmptyLine) << std::flush;
            // The twenty temporary files are there once the log is open, and
            // the folder's lock is let go once they all are.
            const auto opened = [&] {
                // 21 is the twenty temporary files and the older slash_stats.txt. A lock file
                // would be counted too, so its absence is checked separately.
                return filesIn(cliDir()).size() == 21 &&
                       !fs::exists(fs::path(cliDir()) / ".hiltmark.lock");
            };
            // Waits at most 500 times 10 ms, about five seconds. If the files do not come, the
            // EXPECT below records it and the test goes on, so that the child is still signalled
            // and waited for.
            for (int wait = 0; wait < 500 && !opened(); ++wait) {
                ::usleep(10000);
            }
            EXPECT_EQ(filesIn(cliDir()).size(), 21u);
            ::kill(child, signal);
            ::usleep(50000);
            // The 50 ms pause above gives the child time to take the first signal; two equal
            // signals pending at once would be delivered as one.
            if (twice) {
                ::kill(child, signal);
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                // The exit code is 128 plus the signal, so 130 for SIGINT. The pipe is still open
                // here, so it is the second signal and not an end of file that ends the child.
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << status;
                EXPECT_EQ(filesIn(cliDir()), (std::map<std::string, std::string>{
                                                 {"slash_stats.txt", "an older result"}}));
                // Skips the check of the message: the handler ends the process before the child
                // can write its error file.
                continue;
            }
            // After a single signal, these lines and the end of file when the block closes the
            // stream let a waiting read return. The waitpid must stay outside the block, or parent
            // and child could wait for each other.
            log << logText(withoutEmptyLine);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_NE(readBytes(errFile).find("hiltmark-cli split: interrupted; no file in"),
                  std::string::npos)
            << readBytes(errFile);
        EXPECT_EQ(filesIn(cliDir()),
                  (std::map<std::string, std::string>{{"slash_stats.txt", "an older result"}}));
    }
#endif
}

TEST_F(SplitVerbTest, NoHitsKeepsNoFileAndSaysSo) {
    // Replaces the fixture's log with one whose only hit is a punch, a skill that is not split.
    writeBytes(logPath, logText({"You punch a rat for 9 points of damage."}));
    const Run r = run({"split", logPath, "--name", "Bob", "--output-dir", cliDir()}, false);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no hits of the five skills"), std::string::npos) << r.err;
    // The command succeeds, but not even empty files may be left behind.
    EXPECT_TRUE(filesIn(cliDir()).empty());
}

TEST_F(SplitVerbTest, ANoteTypedInUtf8IsWrittenInTheFilesSetAsTheDialogWritesIt) {
    // The note holds an e with an acute accent, an en dash and a euro sign. The 5 is a literal of
    // its own because a hex escape takes in every hex digit that follows, so "\xAC5" would be read
    // as one too large number.
    const Run r = run({"split", logPath, "--name", "Bob", "--note",
                       "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC"
                       "5",
                       "--output-dir", cliDir()},
                      false);
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string stats = readBytes(dir.file("cli/slash_stats.txt"));
    // The files use Windows-1252, one byte per character: C3 A9 becomes E9, E2 80 93 becomes 96
    // and E2 82 AC becomes 80.
    EXPECT_NE(stats.find("Note: Caf\xE9 \x96 \x80"
                         "5\r\n"),
              std::string::npos)
        << stats;
}

TEST_F(SplitVerbTest, HelpListsTheOptions) {
    const Run r = run({"split", "--help"}, false);
    EXPECT_EQ(r.code, 0);
    for (const char* option : {"LOG", "--name NAME", "--note", "--output-dir DIR",
                               "--through-empty-lines", "--fight-gap SECONDS", "--json"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
    }
    EXPECT_NE(run({"--help"}, false).out.find("split"), std::string::npos);
}

// The Shadow Knight's fight: the owner's name is in no line, so every hit is
// normal.
TEST_F(SplitVerbTest, TheRealShadowKnightLog) {
    const std::string log = sharedDataFile("logs/p99_2022-12-19_velious_sk_fight.txt");
    if (log.empty()) {
        GTEST_SKIP() << "the real logs are not beside the project";
    }
    const Run r =
        run({"split", log, "--name", "Nobodyhere", "--output-dir", cliDir(), "--json"}, false);
    ASSERT_EQ(r.code, 0) << r.err;
    // An empty error output also means the run did not stop at an empty line, which is why a
    // single go is enough for the comparison at the end.
    EXPECT_EQ(r.err, "");
    const json out = json::parse(r.out);
    std::uint64_t total = 0;
    std::uint32_t largest = 0;
    std::map<std::string, std::uint64_t> hits;
    for (const auto& [skill, kinds] : out["skills"].items()) {
        EXPECT_TRUE(kinds["critical"].is_null()) << skill;
        // Skills without hits are skipped, so the map compared below holds just those that landed.
        if (kinds["normal"].is_null()) {
            continue;
        }
        hits[skill] = kinds["normal"]["sampleSize"];
        largest = std::max(largest, kinds["normal"]["maximum"].get<std::uint32_t>());
        for (const json& cell : kinds["normal"]["histogram"]) {
            // Each histogram cell stands for count hits of the same damage, so their products add
            // up to the damage of the whole log.
            total += cell["damage"].get<std::uint64_t>() * cell["count"].get<std::uint64_t>();
        }
    }
    EXPECT_EQ(hits, (std::map<std::string, std::uint64_t>{{"slash", 48}, {"bash", 9}}));
    EXPECT_EQ(total, 4303u);
    EXPECT_EQ(largest, 202u);
    // Slash and bash each leave a data and a statistics file, 2 x 2 = 4, and there are no critical
    // ones.
    EXPECT_EQ(filesIn(cliDir()).size(), 4u);
    EXPECT_EQ(filesIn(cliDir()), coreFiles(log, "Nobodyhere", "", 1));
}

} // namespace
} // namespace hiltmark::test
