/*
 * Saves files with writeFileAtomically() and moves them with renameWithoutReplacing(), then checks
 * the content, the number of entries in the folder and, where it matters, the open handles. A save
 * normally goes through a new file and a rename; where the folder refuses new files, the old file
 * is rewritten in place. To make a step fail, a test sets an error in a FailingFileOperations
 * object, which takes effect while a ScopedFileOperations made from it lives. The rules held
 * throughout are that a failed save keeps the old content and leaves no temporary file, and that a
 * move does not take a name in use.
 */
#include "data/safe_write.h"

#include "failing_file_operations.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace hiltmark {
namespace {

namespace fs = std::filesystem;
using test::FailingFileOperations;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The expected messages use the generic category's text for an errno value, so the code under test
// has to word its errors the same way.
std::string errorText(int error) {
    return std::generic_category().message(error);
}

TEST(SafeWrite, ReplacesTheFileAndLeavesNothingBeside) {
    TempDir dir;
    const std::string target = dir.file("weapon.1.85.txt");
    ASSERT_TRUE(writeFileAtomically(target, "first\r\n"));
    EXPECT_EQ(readBytes(target), "first\r\n");

    // A zero byte must not end the content, so the length is given: 6 letters, the zero byte, 4
    // letters, CR and LF make 13.
    const WriteResult result = writeFileAtomically(target, std::string("second\0line\r\n", 13));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(readBytes(target), std::string("second\0line\r\n", 13));

    // Empty content is a valid save that leaves an empty file, not an error and not a removal.
    ASSERT_TRUE(writeFileAtomically(target, ""));
    EXPECT_EQ(readBytes(target), "");
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(SafeWrite, AForeignFileWithTheTemporaryNameIsNotTouched) {
    TempDir dir;
    const std::string target = dir.file("haste.1.85.txt");
    // A save has to pick a temporary name other than this obvious one, and its cleaning up must
    // not take this file for a leftover.
    writeBytes(target + ".tmp", "someone else's");
    ASSERT_TRUE(writeFileAtomically(target, "items\r\n"));
    EXPECT_EQ(readBytes(target), "items\r\n");
    EXPECT_EQ(readBytes(target + ".tmp"), "someone else's");
    EXPECT_EQ(dir.entryCount(), 2u);
}

TEST(SafeWrite, AMissingFolderIsReportedWithTheFileName) {
    TempDir dir;
    const std::string target = dir.file("no such folder/main.1.85.pro");
    // The save does not create the missing folder; it fails and leaves nothing behind.
    const WriteResult result = writeFileAtomically(target, "0\r\n");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(target), std::string::npos) << result.error;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(dir.entryCount(), 0u);
}

TEST(SafeWrite, AFolderInTheWayKeepsItsContentAndIsReported) {
    // Permission bits do not stop root, so the target is made unwritable by
    // being a folder.
    TempDir dir;
    const std::string target = dir.file("default.1.85.pro");
    // A rename cannot put a file over a folder. Whichever step refuses, the temporary file has to
    // be gone afterwards and the error has to name the target.
    std::filesystem::create_directory(target);
    writeBytes(target + "/inside", "kept");

    const WriteResult result = writeFileAtomically(target, "0\r\n");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(target), std::string::npos) << result.error;
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(readBytes(target + "/inside"), "kept");
    EXPECT_EQ(dir.entryCount(), 1u);
}

// One step that fails, and how. The pointer to member says which error field to set, so a single
// loop serves all the steps.
struct FaultCase {
    const char* step;
    int FailingFileOperations::*error;
    int value;
    std::size_t writeLimit; // for a failing write
};

