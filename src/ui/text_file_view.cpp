/*
 * Reads the start of a notes file, converts it to Qt text and puts it into a plain text field.
 * showTextFile relies on readShownText emptying the text first, so a failed read clears the field
 * once the message is closed.
 */
#include "ui/text_file_view.h"

#include "ui/data_text.h"
#include "ui/platform/prompter.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <string_view>

namespace hiltmark::ui {

bool readShownText(const QString& path, QString& text) {
    text.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The notes are 8-bit text in the data files' character set.
    const QByteArray bytes = file.read(maxShownFileBytes);
    text =
        fromDataText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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
    // A null field is allowed; the file is still read and a failure still reported.
    if (field != nullptr) {
        field->setPlainText(text);
    }
}

} // namespace hiltmark::ui
