// The widget tests' main: an application on the offscreen platform (unless a
// display is asked for) with the C locale pinned, so numbers print as printf
// prints them. The program's settings go to an ini file in a folder of each
// test's own, never to the user's, nor on Windows to the one registry key that
// tests run side by side would share.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace {

class FreshSettings : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        const QString folder = m_root.filePath(QString::number(++m_tests));
        QDir().mkpath(folder);
        for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(QSettings::NativeFormat, scope, folder);
            QSettings::setPath(QSettings::IniFormat, scope, folder);
        }
    }

private:
    QTemporaryDir m_root;
    int m_tests = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
