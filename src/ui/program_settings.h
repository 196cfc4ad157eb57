#pragma once

#include <QSettings>

namespace hiltmark::ui {

// The program's own settings: what it remembers between runs beside the
// profile (the inventory file last read, the weapons last chosen), which the
// 90-line profile file has no room for. They are kept in the default format:
// the system's own (the registry on Windows, an ini file elsewhere) unless a
// caller such as the tests, whose runs must not share one registry key, sets
// another.
inline QSettings programSettings() {
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Hiltmark"),
                     QStringLiteral("Hiltmark"));
}

} // namespace hiltmark::ui
