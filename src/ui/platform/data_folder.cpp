#include "ui/platform/data_folder.h"

#include "data/names.h"
#include "data/safe_write.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace hiltmark::ui {

QString userDataFolder() {
    const QString home = qEnvironmentVariable("HILTMARK_HOME");
    if (!home.isEmpty()) {
        return home;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/hiltmark");
}

bool copyStarterFiles(const QString& starterFolder, const QString& dataFolder) {
    const QDir data(dataFolder);
    if (!data.mkpath(QStringLiteral("."))) {
        return false;
    }
    const QString announcement = QString::fromStdString(announcementFileName());
    const QString hidden = QString::fromStdString(hiddenAnnouncementFileName());
    const QDir starter(starterFolder);
    for (const QFileInfo& file : starter.entryInfoList(QDir::Files)) {
        // The hidden announcement is the same notes after the user asked not
        // to see them again; bringing the announcement back would undo that.
        if (file.fileName() == announcement && QFileInfo::exists(data.filePath(hidden))) {
            continue;
        }
        const QString target = data.filePath(file.fileName());
        if (QFileInfo::exists(target)) {
            continue;
        }
        // Through the safe write: a start cut short mid-copy must not leave
        // a part of a file that the next start takes for the user's own.
        QFile source(file.filePath());
        if (source.open(QIODevice::ReadOnly)) {
            const QByteArray content = source.readAll();
            writeFileAtomically(target.toStdString(),
                                std::string_view(content.constData(), content.size()));
        }
    }
    return true;
}

bool enterUserDataFolder() {
    QString starter = qEnvironmentVariable("HILTMARK_STARTER_DIR");
    if (starter.isEmpty()) {
        starter =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/hiltmark/starter");
    }
    const QString folder = userDataFolder();
    return copyStarterFiles(starter, folder) && QDir::setCurrent(folder);
}

} // namespace hiltmark::ui
