// The widget tests' main: an application on the offscreen platform (unless a
// display is asked for) with the C locale pinned, so numbers print as printf
// prints them. The program's settings go to a folder of the run's own, so no
// test reads or writes the user's.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    const QTemporaryDir settingsDir;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(format, QSettings::SystemScope, settingsDir.path());
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Hiltmark tests"));
    QCoreApplication::setApplicationName(QStringLiteral("Hiltmark tests"));
    return RUN_ALL_TESTS();
}