TEST(SafeWrite, AFaultOnTheWayKeepsTheOldFileAndLeavesNothingBeside) {
    const FaultCase faults[] = {
        {"a file the user may not write", &FailingFileOperations::writableError, EACCES, 0},
        {"create", &FailingFileOperations::createError, ENOSPC, 0},
        {"first write", &FailingFileOperations::writeError, ENOSPC, 0},
        {"write part-way", &FailingFileOperations::writeError, EFBIG, 10},
        {"write after a block", &FailingFileOperations::writeError, ENOSPC, writeBlockSize + 10},
        {"flush", &FailingFileOperations::flushError, EIO, 0},
        {"close", &FailingFileOperations::closeError, EIO, 0},
        {"rename", &FailingFileOperations::renameError, EBUSY, 0},
    };
    const std::string old = "old\r\ncontent\r\n";
    // Smaller and larger than one block of the write.
    for (const std::size_t size : {std::size_t{100}, 3 * writeBlockSize + 5}) {
        const std::string content(size, 'n');
        for (const FaultCase& fault : faults) {
            // With 100 bytes, the limit of one block plus 10 is not reached and the save would
            // succeed, so that case runs with the large content alone. The limit of 10 runs with
            // both sizes.
            if (fault.writeLimit >= size) {
                continue; // the whole content would go through
            }
            SCOPED_TRACE(std::string(fault.step) + ", " + std::to_string(size) + " bytes");
            TempDir dir;
            const std::string target = dir.file("weapon.1.85.txt");
            writeBytes(target, old);
            FailingFileOperations ops;
            // Sets just the field this case names, in a new object for each round, so no error
            // carries over from the case before.
            ops.*fault.error = fault.value;
            ops.writeLimit = fault.writeLimit;
            // Declared after ops and dir, so it is destroyed before them: the normal file
            // operations are back before the object goes and the folder is cleared.
            const ScopedFileOperations scoped(ops);

            const WriteResult result = writeFileAtomically(target, content);
            EXPECT_FALSE(result.ok);
            // The whole text is compared: the target's name, then the reason of the step that
            // failed. An error met while cleaning up must not replace that reason.
            EXPECT_EQ(result.error, "The file " + target +
                                        " could not be written: " + errorText(fault.value) + ".");
            EXPECT_EQ(readBytes(target), old);
            EXPECT_EQ(dir.entryCount(), 1u);
            // This holds for the failed close too: the handle must not stay counted as open.
            EXPECT_EQ(ops.openHandles, 0);
        }
    }
}

TEST(SafeWrite, EverySaveClosesWhatItOpened) {
    TempDir dir;
    const std::string target = dir.file("default.1.85.pro");
    // With no error set, the saves go through and the object serves to count handles.
    FailingFileOperations ops;
    const ScopedFileOperations scoped(ops);
    // Nothing, less than a block, and two blocks plus one byte, which leaves a short last piece.
    // The first round creates the file and the later ones replace it.
    for (const std::size_t size : {std::size_t{0}, std::size_t{10}, 2 * writeBlockSize + 1}) {
        ASSERT_TRUE(writeFileAtomically(target, std::string(size, 'x')));
        EXPECT_EQ(readBytes(target).size(), size);
        EXPECT_EQ(ops.openHandles, 0);
    }
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(SafeWrite, ATargetWithTheLongestNameIsReplaced) {
    TempDir dir;
    // 251 letters and .txt make 255, the longest name common file systems take. A temporary name
    // made by adding to it would be too long, so the save has to use a shorter one.
    const std::string target = dir.file(std::string(251, 'w') + ".txt");
    writeBytes(target, "old");
    // The second save runs only if the first failed, to get an error text for the message.
    ASSERT_TRUE(writeFileAtomically(target, "new")) << writeFileAtomically(target, "new").error;
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(dir.entryCount(), 1u);
}

// The MinGW C++ library makes no symbolic links.
#if defined(_WIN32)
#define SKIP_WITHOUT_SYMBOLIC_LINKS() GTEST_SKIP() << "no symbolic links on Windows"
#else
// Expands to nothing where links exist. In the other branch GTEST_SKIP() returns from the test, so
// the macro has to stand before the steps that make links.
#define SKIP_WITHOUT_SYMBOLIC_LINKS()
#endif

TEST(SafeWrite, ANameTakenBeforeTheTemporaryFileIsCreatedIsLeftAlone) {
    SKIP_WITHOUT_SYMBOLIC_LINKS();
    // Something planted at the temporary name just before the creation, a
    // link to another file here, is neither followed nor reused.
    TempDir dir;
    const std::string target = dir.file("haste.1.85.txt");
    const std::string victim = dir.file("victim.txt");
    writeBytes(victim, "victim");
    FailingFileOperations ops;
    ops.beforeCreate = [&](const std::string& temp) {
        // The count already includes the creation about to happen, so 1 means the first attempt.
        // The link makes that attempt fail, and the second, under another name, finds its place
        // free.
        if (ops.creations == 1) {
            fs::create_symlink(victim, temp);
        }
    };
    const ScopedFileOperations scoped(ops);
    ASSERT_TRUE(writeFileAtomically(target, "items"));
    EXPECT_EQ(ops.creations, 2);
    EXPECT_EQ(readBytes(target), "items");
    EXPECT_EQ(readBytes(victim), "victim");
    EXPECT_EQ(dir.entryCount(), 3u); // target, victim, the planted link
}

TEST(SafeWrite, SavesGoThroughSymbolicLinks) {
    SKIP_WITHOUT_SYMBOLIC_LINKS();
    TempDir dir;
    fs::create_directory(dir.path() / "synced");
    const std::string real = dir.file("synced/weapon.1.85.txt");
    writeBytes(real, "old");
    const std::string link = dir.file("weapon.1.85.txt");
    // A relative link counts from the folder it lies in, not from the working directory, and the
    // save has to resolve it the same way.
    fs::create_symlink("synced/weapon.1.85.txt", link);
    // A link to a link, and a link to a file not made yet.
    const std::string chain = dir.file("chain.txt");
    // The save has to follow link after link until it reaches a name that is no link; stopping
    // after one step would replace the inner link.
    fs::create_symlink(link, chain);
    const std::string dangling = dir.file("haste.1.85.txt");
    fs::create_symlink(dir.file("synced/haste.1.85.txt"), dangling);

    ASSERT_TRUE(writeFileAtomically(link, "new"));
    // A rename onto the link itself would turn it into a plain file and leave the real one old.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "new");
    ASSERT_TRUE(writeFileAtomically(chain, "newer"));
    EXPECT_TRUE(fs::is_symlink(chain));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "newer");
    // Nothing exists at the far end yet, so the file is created there and the link starts to work.
    ASSERT_TRUE(writeFileAtomically(dangling, "items"));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(readBytes(dir.file("synced/haste.1.85.txt")), "items");
    // The four are the folder and the three links; the two counted next are the real files. A
    // temporary file left in either place would raise a count.
    EXPECT_EQ(dir.entryCount(), 4u);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir.path() / "synced"), fs::directory_iterator()), 2);
}

