/*
 * Maintains the items of one haste file through a sorted list. m_items owns the items, and each
 * list entry carries the bare address of one; since the items are allocated separately, these
 * addresses survive the growth of the vector. New, Edit and Delete update the list and set
 * m_modified, and accept() then writes the items by walking the entries. The editor returns a new
 * item through addItem while runEditor is still running.
 */
#include "ui/haste_file_dialog.h"

#include "data/names.h"
#include "engine/text.h"
#include "ui/data_text.h"
#include "ui/haste_editor_dialog.h"
#include "ui/platform/prompter.h"
#include "ui_haste_file_dialog.h"

#include <QListWidget>
#include <QVariant>

namespace hiltmark::ui {

namespace {

// Reads back the address that insertEntry stored, so it is valid only for entries made there. The
// caller gets no ownership.
HasteItem* itemOf(const QListWidgetItem* entry) {
    return reinterpret_cast<HasteItem*>(entry->data(Qt::UserRole).value<quintptr>());
}

} // namespace

HasteFileDialog::HasteFileDialog(const CalcSettings& settings, QWidget* parent)
    : HasteFileDialog(settings, hasteFileName(), parent) {}

HasteFileDialog::HasteFileDialog(const CalcSettings& settings, std::string path, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::HasteFileDialog>()), m_settings(settings),
      m_path(std::move(path)) {
    m_ui->setupUi(this);
    connect(m_ui->itemList, &QListWidget::itemSelectionChanged, this,
            &HasteFileDialog::onSelectionChanged);
    connect(m_ui->itemList, &QListWidget::itemDoubleClicked, this, &HasteFileDialog::onEdit);
    connect(m_ui->newButton, &QPushButton::clicked, this, &HasteFileDialog::onNew);
    connect(m_ui->editButton, &QPushButton::clicked, this, &HasteFileDialog::onEdit);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &HasteFileDialog::onDelete);
    connect(m_ui->okButton, &QPushButton::clicked, this, &HasteFileDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &HasteFileDialog::reject);

    // Items with equal names keep their file order, as insertEntry puts a later one after those
    // already listed.
    for (HasteItem& item : loadHasteItems(m_path)) {
        m_items.push_back(std::make_unique<HasteItem>(std::move(item)));
        insertEntry(m_items.back().get());
    }
    showCount(static_cast<int>(m_items.size()));
    clearSelection();
    // Disabled by hand, because onSelectionChanged only ever enables these buttons.
    m_ui->editButton->setEnabled(false);
    m_ui->deleteButton->setEnabled(false);
}

HasteFileDialog::~HasteFileDialog() = default;

void HasteFileDialog::addItem(std::unique_ptr<HasteItem> item) {
    m_items.push_back(std::move(item));
}

bool HasteFileDialog::runEditor(HasteItem* item) {
    HasteEditorDialog editor(*this, item, m_settings, this);
    return editor.exec() == QDialog::Accepted;
}

// Stops at the first entry that sorts after the name: with "axe", "Belt" and "Cap" listed, "belt"
// goes to row 2, behind "Belt".
void HasteFileDialog::insertEntry(HasteItem* item) {
    QListWidget* list = m_ui->itemList;
    int row = 0;
    while (row < list->count() &&
           compareIgnoringCase(itemOf(list->item(row))->name, item->name) <= 0) {
        ++row;
    }
    auto* entry = new QListWidgetItem(fromDataText(item->name));
    entry->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    list->insertItem(row, entry);
}

QListWidgetItem* HasteFileDialog::selectedEntry() const {
    const QList<QListWidgetItem*> selected = m_ui->itemList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

// Qt keeps the current item apart from the selection, so both are cleared.
void HasteFileDialog::clearSelection() {
    m_ui->itemList->clearSelection();
    m_ui->itemList->setCurrentItem(nullptr);
}

void HasteFileDialog::showCount(int count) {
    m_ui->countLabel->setText(QString::fromStdString(formatText("%d", count)));
}

void HasteFileDialog::onSelectionChanged() {
    // Only a selection enables; losing it leaves the buttons as they are, and
    // both do nothing while no entry is selected.
    if (selectedEntry() != nullptr) {
        m_ui->editButton->setEnabled(true);
        m_ui->deleteButton->setEnabled(true);
    }
}

void HasteFileDialog::onNew() {
    // An editor that closes with OK but adds nothing is caught by the unchanged size; otherwise
    // back() would give an older item a second entry, or fail on an empty vector.
    const std::size_t before = m_items.size();
    if (!runEditor(nullptr) || m_items.size() == before) {
        return;
    }
    m_modified = true;
    insertEntry(m_items.back().get());
    // Counts entries, not m_items, which still holds the items whose entries were deleted.
    showCount(m_ui->itemList->count());
}

void HasteFileDialog::onEdit() {
    QListWidgetItem* entry = selectedEntry();
    if (entry == nullptr) {
        return;
    }
    HasteItem* item = itemOf(entry);
    // A copy, since the editor changes the item in place and a reference would show the new name.
    const std::string oldName = item->name;
    if (!runEditor(item)) {
        return;
    }
    m_modified = true;
    // The comparison is exact, so a change of letter case alone also renews the entry and its
    // text.
    if (item->name != oldName) {
        // The entry moves to the new name's place; no entry stays selected.
        delete m_ui->itemList->takeItem(m_ui->itemList->row(entry));
        insertEntry(item);
        clearSelection();
    }
}

void HasteFileDialog::onDelete() {
    QListWidgetItem* entry = selectedEntry();
    if (entry == nullptr) {
        return;
    }
    if (!askYesNo(this, QStringLiteral("Are you sure?"))) {
        return;
    }
    m_modified = true;
    // takeItem passes ownership of the entry to the caller, which therefore deletes it.
    delete m_ui->itemList->takeItem(m_ui->itemList->row(entry));
    clearSelection();
    // Comes after the entry is taken, because that can select a neighbour for a moment and so
    // enable the button again.
    m_ui->deleteButton->setEnabled(false);
    showCount(m_ui->itemList->count());
}

void HasteFileDialog::accept() {
    if (m_modified) {
        std::vector<const HasteItem*> ordered;
        for (int row = 0; row < m_ui->itemList->count(); ++row) {
            ordered.push_back(itemOf(m_ui->itemList->item(row)));
        }
        // When this fails m_modified stays set, so the next OK tries the write again.
        const WriteResult result = saveHasteItems(m_path, ordered);
        if (!result) {
            // Stay open so that the edits are not lost; the user may retry or
            // cancel.
            showMessage(this, fromPathText(result.error), MessageIcon::Warning);
            return;
        }
    }
    QDialog::accept();
}

} // namespace hiltmark::ui
