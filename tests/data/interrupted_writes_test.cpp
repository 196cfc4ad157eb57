// Saves and imports cut short by a failure, a crash or a signal: the files
// stay old or become new, whole, and nothing of the run is left behind.
#include "data/safe_write.h"
#include "data/temporary_files.h"

#include "failing_file_operations.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hiltmark {
namespace {

namespace fs = std::filesystem;
using test::FailingFileOperations;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Two data files with old content, and the new content an import gives them.
struct TwoFiles {
    TempDir dir;
    std::string weapons = dir.file("weapon.1.85.txt");
    std::string haste = dir.file("haste.1.85.txt");
    std::string newWeapons = std::string(3 * writeBlockSize + 7, 'w');
    std::string newHaste = "Quick Sash|40|\r\n";

    TwoFiles() {
        writeBytes(weapons, "old weapons\r\n");
        writeBytes(haste, "old haste\r\n");
    }
    WriteResult write() const {
        const FileContent files[] = {{weapons, newWeapons}, {haste, newHaste}};
        return writeFilesTogether(files);
    }
    // As the next run does: the two files an import writes together.
    std::vector<std::string> recover() const {
        const std::string together[] = {weapons, haste};
        return recoverInterruptedWrites(together);
    }
    bool old() const {
        return readBytes(weapons) == "old weapons\r\n" && readBytes(haste) == "old haste\r\n";
    }
    bool taken() const { return readBytes(weapons) == newWeapons && readBytes(haste) == newHaste; }
};

TEST(WriteFilesTogether, BothFilesTakeTheNewContentAndNothingIsLeftBeside) {
    TwoFiles files;
    ASSERT_TRUE(files.write());
    EXPECT_TRUE(files.taken());
    EXPECT_EQ(files.dir.entryCount(), 2u);
    EXPECT_TRUE(files.recover().empty());
}

TEST(WriteFilesTogether, AFailureAtAnyRenameLeavesBothFilesOld) {
    // 1: the journal, 2: the weapon file, 3: the haste file.
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        TwoFiles files;
        FailingFileOperations ops;
        ops.beforeRename = [&](int n) {
            if (n == failing) {
                ops.renameError = EBUSY;
            }
        };
        WriteResult result;
        {
            const ScopedFileOperations scoped(ops);
            result = files.write();
        }
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(std::generic_category().message(EBUSY)), std::string::npos)
            << result.error;
        EXPECT_TRUE(files.old());
        EXPECT_EQ(files.dir.entryCount(), 2u);
        EXPECT_EQ(ops.openHandles, 0);
    }
}

TEST(WriteFilesTogether, AFolderThatTakesNoNewFileRefusesTheWriteNamingTheFolder) {
    // No journal can be kept there, and one file after the other is no write
    // of both together.
    TwoFiles files;
    FailingFileOperations ops;
    ops.beforeCreate = [&](const std::string& path) {
        if (fs::path(path).parent_path() == files.dir.path()) {
            ops.createError = EACCES;
        }
    };
    WriteResult result;
    {
        const ScopedFileOperations scoped(ops);
        result = files.write();
    }
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("The folder " + files.dir.path().string() + " takes no new file"),
              std::string::npos)
        << result.error;
    EXPECT_TRUE(files.old());
    EXPECT_EQ(files.dir.entryCount(), 2u);
    EXPECT_EQ(ops.openHandles, 0);
}

#if !defined(_WIN32)
// Runs the work in a child process that the seam kills at the chosen step,
// as a crash or a kill -9 would; waits for it.
void runKilled(const std::function<void()>& work) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
}

// Kills at the step-th write into the file rewritten in place (1: before
// its first block, the file emptied).
std::function<void(int)> killInRewriteAt(const FailingFileOperations& ops, int step) {
    return [&ops, step, written = 0](int) mutable {
        if (ops.overwrites > 0 && ++written == step) {
            ::raise(SIGKILL);
        }
    };
}

std::function<void(int)> killAt(int step) {
    return [step](int n) {
        if (n == step) {
            ::raise(SIGKILL);
        }
    };
}

#if !defined(_WIN32)
TEST(WriteFilesTogether, ANamedPipeInThePlaceOfAFileIsRefusedWithoutWaiting) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no named pipes";
#endif
    // Its old content would be read for the way back, and a pipe never ends.
    TwoFiles files;
    fs::remove(files.haste);
    ASSERT_EQ(::mkfifo(files.haste.c_str(), 0600), 0);
    const WriteResult result = files.write();
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(files.haste), std::string::npos) << result.error;
    EXPECT_EQ(readBytes(files.weapons), "old weapons\r\n");
    EXPECT_EQ(files.dir.entryCount(), 2u);
}
#endif

TEST(WriteFilesTogether, AKilledRunIsFinishedOrLeftOldByTheNextRun) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork to kill a run";
#endif
    struct Step {
        bool atRename;
        int number;
        bool taken; // what the files hold once the next run has recovered
    } steps[] = {
        {false, 1, false}, // the first piece of the weapon file
        {false, 3, false}, // part-way through it
        {false, 5, false}, // the haste file
        {true, 1, false},  // the journal's rename
        {true, 2, true},   // the weapon file's
        {true, 3, true},   // the haste file's: the weapon file is new already
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.atRename ? "rename " : "write ") +
                     std::to_string(step.number));
        TwoFiles files;
        runKilled([&] {
            FailingFileOperations ops;
            (step.atRename ? ops.beforeRename : ops.beforeWrite) = killAt(step.number);
            const ScopedFileOperations scoped(ops);
            files.write();
        });
        const std::vector<std::string> notes = files.recover();
        EXPECT_EQ(step.taken ? files.taken() : files.old(), true);
        EXPECT_EQ(notes.size(), step.taken ? 1u : 0u);
        if (step.taken) {
            EXPECT_NE(notes[0].find(files.haste), std::string::npos) << notes[0];
        }
        EXPECT_EQ(files.dir.entryCount(), 2u);
        EXPECT_TRUE(files.recover().empty());
    }
}

