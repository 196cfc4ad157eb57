/*
 * Converts text between the data files' 8-bit character set and Qt strings, and refuses typed text
 * that the set cannot hold. Both toDataText and unstorableCharacter walk UTF-16 units and treat a
 * surrogate pair as one character, so what one replaces with a single "?" the other reports whole.
 */
#include "ui/data_text.h"

#include "engine/codepage.h"
#include "ui/platform/prompter.h"

#include <optional>

namespace hiltmark::ui {

QString fromDataText(std::string_view text) {
    // One byte gives exactly one QChar, so the loop fills the whole uninitialized buffer.
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* to = out.data();
    // The cast to unsigned char matters where char is signed: bytes from 0x80 up would otherwise
    // be negative.
    for (const char c : text) {
        // Every character of the set lies in the Basic Multilingual Plane.
        *to++ = QChar(static_cast<char16_t>(windows1252Character(static_cast<unsigned char>(c))));
    }
    return out;
}

std::string toDataText(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // one character, one "?"
        }
        const std::optional<unsigned char> byte = windows1252Byte(c.unicode());
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}

QString unstorableCharacter(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            return text.mid(i, 2);
        }
        // A lone surrogate is looked up by itself, like any other unit.
        if (!windows1252Byte(c.unicode())) {
            return QString(c);
        }
    }
    return QString();
}

bool refuseUnstorableText(QWidget* parent, std::initializer_list<QString> texts) {
    for (const QString& text : texts) {
        const QString c = unstorableCharacter(text);
        if (c.isEmpty()) {
            continue;
        }
        // Two units mean a surrogate pair, which is joined into one code point. The hex is padded
        // to at least four digits: 0x416 shows as U+0416, and 0x1F600 keeps its five.
        const char32_t code = c.size() == 2 ? QChar::surrogateToUcs4(c.at(0), c.at(1))
                                            : static_cast<char32_t>(c.at(0).unicode());
        const QString hex =
            QStringLiteral("%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
        showMessage(parent,
                    QStringLiteral("The character \"%1\" (U+%2) cannot be stored in the "
                                   "program's files, which hold only the characters of the "
                                   "Western European set.  Please replace it.")
                        .arg(c, hex),
                    MessageIcon::Warning);
        return true;
    }
    return false;
}

} // namespace hiltmark::ui
