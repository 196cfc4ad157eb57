#include "ui/text_file_view.h"

#include "ui/platform/prompter.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace hiltmark::ui {

bool readShownText(const QString& path, QString& text) {
    text.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The notes are 8-bit text; Latin-1 maps every byte to one character, so
    // nothing is lost or changed on the way into the field.
    const QByteArray bytes = file.read(maxShownFileBytes);
    text = QString::fromLatin1(bytes);
    return true;
}

void showTextFile(QWidget* parent, QPlainTextEdit* field, const QString& path) {
    QString text;
    if (!readShownText(path, text)) {
        showMessage(
            parent,
            QStringLiteral("The file %1 could not be opened.").arg(QFileInfo(path).fileName()),
            MessageIcon::Stop);
    }
    if (field != nullptr) {
        field->setPlainText(text);
    }
}

} // namespace hiltmark::ui
