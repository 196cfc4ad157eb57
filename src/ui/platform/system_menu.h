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

} // namespace hiltmark::ui
