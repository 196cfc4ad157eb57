/*
 * Lets the user add, edit and delete weapons in a private, sorted set of entries and writes them
 * to the weapon file on OK. Row i of the list widget shows entry i of m_entries, so later
 * insertions and removals go through insertEntry and removeEntry, which change both. New and Edit
 * open the editor through runEditor; the editor hands its weapon to addWeapon, which keeps it for
 * the life of the dialog while the entries hold plain pointers. accept gathers those pointers for
 * the writer.
 */
#include "ui/weapon_file_dialog.h"

#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "engine/text.h"
#include "ui/data_text.h"
#include "ui/platform/prompter.h"

#include "ui_weapon_file_dialog.h"

#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

namespace hiltmark::ui {

namespace {

// The two question marks are kept apart so that no compiler reads a trigraph.
const QString duplicateMessage =
    QStringLiteral("A duplicate weapon name was found.  The new weapon will have '?"
                   "?' appended to the name.  Please reconcile the conflict.");

const QString writeFailureNote =
    QStringLiteral("\n\nThe weapon file was not changed.  Your changes are still in this "
                   "window; press OK to try again or Cancel to discard them.");

} // namespace

WeaponFileDialog::WeaponFileDialog(const CalcSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::WeaponFileDialog>()), m_settings(settings),
      m_filePath(weaponFileName()) {
    m_ui->setupUi(this);
    m_ui->weaponList->setSelectionMode(QAbstractItemView::SingleSelection);
    // With sorting on, the widget would place rows by its own order and the row numbers would no
    // longer index m_entries.
    m_ui->weaponList->setSortingEnabled(false);

    connect(m_ui->weaponList, &QListWidget::itemSelectionChanged, this,
            &WeaponFileDialog::updateButtons);
    connect(m_ui->weaponList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // onEdit works from the selection; in single-selection mode making the item current also
        // selects it.
        m_ui->weaponList->setCurrentItem(item);
        onEdit();
    });
    connect(m_ui->newButton, &QPushButton::clicked, this, &WeaponFileDialog::onNew);
    connect(m_ui->editButton, &QPushButton::clicked, this, &WeaponFileDialog::onEdit);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &WeaponFileDialog::onDelete);
    connect(m_ui->okButton, &QPushButton::clicked, this, &WeaponFileDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &WeaponFileDialog::reject);

    // Sorted once and shown in one insertion: adding the entries one by one
    // in their sorted places takes quadratic time on a file that is not in
    // name order.
    const WeaponList& list = weaponList();
    m_entries.reserve(list.count());
    for (std::size_t i = 0; i < list.count(); ++i) {
        // The pointer leads into the weapon list itself, so that list must not change while the
        // dialog is open.
        m_entries.push_back(Entry{list.at(i).name, &list.at(i)});
    }
    // Stable, so equal names keep their file order, the same rule that insertEntry follows.
    std::stable_sort(m_entries.begin(), m_entries.end(), sortsBefore);
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const Entry& e : m_entries) {
        names.append(fromDataText(e.name));
    }
    m_ui->weaponList->addItems(names);
    clearSelection();
    showCount();
    updateButtons();
}

// Defined here because destroying m_ui needs the complete generated class, which the header only
// forward-declares.
WeaponFileDialog::~WeaponFileDialog() = default;

void WeaponFileDialog::addWeapon(std::unique_ptr<Weapon> weapon) {
    // Read before the move empties the pointer. The weapon itself stays where it is, even when the
    // vector grows, so entries may point to it.
    m_lastAdded = weapon.get();
    m_workingWeapons.push_back(std::move(weapon));
}

bool WeaponFileDialog::sortsBefore(const Entry& a, const Entry& b) {
    return compareIgnoringCase(a.name, b.name) < 0;
}