TEST(SafeWrite, ACircleOfLinksIsReported) {
    SKIP_WITHOUT_SYMBOLIC_LINKS();
    TempDir dir;
    const std::string a = dir.file("a.txt");
    const std::string b = dir.file("b.txt");
    // Each link leads to the other, so following them has to stop by itself and report ELOOP. Both
    // links stay.
    fs::create_symlink(b, a);
    fs::create_symlink(a, b);
    const WriteResult result = writeFileAtomically(a, "x");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(errorText(ELOOP)), std::string::npos) << result.error;
    EXPECT_EQ(dir.entryCount(), 2u);
}

TEST(SafeWrite, AFolderThatTakesNoNewFileGetsTheFileRewrittenInPlace) {
    TempDir dir;
    const std::string target = dir.file("main.1.85.pro");
    writeBytes(target, "old content");
    // The inode number tells the two ways of saving apart: a rename brings in a new file with its
    // own number, while a rewrite in place keeps the old one.
    struct stat before {};
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    FailingFileOperations ops;
    // EACCES on creation sends the save to the rewrite in place. ENOSPC at the same step, as in
    // the fault table above, is reported as a failure instead.
    ops.createError = EACCES;
    {
        const ScopedFileOperations scoped(ops);
        // Three bytes more than a block, so the rewrite has to go on past its first block.
        ASSERT_TRUE(writeFileAtomically(target, std::string(writeBlockSize + 3, 'n')));
    }
    EXPECT_EQ(readBytes(target), std::string(writeBlockSize + 3, 'n'));
    struct stat after {};
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // the same file, not a new one
    EXPECT_EQ(ops.openHandles, 0);
    EXPECT_EQ(dir.entryCount(), 1u);

    // A write that fails there puts the old content back.
    writeBytes(target, "old content");
    ops.createError = EACCES;
    ops.writeError = ENOSPC;
    // 4 is below the 11 bytes of the old and the new content alike, so a write is cut short
    // part-way.
    ops.writeLimit = 4;
    {
        const ScopedFileOperations scoped(ops);
        const WriteResult result = writeFileAtomically(target, "new content");
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(errorText(ENOSPC)), std::string::npos) << result.error;
    }
    EXPECT_EQ(readBytes(target), "old content");
    EXPECT_EQ(ops.openHandles, 0);

    // A file not there yet cannot be written in place.
    ops.createError = EACCES;
    const ScopedFileOperations scoped(ops);
    // With no old file to rewrite, the refusal to create one is what the error reports.
    const WriteResult result = writeFileAtomically(dir.file("new.1.85.pro"), "x");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(errorText(EACCES)), std::string::npos) << result.error;
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(SafeWrite, TheNewFileKeepsTheOldPermissions) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows keeps no permission bits beyond read-only";
#endif
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string target = dir.file("main.1.85.pro");
    writeBytes(target, "old");
    // This is mode 0640. A new file under the usual umask of 022 would get 0644, so the check
    // shows that the mode was carried over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    // The mask leaves the set-id and sticky bits out of the comparison.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SafeWrite, AReadOnlyFileIsNotReplaced) {
    // The same as a refusal of the file operations above, with real
    // permission bits; they do not stop root.
