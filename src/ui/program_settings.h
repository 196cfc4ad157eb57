#pragma once

#include <QSettings>

namespace hiltmark::ui {

// The program's own settings: what it remembers between runs beside the
// profile (the inventory file last read, the weapons last chosen), which the
// 90-line profile file has no room for.
inline QSettings programSettings() {
    return QSettings(QStringLiteral("Hiltmark"), QStringLiteral("Hiltmark"));
}

} // namespace hiltmark::ui
