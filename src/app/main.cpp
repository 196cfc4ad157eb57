// The program: one application object, the main window run modally with the
// command line as one string, and the end of the program when it closes.
#include "ui/accessibility.h"
#include "ui/main_dialog.h"
#include "ui/platform/command_line.h"
#include "ui/platform/data_folder.h"
#include "ui/platform/dialog_font.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    // Taken first: the application removes its own options from argv.
    const QString commandLine = hiltmark::ui::rawCommandLine(argc, argv);
    QApplication app(argc, argv);
    // The desktop matches the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.hiltmark.Hiltmark"));
    // The program's own settings (QSettings) live under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Hiltmark"));
    QCoreApplication::setApplicationName(QStringLiteral("Hiltmark"));
    // Qt sets the C library's locale from the environment; numbers are read
    // and printed with printf's formats and must use the decimal point.
    std::setlocale(LC_NUMERIC, "C");
#ifdef Q_OS_WIN
    // No launcher comes between the Start menu and the program on Windows.
    hiltmark::ui::enterUserDataFolder();
    hiltmark::ui::substituteMissingDialogFont();
#endif

    hiltmark::ui::makeWindowsAccessible();
    hiltmark::ui::MainDialog window(commandLine);
    window.exec();
    return 0;
}
