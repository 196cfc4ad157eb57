#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace hiltmark::ui {

// The most of a notes file that is shown; anything after it is left out.
inline constexpr qint64 maxShownFileBytes = 32000;

// The file's first maxShownFileBytes bytes as 8-bit text, unchanged (line
// breaks included); nothing when the file cannot be opened.
bool readShownText(const QString& path, QString& text);

// Fills the field with the file (see readShownText). A file that cannot be
// opened is reported with the stop icon, naming it, and leaves the field empty.
void showTextFile(QWidget* parent, QPlainTextEdit* field, const QString& path);

} // namespace hiltmark::ui
