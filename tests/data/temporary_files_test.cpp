/*
 * Checks which files a cleanup deletes: those still held by an entry, and neither released ones
 * nor files that were never entered. One test calls the cleanup directly; another reaches it
 * through a signal that a forked child raises on itself, while the parent judges the exit status
 * and what is left in the folder.
 */
#include "data/temporary_files.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#if !defined(_WIN32)
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hiltmark {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::writeBytes;

TEST(TemporaryFiles, OnlyEnteredFilesAreRemovedAndAReleasedOneStays) {
    TempDir dir;
    const std::string entered = dir.file(".a.txt.abcdef.tmp");
    const std::string released = dir.file(".b.txt.abcdef.tmp");
    const std::string other = dir.file("c.txt");
    for (const std::string& path : {entered, released, other}) {
        writeBytes(path, "x");
    }
    TemporaryFile a(entered);
    TemporaryFile b(released);
    EXPECT_TRUE(a.entered());
    // Must come before the cleanup: from here on the file is an ordinary one that has to survive
    // it.
    b.release();
    // A moved entry still removes its file; the moved-from one holds nothing.
    TemporaryFile moved(std::move(a));
    EXPECT_FALSE(a.entered());
    removeTemporaryFiles();
    EXPECT_FALSE(fs::exists(entered));
    EXPECT_TRUE(fs::exists(released));
    EXPECT_TRUE(fs::exists(other));
}

TEST(TemporaryFiles, APathTooLongForTheTableIsNotEntered) {
    TemporaryFile entry(std::string(5000, 'a'));
    EXPECT_FALSE(entry.entered());
}

#if !defined(_WIN32)
TEST(TemporaryFiles, AnInterruptedRunRemovesItsFilesAndEndsWith128PlusTheSignal) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork and no signals";
#endif
    for (const int signal : {SIGINT, SIGTERM}) {
        TempDir dir;
        const std::string temp = dir.file(".weapon.1.85.txt.abcdef.tmp");
        const std::string kept = dir.file("weapon.1.85.txt");
        writeBytes(temp, "half");
        writeBytes(kept, "old");
        // The signal ends the process that receives it, so a child takes it and the test run goes
        // on.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installInterruptCleanup();
            TemporaryFile entry(temp);
            ::raise(signal);
            // Should raise() return, status 0 fails the check below, and _exit runs no
            // destructors, so entry cannot remove the file in the handler's place.
            _exit(0); // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // False for a child killed by the signal itself; the handler has to exit, with 130 for
        // SIGINT (2) and 143 for SIGTERM (15).
        ASSERT_TRUE(WIFEXITED(status)) << signal;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_TRUE(fs::exists(kept));
    }
}
#endif

} // namespace
} // namespace hiltmark
