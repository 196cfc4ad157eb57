#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace hiltmark::ui {

// Every control and menu command the program numbers carries its number as
// the dynamic property "controlId" (set in the .ui forms). One lookup finds it.
inline constexpr const char* controlIdProperty = "controlId";

// The descendant of root (a widget or action) that carries the id, or nullptr.
QObject* findControlObject(const QObject* root, int id);

template <typename T> T* findControl(const QObject* root, int id) {
    return qobject_cast<T*>(findControlObject(root, id));
}

// Sets the id on a control made in code.
void setControlId(QObject* object, int id);
int controlId(const QObject* object);

} // namespace hiltmark::ui
