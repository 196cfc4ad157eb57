#include "ui/main_dialog.h"
#include "ui/platform/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace hiltmark::ui {
namespace {

// The switches count wherever they stand, also after an option of the
// toolkit's own that takes the next argument as its value.
TEST(CommandLine, IsEverythingAfterTheProgramNameAsGiven) {
    const struct {
        std::vector<const char*> argv;
        const char* line;
        bool skipProfile;
        bool hidden;
    } cases[] = {
        {{"hiltmark"}, "", false, false},
        {{"hiltmark", "/noprofile"}, "/noprofile", true, false},
        {{"hiltmark", "-qwindowtitle", "/noprofile"}, "-qwindowtitle /noprofile", true, false},
        {{"hiltmark", "-reverse", "-style", "/vrix", "/noprofile"},
         "-reverse -style /vrix /noprofile",
         true,
         true},
        {{"./hiltmark", "C:\\My Files\\x/noprofiles"}, "C:\\My Files\\x/noprofiles", true, false},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromLatin1(c.line);
#ifndef Q_OS_WIN
        EXPECT_EQ(rawCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), line);
#endif
        const MainDialog window(line);
        EXPECT_EQ(window.skipDefaultProfile(), c.skipProfile) << c.line;
        EXPECT_EQ(window.hiddenMode(), c.hidden) << c.line;
    }
}

#ifdef Q_OS_WIN
// Windows hands the program one line, which the window reads itself: the
// arguments of this very test come back, and not the ones given.
TEST(CommandLine, OnWindowsIsTheProcessesOwnLine) {
    const char* given[] = {"hiltmark", "/vrix"};
    const QString line = rawCommandLine(2, given);
    EXPECT_FALSE(line.contains(QStringLiteral("/vrix"))) << line.toStdString();
    const std::string filter = ::testing::GTEST_FLAG(filter);
    if (filter != "*") {
        EXPECT_TRUE(line.contains(QString::fromStdString(filter))) << line.toStdString();
    }
}
#endif

} // namespace
} // namespace hiltmark::ui
