/*
 * Hands back the argument text as a single string, keeping quotes and spacing on Windows but
 * losing the original quoting elsewhere, where the shell has already split the arguments.
 */
#include "ui/platform/command_line.h"

#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace hiltmark::ui {

QString rawCommandLine(int argc, const char* const* argv) {
#ifdef Q_OS_WIN
    (void)argc;
    (void)argv;
    // The program name is quoted or ends at the first blank.
    const wchar_t* p = GetCommandLineW();
    // A quoted name may hold blanks: "C:\My Apps\h.exe" -x leaves -x.
    if (*p == L'"') {
        ++p;
        while (*p != L'\0' && *p != L'"') {
            ++p;
        }
        if (*p == L'"') {
            ++p;
        }
    } else {
        while (*p != L'\0' && *p != L' ' && *p != L'\t') {
            ++p;
        }
    }
    while (*p == L' ' || *p == L'\t') {
        ++p;
    }
    return QString::fromWCharArray(p);
#else
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments.join(QLatin1Char(' '));
#endif
}

} // namespace hiltmark::ui
