#pragma once

#include <QString>
#include <QStringList>

namespace hiltmark::ui {

// The sans-serif families to draw the windows with, in order, when the
// system's dialog font (`wanted`) draws as another family (`drawnAs`) that
// is not one of them: the installed ones of "Segoe UI", "Tahoma",
// "Microsoft Sans Serif", "Arial", "Nimbus Sans" and "DejaVu Sans". Empty when the dialog font
// draws as itself or as one of those, or when none is installed.
QStringList dialogFontSubstitutes(const QString& wanted, const QString& drawnAs,
                                  const QStringList& installed);

// On Windows the dialog font the system names ("MS Shell Dlg" under Wine,
// which maps it to a Tahoma outside the font list Qt reads) may be missing;
// Qt then draws with the first family it knows, often a serif one. This makes
// that name, and the other names of the Windows dialog font, stand for an
// installed sans-serif family instead. Call it once the application exists.
void substituteMissingDialogFont();

} // namespace hiltmark::ui