TEST(RewriteInPlace, AKilledRewriteIsUndoneFromTheBackupOnTheNextStart) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork to kill a run";
#endif
    TempDir dir;
    const std::string target = dir.file("weapon.1.85.txt");
    const std::string old = "Iron Longsword|1S|...\r\n";
    const std::string content(3 * writeBlockSize, 'n');
    // Before the rewrite's first block, its second and its third.
    for (const int step : {1, 2, 3}) {
        SCOPED_TRACE(step);
        writeBytes(target, old);
        runKilled([&] {
            FailingFileOperations ops;
            ops.createError = EACCES; // the folder takes no new file
            ops.beforeWrite = killInRewriteAt(ops, step);
            const ScopedFileOperations scoped(ops);
            writeFileAtomically(target, content);
        });
        EXPECT_NE(readBytes(target), old); // cut short, the old records gone
        FailingFileOperations ops;
        ops.createError = EACCES;
        std::vector<std::string> notes;
        {
            const ScopedFileOperations scoped(ops);
            notes = recoverInterruptedWrites(target);
        }
        EXPECT_EQ(readBytes(target), old);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], "A save of " + target +
                                " was cut short; the file was put back as it was before it.");
        EXPECT_TRUE(recoverInterruptedWrites(target).empty());
    }
    // A rewrite that finished leaves no backup to be put back.
    FailingFileOperations ops;
    ops.createError = EACCES;
    {
        const ScopedFileOperations scoped(ops);
        ASSERT_TRUE(writeFileAtomically(target, content));
    }
    EXPECT_TRUE(recoverInterruptedWrites(target).empty());
    EXPECT_EQ(readBytes(target), content);

    // A rewrite killed, then a whole save once the folder takes new files
    // again: the backup is older than the file now and is not put back.
    writeBytes(target, old);
    runKilled([&] {
        FailingFileOperations failing;
        failing.createError = EACCES;
        failing.beforeWrite = killInRewriteAt(failing, 2);
        const ScopedFileOperations scoped(failing);
        writeFileAtomically(target, content);
    });
    ASSERT_TRUE(writeFileAtomically(target, "newer\r\n"));
    EXPECT_TRUE(recoverInterruptedWrites(target).empty());
    EXPECT_EQ(readBytes(target), "newer\r\n");
}

TEST(RewriteInPlace, WithoutAPlaceForTheBackupTheFileIsNotRewritten) {
    TempDir dir;
    const std::string target = dir.file("weapon.1.85.txt");
    writeBytes(target, "old");
    const std::string state = getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "";
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("XDG_STATE_HOME");
    unsetenv("HOME");
    FailingFileOperations ops;
    ops.createError = EACCES;
    WriteResult result;
    {
        const ScopedFileOperations scoped(ops);
        result = writeFileAtomically(target, "new");
    }
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("no folder for a backup"), std::string::npos) << result.error;
    EXPECT_EQ(readBytes(target), "old");
}

TEST(StaleTemporaryFiles, TheNextSaveRemovesOnlyItsOwnAbandonedOnes) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no flock to tell a file still being written";
#endif
    TempDir dir;
    const std::string target = dir.file("weapon.1.85.txt");
    const std::string abandoned = dir.file(".weapon.1.85.txt.k3x9aa.tmp");
    const std::string stillWritten = dir.file(".weapon.1.85.txt.zz0000.tmp");
    const std::vector<std::string> others = {
        dir.file(".haste.1.85.txt.k3x9aa.tmp"),  // another file's
        dir.file(".weapon.1.85.txt.K3X9AA.tmp"), // not a name a save gives
        dir.file(".weapon.1.85.txt.k3x9a.tmp"),
        dir.file("weapon.1.85.txt.k3x9aa.tmp"),
    };
    writeBytes(abandoned, "half");
    writeBytes(stillWritten, "being written");
    for (const std::string& other : others) {
        writeBytes(other, "x");
    }
    // A writer that still runs holds its lock.
    const int held = ::open(stillWritten.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(stillWritten));
    for (const std::string& other : others) {
        EXPECT_TRUE(fs::exists(other)) << other;
    }
    ::close(held);
}

TEST(StaleTemporaryFiles, AnInterruptedSaveRemovesItsTemporaryFileAndKeepsTheOldOne) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork and no signals";
#endif
    for (const int signal : {SIGINT, SIGTERM}) {
        TempDir dir;
        const std::string target = dir.file("weapon.1.85.txt");
        writeBytes(target, "old");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installInterruptCleanup();
            FailingFileOperations ops;
            ops.beforeWrite = [signal](int) { ::raise(signal); };
            const ScopedFileOperations scoped(ops);
            writeFileAtomically(target, "new");
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(readBytes(target), "old");
        EXPECT_EQ(dir.entryCount(), 1u);
    }
}
#endif

} // namespace
} // namespace hiltmark
