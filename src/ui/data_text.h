#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>
#include <string_view>

namespace hiltmark::ui {

// The data files' texts are 8-bit; Latin-1 maps every byte to one character
// and back, so names and notes cross into the controls and out unchanged.
inline QString fromDataText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toDataText(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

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
