#include "ui/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace hiltmark::ui {

namespace {

// A label's or a box's text as it is read out: without the mnemonic marker
// ("&&" stands for an ampersand itself).
QString spokenText(QString text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out.trimmed();
}

bool reachable(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) != 0 && w->focusProxy() == nullptr;
}

// The widget a layout item holds, or nothing for a spacer or a layout.
QWidget* widgetOf(QLayoutItem* item) {
    return item != nullptr ? item->widget() : nullptr;
}

// The control beside a label in the layout that holds it: the next cell of
// its grid row, the field of its form row, or the next item of its box.
QWidget* partnerIn(QLayout* layout, const QWidget* label) {
    const int at = layout->indexOf(label);
    if (at < 0) {
        for (int i = 0; i < layout->count(); ++i) {
            if (QLayout* inner = layout->itemAt(i)->layout()) {
                if (QWidget* found = partnerIn(inner, label)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        return widgetOf(grid->itemAtPosition(row, column + columnSpan));
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getItemPosition(at, &row, &role);
        return role == QFormLayout::LabelRole ? widgetOf(form->itemAt(row, QFormLayout::FieldRole))
                                              : nullptr;
    }
    for (int i = at + 1; i < layout->count(); ++i) {
        if (QWidget* next = widgetOf(layout->itemAt(i))) {
            return next;
        }
    }
    return nullptr;
}

// The control a label names: its buddy, or the control beside it.
QWidget* namedBy(const QLabel* label) {
    if (label->buddy() != nullptr) {
        return label->buddy();
    }
    for (QWidget* p = label->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (p->layout() != nullptr) {
            if (QWidget* partner = partnerIn(p->layout(), label)) {
                return qobject_cast<QLabel*>(partner) == nullptr ? partner : nullptr;
            }
        }
        if (p->isWindow()) {
            break;
        }
    }
    return nullptr;
}

void nameControl(QWidget* control, const QString& name) {
    if (control->accessibleName().isEmpty()) {
        control->setAccessibleName(name);
    }
    // An editable selector's text field is reached as the selector itself.
    if (auto* box = qobject_cast<QComboBox*>(control); box != nullptr && box->lineEdit()) {
        nameControl(box->lineEdit(), name);
    }
}

// The titles of the boxes a control lies in, innermost first.
QString boxesOf(const QWidget* control) {
    QStringList titles;
    for (const QWidget* p = control->parentWidget(); p != nullptr && !p->isWindow();
         p = p->parentWidget()) {
        if (const auto* box = qobject_cast<const QGroupBox*>(p); box && !box->title().isEmpty()) {
            titles << spokenText(box->title());
        }
    }
    return titles.join(QStringLiteral(", "));
}

// The widgets of a layout in the order it lays them out, which is the order
// they read in: a box's items one after the other (a row of columns column by
// column), a grid's row by row, each row from left to right; a box of
// controls is read whole where it stands.
void collectInLayout(QLayout* layout, std::vector<QWidget*>& out);

void collectWidget(QWidget* w, std::vector<QWidget*>& out) {
    if (w->isHidden() || std::find(out.begin(), out.end(), w) != out.end()) {
        return;
    }
    if (reachable(w)) {
        out.push_back(w);
        return;
    }
    // What a scroll area holds reads where the area stands.
    if (auto* area = qobject_cast<QScrollArea*>(w); area != nullptr && area->widget() != nullptr) {
        collectWidget(area->widget(), out);
        return;
    }
    if (w->layout() != nullptr) {
        collectInLayout(w->layout(), out);
    }
}

void collectItem(QLayoutItem* item, std::vector<QWidget*>& out) {
    if (item == nullptr) {
        return;
    }
    if (QWidget* w = item->widget()) {
        collectWidget(w, out);
    } else if (QLayout* inner = item->layout()) {
        collectInLayout(inner, out);
    }
}

void collectInLayout(QLayout* layout, std::vector<QWidget*>& out) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                collectItem(grid->itemAtPosition(row, column), out);
            }
        }
        return;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            collectItem(form->itemAt(row, QFormLayout::LabelRole), out);
            collectItem(form->itemAt(row, QFormLayout::FieldRole), out);
            collectItem(form->itemAt(row, QFormLayout::SpanningRole), out);
        }
        return;
    }
    for (int i = 0; i < layout->count(); ++i) {
        collectItem(layout->itemAt(i), out);
    }
}

class AccessibleWindows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = qobject_cast<QWidget*>(watched);
            if (window != nullptr && window->isWindow() &&
                QByteArray(window->metaObject()->className()).startsWith("hiltmark::") &&
                !window->property(doneProperty).toBool()) {
                window->setProperty(doneProperty, true);
                makeAccessible(window);
            }
        }
        return false;
    }

private:
    static constexpr const char* doneProperty = "madeAccessible";
};

} // namespace

void makeAccessible(QWidget* window) {
    if (window->layout() != nullptr) {
        window->layout()->activate();
    }
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const QString text = spokenText(label->text());
        if (text.isEmpty() || label->textFormat() == Qt::RichText) {
            continue;
        }
        // Read-outs the keyboard passes by are named too, for a reader's
        // review of the window.
        if (QWidget* control = namedBy(label); control != nullptr) {
            nameControl(control, text);
        }
    }
    // A field beside a check box or radio button is the value that box
    // switches on ("Delay no more than" [  ]).
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = spokenText(button->text());
        if (text.isEmpty() || button->parentWidget() == nullptr ||
            button->parentWidget()->layout() == nullptr) {
            continue;
        }
        QWidget* partner = partnerIn(button->parentWidget()->layout(), button);
        if (qobject_cast<QLineEdit*>(partner) != nullptr) {
            nameControl(partner, text);
        }
    }
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(control) != nullptr || qobject_cast<QGroupBox*>(control)) {
            continue;
        }
        // A lone text view or field without a label is named by its box, or
        // by the window.
        if (reachable(control) && control->accessibleName().isEmpty() &&
            qobject_cast<QAbstractButton*>(control) == nullptr &&
            qobject_cast<QComboBox*>(control->parentWidget()) == nullptr) {
            const QString boxes = boxesOf(control);
            control->setAccessibleName(boxes.isEmpty() ? window->windowTitle() : boxes);
        }
        if (control->accessibleDescription().isEmpty()) {
            const QString boxes = boxesOf(control);
            if (!boxes.isEmpty()) {
                control->setAccessibleDescription(boxes);
            }
        }
    }

    // Tab leaves a list or a table for the next control; the arrow keys move
    // within it.
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        view->setTabKeyNavigation(false);
    }

    std::vector<QWidget*> order;
    if (window->layout() != nullptr) {
        collectInLayout(window->layout(), order);
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void makeWindowsAccessible() {
    static QPointer<AccessibleWindows> installed;
    if (installed == nullptr && qApp != nullptr) {
        installed = new AccessibleWindows(qApp);
        qApp->installEventFilter(installed);
    }
}

} // namespace hiltmark::ui
