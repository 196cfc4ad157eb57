#include "data/names.h"
#include "data/safe_write.h"
#include "ui/platform/data_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace hiltmark::ui {
namespace {

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

QByteArray readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The first start on Windows fills the data folder as the launcher does on
// Linux: what the user has stays, and a hidden announcement stays hidden.
TEST(DataFolder, StarterFilesFillOnlyWhatTheUserLacks) {
    const QString weapons = QString::fromStdString(weaponFileName());
    const QString hastes = QString::fromStdString(hasteFileName());
    const QString news = QString::fromStdString(announcementFileName());
    const QString hidden = QString::fromStdString(hiddenAnnouncementFileName());
    QTemporaryDir root;
    const QDir starter(root.filePath(QStringLiteral("starter")));
    ASSERT_TRUE(starter.mkpath(QStringLiteral(".")));
    for (const QString& name : {weapons, hastes, news}) {
        writeText(starter.filePath(name), "starter " + name.toUtf8());
    }

    // A folder not made yet, some levels deep.
    const QDir fresh(root.filePath(QStringLiteral("Zo\u00EB/AppData/hiltmark")));
    ASSERT_TRUE(copyStarterFiles(starter.path(), fresh.path()));
    for (const QString& name : {weapons, hastes, news}) {
        EXPECT_EQ(readText(fresh.filePath(name)), "starter " + name.toUtf8());
    }

    const QDir used(root.filePath(QStringLiteral("used")));
    ASSERT_TRUE(used.mkpath(QStringLiteral(".")));
    writeText(used.filePath(hastes), "the user's own");
    writeText(used.filePath(hidden), "the notes, hidden");
    ASSERT_TRUE(copyStarterFiles(starter.path(), used.path()));
    EXPECT_EQ(readText(used.filePath(weapons)), "starter " + weapons.toUtf8());
    EXPECT_EQ(readText(used.filePath(hastes)), "the user's own");
    EXPECT_FALSE(QFile::exists(used.filePath(news)));

    // A file where the folder should be.
    writeText(root.filePath(QStringLiteral("taken")), "x");
    EXPECT_FALSE(copyStarterFiles(starter.path(), root.filePath(QStringLiteral("taken"))));
}

// A copy cut short (here: the last step refused) leaves no part of a file
// that the next start would take for whole and keep.
TEST(DataFolder, StarterCopyCutShortLeavesNoFile) {
    struct RenameFails : FileOperations {
        int rename(const std::string&, const std::string&) override { return EIO; }
    } failing;
    const QString weapons = QString::fromStdString(weaponFileName());
    QTemporaryDir root;
    const QDir starter(root.filePath(QStringLiteral("starter")));
    const QDir data(root.filePath(QStringLiteral("data")));
    ASSERT_TRUE(starter.mkpath(QStringLiteral(".")));
    writeText(starter.filePath(weapons), "starter weapons");
    {
        const ScopedFileOperations scoped(failing);
        ASSERT_TRUE(copyStarterFiles(starter.path(), data.path()));
    }
    EXPECT_EQ(data.entryList(QDir::Files | QDir::Hidden), QStringList());
    ASSERT_TRUE(copyStarterFiles(starter.path(), data.path()));
    EXPECT_EQ(readText(data.filePath(weapons)), "starter weapons");
}

TEST(DataFolder, IsHiltmarkHomeOrHiltmarkInTheUsersDataFolder) {
    const QByteArray saved = qgetenv("HILTMARK_HOME");
    qputenv("HILTMARK_HOME", "/somewhere/else");
    EXPECT_EQ(userDataFolder(), QStringLiteral("/somewhere/else"));
    qunsetenv("HILTMARK_HOME");
    EXPECT_TRUE(userDataFolder().endsWith(QStringLiteral("/hiltmark")));
    EXPECT_GT(userDataFolder().size(), QStringLiteral("/hiltmark").size());
    if (!saved.isEmpty()) {
        qputenv("HILTMARK_HOME", saved);
    }
}

} // namespace
} // namespace hiltmark::ui
