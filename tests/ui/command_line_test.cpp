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
        const QString line = rawCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(line, QString::fromLatin1(c.line));
        const MainDialog window(line);
        EXPECT_EQ(window.skipDefaultProfile(), c.skipProfile) << c.line;
        EXPECT_EQ(window.hiddenMode(), c.hidden) << c.line;
    }
}

} // namespace
} // namespace hiltmark::ui
