// The program: one application object, the main window run modally with the
// command line as one string, and the end of the program when it closes.
#include "ui/main_dialog.h"

#include <QApplication>
#include <QStringList>

#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The desktop matches the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.hiltmark.Hiltmark"));
    // Qt sets the C library's locale from the environment; numbers are read
    // and printed with printf's formats and must use the decimal point.
    std::setlocale(LC_NUMERIC, "C");

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty()) {
        arguments.removeFirst();
    }
    hiltmark::ui::MainDialog window(arguments.join(QLatin1Char(' ')));
    window.exec();
    return 0;
}
