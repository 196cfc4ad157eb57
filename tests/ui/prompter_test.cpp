// The conversions between the program's file-chooser requests and Qt's.
#include "ui/platform/prompter.h"

#include <gtest/gtest.h>

namespace hiltmark::ui {
namespace {

struct FilterCase {
    const char* filter;
    const char* qt;
};

class QtFileFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QtFileFilter, BecomesQtsForm) {
    EXPECT_EQ(qtFileFilter(QString::fromLatin1(GetParam().filter)),
              QString::fromLatin1(GetParam().qt));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtFileFilter,
    ::testing::Values(
        // The profile filter already names its pattern in parentheses.
        FilterCase{"Profiles (*.1.85.pro)|*.1.85.pro", "Profiles (*.1.85.pro)"},
        FilterCase{"Profiles (*.1.85.pro)|*.1.85.pro|", "Profiles (*.1.85.pro)"},
        FilterCase{"Text files|*.txt|All files|*.*", "Text files (*.txt);;All files (*.*)"},
        // Patterns separated by ";" are separated by blanks for Qt.
        FilterCase{"Logs|*.txt;*.log", "Logs (*.txt *.log)"},
        FilterCase{"Logs (*.txt;*.log)|*.txt;*.log", "Logs (*.txt *.log)"},
        // A description whose parentheses name something else gets the pattern.
        FilterCase{"Results (finder)|*.txt", "Results (*.txt)"},
        // A description without its pattern is dropped.
        FilterCase{"Lonely", ""}, FilterCase{"", ""}));

struct ExtensionCase {
    const char* path;
    const char* extension;
    const char* result;
};

class WithDefaultExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(WithDefaultExtension, IsAppendedOnlyToANameWithoutOne) {
    EXPECT_EQ(withDefaultExtension(QString::fromLatin1(GetParam().path),
                                   QString::fromLatin1(GetParam().extension)),
              QString::fromLatin1(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithDefaultExtension,
    ::testing::Values(ExtensionCase{"main", "1.85.pro", "main.1.85.pro"},
                      ExtensionCase{"/home/user/main", "1.85.pro", "/home/user/main.1.85.pro"},
                      ExtensionCase{"main.txt", "1.85.pro", "main.txt"},
                      ExtensionCase{"main.1.85.pro", "1.85.pro", "main.1.85.pro"},
                      // A dot in a folder's name is not the file's extension.
                      ExtensionCase{"/home/old.tools/main", "1.85.pro",
                                    "/home/old.tools/main.1.85.pro"},
                      ExtensionCase{"main", "", "main"}, ExtensionCase{"", "1.85.pro", ""}));

} // namespace
} // namespace hiltmark::ui
