#include "data/safe_write.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace hiltmark {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

TEST(SafeWrite, ReplacesTheFileAndLeavesNothingBeside) {
    TempDir dir;
    const std::string target = dir.file("weapon.1.85.txt");
    ASSERT_TRUE(writeFileAtomically(target, "first\r\n"));
    EXPECT_EQ(readBytes(target), "first\r\n");

    const WriteResult result = writeFileAtomically(target, std::string("second\0line\r\n", 13));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(readBytes(target), std::string("second\0line\r\n", 13));

    ASSERT_TRUE(writeFileAtomically(target, ""));
    EXPECT_EQ(readBytes(target), "");
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(SafeWrite, AForeignFileWithTheTemporaryNameIsNotTouched) {
    TempDir dir;
    const std::string target = dir.file("haste.1.85.txt");
    writeBytes(target + ".tmp", "someone else's");
    ASSERT_TRUE(writeFileAtomically(target, "items\r\n"));
    EXPECT_EQ(readBytes(target), "items\r\n");
    EXPECT_EQ(readBytes(target + ".tmp"), "someone else's");
    EXPECT_EQ(dir.entryCount(), 2u);
}

TEST(SafeWrite, AMissingFolderIsReportedWithTheFileName) {
    TempDir dir;
    const std::string target = dir.file("no such folder/main.1.85.pro");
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
    std::filesystem::create_directory(target);
    writeBytes(target + "/inside", "kept");

    const WriteResult result = writeFileAtomically(target, "0\r\n");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(target), std::string::npos) << result.error;
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(readBytes(target + "/inside"), "kept");
    EXPECT_EQ(dir.entryCount(), 1u);
}

#if !defined(_WIN32)
TEST(SafeWrite, TheNewFileKeepsTheOldPermissions) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string target = dir.file("main.1.85.pro");
    writeBytes(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SafeWrite, AReadOnlyFileIsNotReplaced) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop root";
    }
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string target = dir.file("haste.1.85.txt");
    writeBytes(target, "old");
    fs::permissions(target, fs::perms::owner_read);
    const WriteResult result = writeFileAtomically(target, "new");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(result);
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(dir.entryCount(), 1u);
}
#endif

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

    EXPECT_FALSE(renameWithoutReplacing(from, to));
    EXPECT_EQ(readBytes(from), "new");
    EXPECT_EQ(readBytes(to), "old");
    EXPECT_FALSE(renameWithoutReplacing(from, from));
    EXPECT_EQ(readBytes(from), "new");
}

TEST(RenameWithoutReplacing, AMissingTargetFolderFails) {
    TempDir dir;
    const std::string from = dir.file("a.txt");
    writeBytes(from, "x");
    EXPECT_FALSE(renameWithoutReplacing(from, dir.file("missing/b.txt")));
    EXPECT_EQ(readBytes(from), "x");
}

} // namespace
} // namespace hiltmark
