/*
 * Turns the text typed into an editable combo box into a choice of one of its entries, or into a
 * visible mark when it names none. A picked completion, Enter and leaving the field all end in
 * finish(), often several times for one key press, so finish() returns early when nothing has
 * changed since the last call. The mark's note is kept as a property of the selector, where
 * unmatchedNameNote() can read it without knowing the helper object.
 */
#include "ui/typed_choice.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>

namespace hiltmark::ui {

namespace {

const char* const noteProperty = "unmatchedNameNote";

// Adds a plain s, which suits the names in use: "weapon" and "haste item".
QString plural(int count, const QString& what) {
    return count == 1 ? what : what + QLatin1Char('s');
}

// Chooses what the field's text names when the user is done typing, and keeps
// Enter in the field from reaching the window.
class TypedChoice : public QObject {
public:
    // The selector must be editable already, since its line edit is used at once. The helper is
    // the selector's child and is deleted with it.
    TypedChoice(QComboBox* selector, QString what, std::function<void()> chosen)
        : QObject(selector), m_selector(selector), m_what(std::move(what)),
          m_chosen(std::move(chosen)) {
        QLineEdit* edit = selector->lineEdit();
        auto* completer = new QCompleter(selector->model(), selector);
        // Column 0 holds the names; a haste selector's second column holds values, which typing
        // should not match.
        completer->setCompletionColumn(0);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // The same test as in matchTypedName(), so the popup offers the entries that count as
        // holding the text.
        completer->setFilterMode(Qt::MatchContains);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setMaxVisibleItems(12);
        edit->setCompleter(completer);
        // A picked completion is in the field by now.
        connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
                [this] { finish(); });
        connect(edit, &QLineEdit::returnPressed, this, [this] { finish(); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { finish(); });
        // A choice made any other way, more typing, or a refill that empties
        // the field takes the mark away.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text != m_markedText) {
                unmark();
            }
        });
        connect(selector, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_finishing) {
                unmark();
            }
        });
        m_mark = new QAction(selector->style()->standardIcon(QStyle::SP_MessageBoxWarning),
                             QStringLiteral("Not found"), edit);
        edit->addAction(m_mark, QLineEdit::TrailingPosition);
        m_mark->setVisible(false);
        selector->installEventFilter(this);
    }

protected:
    // Enter in the field has chosen by now (returnPressed); the field lets
    // the key go on to its selector, which is where it stops.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_selector && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // While the selector's list is open, Enter is passed on and does not go through
                // finish().
                if (!m_selector->view()->isVisible()) {
                    finish();
                    return true;
                }
            }
        }
        return false;
    }

private:
    void finish() {
        QLineEdit* edit = m_selector->lineEdit();
        const QString text = edit->text();
        const TypedMatch match = matchTypedName(m_selector, text);
        if (match.index >= 0) {
            // Compares the text exactly, letter case included: "long sword" typed for the current
            // "Long Sword" is not the same, so the field is rewritten and chosen runs.
            const bool same = match.index == m_selector->currentIndex() &&
                              m_selector->itemText(match.index) == text;
            if (same && !m_marked) {
                return;
            }
            unmark();
            m_selector->setCurrentIndex(match.index);
            // The field shows the entry's own name, as the list writes it.
            edit->setText(m_selector->itemText(match.index));
            // Setting the index from code does not emit activated, so the callback has to be run
            // here.
            m_chosen();
            return;
        }
        // Enter can bring returnPressed, editingFinished and the key filter here in turn. The
        // first call marks the text; the later ones stop here, so chosen runs once.
        if (m_marked && m_markedText == text && m_selector->currentIndex() < 0) {
            return;
        }
        if (text.isEmpty() && m_selector->currentIndex() < 0) {
            return;
        }
        // Clearing the index also empties the field, so the typed text is put back after it. The
        // flag tells the index handler that this change is not a new choice.
        m_finishing = true;
        m_selector->setCurrentIndex(-1);
        edit->setText(text);
        m_finishing = false;
        if (!text.isEmpty()) {
            mark(text, match.matching);
        } else {
            unmark();
        }
        m_chosen();
    }

    void mark(const QString& text, int matching) {
        // The count is 0 or at least 2, because a single holder is chosen. Both arg() calls fill
        // all places in one pass, so a "%1" typed by the user stays as typed.
        const QString note =
            matching == 0
                ? QStringLiteral("No %1 of this list is named \"%2\".").arg(m_what, text)
                : QStringLiteral("%1 %2 of this list have \"%3\" in their names: type more of "
                                 "the name or choose one from the list.")
                      .arg(QString::number(matching), plural(matching, m_what), text);
        m_marked = true;
        m_markedText = text;
        m_selector->setProperty(noteProperty, note);
        QLineEdit* edit = m_selector->lineEdit();
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::red);
        edit->setPalette(palette);
        edit->setToolTip(note);
        m_mark->setToolTip(note);
        m_mark->setVisible(true);
    }

    void unmark() {
        if (!m_marked) {
            return;
        }
        m_marked = false;
        m_markedText.clear();
        // An invalid value removes the property, and unmatchedNameNote() then gives an empty
        // string.
        m_selector->setProperty(noteProperty, QVariant());
        QLineEdit* edit = m_selector->lineEdit();
        edit->setPalette(QPalette());
        edit->setToolTip(QString());
        m_mark->setVisible(false);
    }

    QComboBox* m_selector;
    QString m_what;
    std::function<void()> m_chosen;
    QAction* m_mark = nullptr;
    bool m_marked = false;
    bool m_finishing = false;
    // The text the mark stands for; empty while there is no mark.
    QString m_markedText;
};

} // namespace

// Among "Dagger", "Long Sword" and "Short Sword", "dag" gives index 0, while "sword" gives index
// -1 with 2 matching.
TypedMatch matchTypedName(const QComboBox* selector, const QString& name) {
    TypedMatch match;
    const QString wanted = name.trimmed();
    // Every entry contains the empty string, so without this return a blank field would match them
    // all.
    if (wanted.isEmpty()) {
        return match;
    }
    int holding = -1;
    for (int i = 0; i < selector->count(); ++i) {
        const QString entry = selector->itemText(i);
        // An equal name wins over any count so far: with "Sword of Ice" before "Sword", typing
        // "sword" counts 1, then returns index 1.
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
            match.index = i;
            match.matching = 1;
            return match;
        }
        if (entry.contains(wanted, Qt::CaseInsensitive)) {
            ++match.matching;
            holding = i;
        }
    }
    if (match.matching == 1) {
        match.index = holding;
    }
    return match;
}

// The callback is kept as long as the selector lives, so what it refers to must last that long.
void chooseByTypedName(QComboBox* selector, const QString& what, std::function<void()> chosen) {
    new TypedChoice(selector, what, std::move(chosen));
}

QString unmatchedNameNote(const QComboBox* selector) {
    return selector->property(noteProperty).toString();
}

} // namespace hiltmark::ui
