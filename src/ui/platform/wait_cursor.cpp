/*
 * Pushes a wait cursor when constructed and pops it when destroyed, so nested objects work.
 */
#include "ui/platform/wait_cursor.h"

#include <QApplication>
#include <QCursor>

namespace hiltmark::ui {

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace hiltmark::ui
