/*
 * Finds controls by the number stored in a dynamic property, and sets or reads that number.
 */
#include "ui/control_id.h"

namespace hiltmark::ui {

QObject* findControlObject(const QObject* root, int id) {
    if (root == nullptr) {
        return nullptr;
    }
    const QList<QObject*> all = root->findChildren<QObject*>();
    for (QObject* object : all) {
        const QVariant value = object->property(controlIdProperty);
        // An unset property would convert to 0, so without isValid a search for 0 would match
        // unnumbered objects.
        if (value.isValid() && value.toInt() == id) {
            return object;
        }
    }
    return nullptr;
}

void setControlId(QObject* object, int id) {
    object->setProperty(controlIdProperty, id);
}

int controlId(const QObject* object) {
    const QVariant value = object->property(controlIdProperty);
    return value.isValid() ? value.toInt() : -1;
}

} // namespace hiltmark::ui
