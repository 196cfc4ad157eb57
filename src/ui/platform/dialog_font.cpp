#include "ui/platform/dialog_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace hiltmark::ui {

namespace {

// Windows' own dialog faces, then faces of Arial's and Tahoma's shape that a
// Linux desktop has. Liberation Sans is not among them: under Wine it drops
// the capital I at the dialog size.
const QStringList& sansFamilies() {
    static const QStringList families{QStringLiteral("Segoe UI"),
                                      QStringLiteral("Tahoma"),
                                      QStringLiteral("Microsoft Sans Serif"),
                                      QStringLiteral("Arial"),
                                      QStringLiteral("Nimbus Sans"),
                                      QStringLiteral("DejaVu Sans")};
    return families;
}

} // namespace

QStringList dialogFontSubstitutes(const QString& wanted, const QString& drawnAs,
                                  const QStringList& installed) {
    if (drawnAs.compare(wanted, Qt::CaseInsensitive) == 0 ||
        sansFamilies().contains(drawnAs, Qt::CaseInsensitive)) {
        return {};
    }
    QStringList substitutes;
    for (const QString& family : sansFamilies()) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            substitutes << family;
        }
    }
    return substitutes;
}

void substituteMissingDialogFont() {
    const QFont font = QApplication::font();
    // Asked at a size no window uses: Qt keeps the face it found for each
    // request, and the windows' own requests must still meet the substitutes.
    QFont probe = font;
    probe.setPixelSize(97);
    const QStringList substitutes =
        dialogFontSubstitutes(font.family(), QFontInfo(probe).family(), QFontDatabase::families());
    if (substitutes.isEmpty()) {
        return;
    }
    // Each window class may have its own font of the system's, under any of
    // these names.
    for (const QString& name :
         {font.family(), QStringLiteral("MS Shell Dlg"), QStringLiteral("MS Shell Dlg 2"),
          QStringLiteral("Segoe UI"), QStringLiteral("Tahoma")}) {
        QFont::insertSubstitutions(name, substitutes);
    }
}

} // namespace hiltmark::ui
