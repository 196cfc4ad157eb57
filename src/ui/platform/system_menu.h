#pragma once

#include <QAction>
#include <QString>
#include <QWidget>

namespace hiltmark::ui {

// Appends a separator and a command to the window's own menu. On Windows that
// is the system menu of its title bar; elsewhere Qt offers no such menu, and
// the command goes into the window's context menu (a right click on a free
// part of the window). Either way the command is an action of the window that
// carries the id as its controlId and is triggered when the user picks it.
QAction* addSystemMenuCommand(QWidget* window, int id, const QString& text);

// For the window's nativeEvent: triggers the command a native message of the
// window names, and says whether it did. A command chosen with Alt+Space
// reaches only the window's own native events, not the application's filters.
bool runSystemMenuCommand(QWidget* window, const QByteArray& eventType, void* message);

} // namespace hiltmark::ui