#if !defined(_WIN32)
    if (geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop root";
    }
#endif
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string target = dir.file("haste.1.85.txt");
    writeBytes(target, "old");
    // On POSIX a rename needs write permission on the folder, not on the file it replaces. Without
    // a check of the target first, the save would replace a read-only file.
    fs::permissions(target, fs::perms::owner_read);
    const WriteResult result = writeFileAtomically(target, "new");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(result);
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(RenameWithoutReplacing, MovesOnlyOntoAFreeName) {
    TempDir dir;
    const std::string shown = dir.file("announcement.1.85.txt");
    const std::string hidden = dir.file("_announcement.1.85.txt");
    writeBytes(shown, "news");

    EXPECT_TRUE(renameWithoutReplacing(shown, hidden));
    EXPECT_FALSE(std::filesystem::exists(shown));
    EXPECT_EQ(readBytes(hidden), "news");

    // The source is gone now.
    EXPECT_FALSE(renameWithoutReplacing(shown, hidden));
    EXPECT_EQ(readBytes(hidden), "news");
}

TEST(RenameWithoutReplacing, NeverReplacesAnExistingFile) {
    TempDir dir;
    const std::string from = dir.file("a.txt");
    const std::string to = dir.file("b.txt");
    writeBytes(from, "new");
    writeBytes(to, "old");

    // A plain POSIX rename() would replace b.txt here and report success.
    EXPECT_FALSE(renameWithoutReplacing(from, to));
    EXPECT_EQ(readBytes(from), "new");
    EXPECT_EQ(readBytes(to), "old");
    // The source's own name counts as taken too, although rename() onto itself succeeds and does
    // nothing.
    EXPECT_FALSE(renameWithoutReplacing(from, from));
    EXPECT_EQ(readBytes(from), "new");
}

TEST(RenameWithoutReplacing, WithoutHardLinksTheFileStillMovesAndTheAnswerIsTrue) {
#if defined(_WIN32)
    GTEST_SKIP() << "on Windows the move itself refuses a taken name; no hard link is made";
#endif
    TempDir dir;
    const std::string shown = dir.file("announcement.1.85.txt");
    const std::string hidden = dir.file("_announcement.1.85.txt");
    writeBytes(shown, "news");
    FailingFileOperations ops;
    const ScopedFileOperations scoped(ops);

    ops.linkError = EPERM; // what FAT answers
    // The move first tries a hard link, which cannot take a name in use. When links are not
    // supported it falls back to a rename.
    EXPECT_TRUE(renameWithoutReplacing(shown, hidden));
    EXPECT_FALSE(fs::exists(shown));
    EXPECT_EQ(readBytes(hidden), "news");

    writeBytes(shown, "other");
    ops.linkError = EPERM;
    // A rename would overwrite the file, so the fallback has to look for a taken name itself and
    // refuse.
    EXPECT_FALSE(renameWithoutReplacing(shown, hidden));
    EXPECT_EQ(readBytes(shown), "other");
    EXPECT_EQ(readBytes(hidden), "news");

    // Frees the name, so a taken target can no longer be the cause of the failure below.
    fs::remove(hidden);
    ops.linkError = EOPNOTSUPP;
    ops.renameError = EIO;
    EXPECT_FALSE(renameWithoutReplacing(shown, hidden));
    EXPECT_EQ(readBytes(shown), "other");
    EXPECT_FALSE(fs::exists(hidden));

    // The link error alone is set anew. The rename error was used up by the failure above, so the
    // same move succeeds now.
    ops.linkError = EPERM;
    EXPECT_TRUE(renameWithoutReplacing(shown, hidden));
    EXPECT_EQ(readBytes(hidden), "other");
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(RenameWithoutReplacing, AMissingTargetFolderFails) {
    TempDir dir;
    const std::string from = dir.file("a.txt");
    writeBytes(from, "x");
    // Neither a link nor a rename can reach a folder that does not exist, and the source must
    // survive the attempt.
    EXPECT_FALSE(renameWithoutReplacing(from, dir.file("missing/b.txt")));
    EXPECT_EQ(readBytes(from), "x");
}

} // namespace
} // namespace hiltmark
