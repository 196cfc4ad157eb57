#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>

class QWidget;

namespace hiltmark::ui {

// The data files' texts are 8-bit, in the Western Windows character set
// (engine/codepage.h). Every text crosses between the files and the controls
// through these two functions, and any file text survives a trip through a
// control unchanged.
QString fromDataText(std::string_view text);

// A character that the set cannot hold becomes "?". Text the user typed is
// checked first (refuseUnstorableText), so only such a check lets one through.
std::string toDataText(const QString& text);

// The first character of the text that the data files cannot hold (a
// surrogate pair as one character), or an empty string when all of them fit.
QString unstorableCharacter(const QString& text);

// Shows a warning naming the first character of the texts that the data files
// cannot hold; true when there was one, and the caller then refuses the input.
bool refuseUnstorableText(QWidget* parent, std::initializer_list<QString> texts);

// Paths, and messages that name them, are in the file system's own encoding.
inline QString fromPathText(const std::string& text) {
    return QFile::decodeName(QByteArray::fromStdString(text));
}

inline std::string toPathText(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// True when the text holds "|" (the files' field separator) or a line break,
// neither of which a line of the weapon or haste file can store.
inline bool breaksDataLine(const QString& text) {
    for (const QChar c : text) {
        if (c == u'|' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            return true;
        }
    }
    return false;
}

} // namespace hiltmark::ui