// Sorted by name ignoring case; an entry goes after those whose names equal
// its own, so equal names keep the order in which they came.
void WeaponFileDialog::insertEntry(const Weapon* weapon) {
    const Entry entry{weapon->name, weapon};
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry, sortsBefore);
    // Worked out before the insertion, which invalidates the iterator. With Axe, Dirk and Sword
    // listed, a new "dirk" gets row 2.
    const int row = static_cast<int>(at - m_entries.begin());
    m_entries.insert(at, entry);
    m_ui->weaponList->insertItem(row, fromDataText(weapon->name));
}

void WeaponFileDialog::removeEntry(int row) {
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete m_ui->weaponList->takeItem(row);
    m_entries.erase(m_entries.begin() + row);
}

int WeaponFileDialog::selectedRow() const {
    const QList<QListWidgetItem*> selected = m_ui->weaponList->selectedItems();
    if (selected.isEmpty()) {
        return -1;
    }
    return m_ui->weaponList->row(selected.front());
}

void WeaponFileDialog::clearSelection() {
    m_ui->weaponList->clearSelection();
    // Qt keeps the current item apart from the selection, so both are cleared.
    m_ui->weaponList->setCurrentItem(nullptr);
    updateButtons();
}

void WeaponFileDialog::showCount() {
    m_ui->countLabel->setText(
        QString::fromStdString(formatText("%d", static_cast<int>(m_entries.size()))));
}

void WeaponFileDialog::updateButtons() {
    const bool any = selectedRow() >= 0;
    m_ui->editButton->setEnabled(any);
    m_ui->deleteButton->setEnabled(any);
}

const Weapon* WeaponFileDialog::runEditor(const Weapon* weapon) {
    // Cleared first, so that a weapon from an earlier run is not returned for this one.
    m_lastAdded = nullptr;
    WeaponEditorDialog editor(this, weapon, m_settings, false, this);
    if (editor.exec() != QDialog::Accepted) {
        return nullptr;
    }
    return m_lastAdded;
}

void WeaponFileDialog::onNew() {
    if (runEditor(nullptr) == nullptr || m_lastAdded == nullptr) {
        return;
    }
    m_modified = true;
    // The weapon handed over last is the dialog's own, so its name can be
    // mended in place.
    Weapon* weapon = m_lastAdded;
    for (const Entry& e : m_entries) {
        if (equalsIgnoringCase(e.name, weapon->name)) {
            showMessage(this, duplicateMessage, MessageIcon::None);
            weapon->name += "??";
            break;
        }
    }
    insertEntry(weapon);
    showCount();
    updateButtons();
}

void WeaponFileDialog::onEdit() {
    const int row = selectedRow();
    if (row < 0) {
        return;
    }
    const Weapon* made = runEditor(m_entries[static_cast<std::size_t>(row)].weapon);
    if (made == nullptr) {
        return;
    }
    m_modified = true;
    Entry& entry = m_entries[static_cast<std::size_t>(row)];
    // The comparison is exact, so a change of case alone also counts as a new name and refreshes
    // the row.
    if (entry.name != made->name) {
        // This invalidates the reference entry, so the code after it uses made, which lives
        // outside m_entries.
        removeEntry(row);
        insertEntry(made);
        clearSelection();
    } else {
        // The name is unchanged, so the row and its selection can stay and the entry just points
        // to the edited weapon.
        entry.weapon = made;
    }
}

void WeaponFileDialog::onDelete() {
    const int row = selectedRow();
    if (row < 0) {
        return;
    }
    if (!askYesNo(this, QStringLiteral("Are you sure?"), MessageIcon::Question)) {
        return;
    }
    m_modified = true;
    removeEntry(row);
    clearSelection();
    showCount();
}

void WeaponFileDialog::accept() {
    if (m_modified) {
        std::vector<const Weapon*> weapons;
        weapons.reserve(m_entries.size());
        for (const Entry& e : m_entries) {
            weapons.push_back(e.weapon);
        }
        const WriteResult result = writeWeaponFile(m_filePath, weapons);
        if (!result) {
            showMessage(this, fromPathText(result.error) + writeFailureNote, MessageIcon::Warning);
            // m_modified stays set, so the next OK writes again.
            return;
        }
    }
    QDialog::accept();
}

} // namespace hiltmark::ui
