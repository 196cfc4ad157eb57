/*
 * Builds one table of paths, size limits and expected problem texts, then puts each row through
 * both InputFile and unreadableReason, which must give the same answer. An empty text means the
 * file opens. A last read through LineReader checks that the opened file is still at its first
 * byte.
 */
#include "data/line_reader.h"

#include "engine/text.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace hiltmark {
namespace {

using test::TempDir;
using test::writeBytes;

TEST(InputFile, OnlyARegularFileWithinTheLimitIsOpened) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "node's file layer under WebAssembly opens a folder as a regular file";
#endif
    TempDir dir;
    const std::string regular = dir.file("weapon.1.85.txt");
    // Exactly 1048576 bytes, so the limit is inclusive: 1024 * 1024 accepts this file, one less
    // refuses it, and "big" is one byte over.
    writeBytes(regular, std::string(1024 * 1024, 'x'));
    writeBytes(dir.file("big"), std::string(1024 * 1024 + 1, 'x'));
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        std::string path;
        std::uintmax_t limit;
        std::string problem;
    };
    std::vector<Case> cases = {
        {regular, dataFileSizeLimit, ""},
        {regular, 1024 * 1024, ""},
        {dir.file("big"), 1024 * 1024, "it is larger than 1 MiB"},
        {regular, 1024 * 1024 - 1, "it is larger than 1048575 bytes"},
        {dir.file("folder"), dataFileSizeLimit, "it is a folder"},
        {dir.file("none"), dataFileSizeLimit, systemErrorText(ENOENT)},
    };
#if !defined(_WIN32)
    // Neither is read for ever, nor waited on.
    const std::string fifo = dir.file("pipe");
    // The pipe has no writer, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, dataFileSizeLimit, "it is not a regular file"});
    // With anySize the refusal must come from the kind of file, not from its size.
    cases.push_back({"/dev/zero", InputFile::anySize, "it is not a regular file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const InputFile file(c.path, c.limit);
        EXPECT_EQ(file.problem(), c.problem);
        EXPECT_EQ(static_cast<bool>(file), c.problem.empty());
        EXPECT_EQ(unreadableReason(c.path, c.limit), c.problem);
    }
    // What is opened reads from its start.
    const InputFile file(regular, dataFileSizeLimit);
    // The content has no line end, so the whole file comes back as one line; a byte consumed while
    // opening would make it shorter.
    LineReader reader(file.get());
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line.size(), 1024u * 1024u);
}

} // namespace
} // namespace hiltmark
