#include "ui/main_dialog.h"
#include "ui/platform/command_line.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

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
// Windows hands the program one line, which Qt splits into its arguments; the
// window reads the line itself, so the arguments of this very test come back.
TEST(CommandLine, OnWindowsIsTheProcessesOwnLine) {
    const char* ignored[] = {"hiltmark", "/vrix"};
    EXPECT_EQ(rawCommandLine(2, ignored),
              QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')));
}
#endif

} // namespace
} // namespace hiltmark::ui
