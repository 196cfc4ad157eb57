/*
 * Fills and tunes the combo boxes from which a haste item or a weapon is picked. A haste list is a
 * two-column tree over the combo box's standard model; the raw value stays with the name, so the
 * second column can be rewritten later without a refill. A weapon list is a small model over
 * borrowed weapon addresses. Both fills block the selector's signals and leave no entry chosen.
 * Editable fields also get an event filter that selects their text on a click.
 */
#include "ui/selectors.h"

#include "ui/data_text.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>

namespace hiltmark::ui {

namespace {

constexpr int nameColumn = 0;
constexpr int hasteColumn = 1;

// An entry's haste as the editors show hastes; nothing for "-- None --".
QString hasteText(int value, const CalcSettings& settings) {
    if (value == 0) {
        return QString();
    }
    // An entry's value counts thousandths, so 360 goes to showHasteField as 0.36.
    return fromDataText(showHasteField(value * 0.001, settings)) + QLatin1Char('%');
}

// The first call creates the tree and installs it as the popup's view; later calls find it there,
// so it is set up once.
QTreeView* hasteView(QComboBox* selector) {
    if (auto* view = qobject_cast<QTreeView*>(selector->view())) {
        return view;
    }
    auto* view = new QTreeView(selector);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    selector->setView(view);
    return view;
}

// The list is as wide as its two columns, however narrow the field is.
void fitColumns(QComboBox* selector) {
    QTreeView* view = hasteView(selector);
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    // A resize mode can only be given to a section that exists, so a header without the haste
    // column is left alone.
    if (header->count() > hasteColumn) {
        header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
        header->setSectionResizeMode(hasteColumn, QHeaderView::ResizeToContents);
    }
    const QAbstractItemView* items = view; // sizeHintForColumn is public there
    const int gap = view->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // With hints of 180 and 40, a gap of 12, a scroll bar of 16 and a frame of 1 on each side, the
    // list is at least 250 wide.
    view->setMinimumWidth(items->sizeHintForColumn(nameColumn) +
                          items->sizeHintForColumn(hasteColumn) + gap +
                          view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth());
}

// A click into the field selects its whole text, so what is typed next
// replaces the name rather than joining it. The click itself places the
// cursor, so the text is selected when the button is let go, unless the drag
// chose some of it.
class SelectOnClick : public QObject {
public:
    using QObject::QObject;

protected:
    // Watches the field and its selector: the focus may come to either.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Focus gained by Tab or from code clears the flag. A click into a field that already
            // has the focus brings no FocusIn, so it just places the cursor.
            m_clickedIn = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::MouseButtonRelease:
            if (auto* edit = qobject_cast<QLineEdit*>(watched);
                edit != nullptr && m_clickedIn && !edit->hasSelectedText()) {
                edit->selectAll();
            }
            // Cleared on a release over the selector too, so one focus by mouse selects the text
            // at most once.
            m_clickedIn = false;
            break;
        default:
            break;
        }
        // The event is only observed; the widget still has to handle it.
        return false;
    }

private:
    bool m_clickedIn = false;
};

class WeaponEntries : public QAbstractListModel {
public:
    WeaponEntries(int weaponRole, QObject* parent)
        : QAbstractListModel(parent), m_weaponRole(weaponRole) {}

    void reset(const std::vector<std::string_view>& labels, std::vector<const Weapon*> weapons) {
        // The reset makes attached views drop their indexes, which would otherwise refer to rows
        // of the old lists.
        beginResetModel();
        m_labels.clear();
        for (const std::string_view label : labels) {
            m_labels.push_back(fromDataText(label));
        }
        m_weapons = std::move(weapons);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // In a flat list only the invisible root has rows; an entry reports no children.
        return parent.isValid() ? 0 : static_cast<int>(m_labels.size() + m_weapons.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const auto row = static_cast<std::size_t>(index.row());
        // Labels take the first rows: with 2 labels, row 1 is the second label and row 5 is weapon
        // 3.
        const Weapon* weapon = row < m_labels.size() ? nullptr : m_weapons[row - m_labels.size()];
        // An editable combo box reads its entries' text through the edit role, so both roles must
        // give the name.
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            return weapon != nullptr ? fromDataText(weapon->name) : m_labels[row];
        }
        if (role == m_weaponRole) {
            return QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(weapon));
        }
        return {};
    }

private:
    int m_weaponRole;
    std::vector<QString> m_labels;
    std::vector<const Weapon*> m_weapons;
};

} // namespace

void fillWeaponSelector(QComboBox* selector, const std::vector<std::string_view>& labels,
                        std::vector<const Weapon*> weapons, int weaponRole) {
    const QSignalBlocker blocker(selector);
    // The class has no Q_OBJECT macro, so qobject_cast could not tell it from its base.
    auto* entries = dynamic_cast<WeaponEntries*>(selector->model());
    if (entries == nullptr) {
        // Made on the first fill and reused afterwards, so weaponRole takes effect on that first
        // call.
        entries = new WeaponEntries(weaponRole, selector);
        selector->setModel(entries);
    }
    entries->reset(labels, std::move(weapons));
    selector->setCurrentIndex(-1);
}

// The selector must already be editable, as its line edit is used without a check. The changes
// belong to this line edit; one installed later would behave in the default way again.
void keepTypingFromChoosing(QComboBox* selector) {
    selector->setCompleter(nullptr);
    // The combo box chooses the entry that a finished edit names; cut those
    // two connections and keep every other.
    QLineEdit* edit = selector->lineEdit();
    QObject::disconnect(edit, SIGNAL(editingFinished()), selector, nullptr);
    QObject::disconnect(edit, SIGNAL(returnPressed()), selector, nullptr);
    auto* selectOnClick = new SelectOnClick(edit);
    edit->installEventFilter(selectOnClick);
    selector->installEventFilter(selectOnClick);
}

// Relies on the QStandardItemModel that a combo box starts with. A selector filled by
// fillWeaponSelector has another model and must not be passed here.
void fillHasteSelector(QComboBox* selector, const std::vector<HasteEntry>& entries,
                       const CalcSettings& settings) {
    const QSignalBlocker blocker(selector);
    hasteView(selector);
    selector->clear();
    auto* model = qobject_cast<QStandardItemModel*>(selector->model());
    // Set even when there are no entries, so the header has the haste section that fitColumns
    // sizes.
    model->setColumnCount(2);
    for (const HasteEntry& entry : entries) {
        auto* name = new QStandardItem(fromDataText(entry.text));
        // UserRole is the default role of itemData, through which showHasteValues gets the value
        // back.
        name->setData(QVariant(entry.value), Qt::UserRole);
        auto* haste = new QStandardItem(hasteText(entry.value, settings));
        haste->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow({name, haste});
    }
    selector->setCurrentIndex(-1);
    fitColumns(selector);
}

void showHasteValues(QComboBox* selector, const CalcSettings& settings) {
    auto* model = qobject_cast<QStandardItemModel*>(selector->model());
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* haste = model->item(row, hasteColumn);
        if (haste != nullptr) {
            haste->setText(hasteText(selector->itemData(row).toInt(), settings));
        }
    }
    // The new texts may be wider or narrower than the old ones, so the list is measured again.
    fitColumns(selector);
}

} // namespace hiltmark::ui
