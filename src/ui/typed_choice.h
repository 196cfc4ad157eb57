#pragma once

#include <QString>

#include <functional>

class QComboBox;

namespace hiltmark::ui {

// What a typed name comes to in a selector: the entry it names, or why it
// names none.
struct TypedMatch {
    int index = -1;   // the entry chosen; -1 for none
    int matching = 0; // how many entries hold the text (letter case ignored)
};

// The entry a typed name chooses: the one whose text equals it, letter case
// ignored, or else the only one whose text holds it. An empty name chooses
// nothing and matches nothing.
TypedMatch matchTypedName(const QComboBox* selector, const QString& name);

// Lets a typed name choose in one of the main window's editable selectors.
// A completer offers the entries holding the typed text (letter case
// ignored); picking one of them, Enter, or leaving the field (Tab, a click
// elsewhere) chooses the entry the text names and then runs chosen. Enter in
// the field goes no further, so the window's own Enter does not close it. A
// name that chooses no entry leaves the selector without a choice (chosen
// runs, so the figures go blank) and is marked in the field, with a tooltip
// saying whether no entry or several hold it; what is named is "weapon" or
// "haste item". The field's text stays as typed.
void chooseByTypedName(QComboBox* selector, const QString& what, std::function<void()> chosen);

// The tooltip a field carries while its name chooses no entry; empty when it
// chooses one.
QString unmatchedNameNote(const QComboBox* selector);

} // namespace hiltmark::ui
