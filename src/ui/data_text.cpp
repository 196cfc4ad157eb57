#include "ui/data_text.h"

#include "ui/platform/prompter.h"

#include <array>
#include <optional>

namespace hiltmark::ui {

namespace {

// The characters of the bytes 0x80 to 0x9F; 0x81, 0x8D, 0x8F, 0x90 and 0x9D
// are unassigned and stand for the control character of their own number.
constexpr std::array<char16_t, 32> upperControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t firstMapped = 0x80;
constexpr char16_t pastMapped = 0xA0;

std::optional<unsigned char> byteOf(char16_t c) {
    if (c < firstMapped || (c >= pastMapped && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (std::size_t i = 0; i < upperControlRange.size(); ++i) {
        if (upperControlRange[i] == c) {
            return static_cast<unsigned char>(firstMapped + i);
        }
    }
    return std::nullopt;
}

} // namespace

QString fromDataText(std::string_view text) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        *to++ = (byte >= firstMapped && byte < pastMapped)
                    ? QChar(upperControlRange[byte - firstMapped])
                    : QChar(static_cast<char16_t>(byte));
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
        const std::optional<unsigned char> byte = byteOf(c.unicode());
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
        if (!byteOf(c.unicode())) {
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
