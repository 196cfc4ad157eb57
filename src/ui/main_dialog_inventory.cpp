// The main window's "Set hands to the worn weapons": what the inventory sets
// in the two hands and the haste selector.
#include "data/haste_file.h"
#include "data/names.h"
#include "import/inventory_choices.h"
#include "ui/data_text.h"
#include "ui/main_dialog.h"
#include "ui/platform/prompter.h"
#include "ui_main_dialog.h"

#include <QStringList>

namespace hiltmark::ui {

// The inventory match is turned into one weapon per hand at most, then applied in a fixed order:
// primary, off hand, haste, and last the notes. A hand for which nothing was found keeps its
// current choice.
void MainDialog::setHandsFromInventory() {
    const InventoryMatch match = m_inventory.match();
    // Rows are found by the weapon's address, not its name, so a weapon matches only if it is the
    // very object the selector was filled with; an equal copy gives -1.
    auto indexOf = [](const QComboBox* box, const Weapon& weapon) {
        return box->findData(QVariant::fromValue(reinterpret_cast<quintptr>(&weapon)),
                             Qt::UserRole);
    };
    HandsRequest request;
    request.classBit = m_profile.classBit;
    request.keptPrimaryType = m_primaryType;
    const InventoryHands hands =
        handsFromInventory(match, request, [&](const Weapon& weapon, bool primaryHand) {
            // An empty string accepts the weapon for that hand; any other text is the reason it is
            // turned down.
            const QComboBox* box = primaryHand ? m_ui->primaryCombo : m_ui->offCombo;
            return indexOf(box, weapon) >= 0
                       ? std::string()
                       : std::string("it is not offered for its hand here (class, the list's "
                                     "restrictions or the hand it takes)");
        });
    if (hands.primary != nullptr) {
        m_ui->primaryCombo->setCurrentIndex(indexOf(m_ui->primaryCombo, *hands.primary));
        onPrimaryChanged();
    }
    // Tested only after onPrimaryChanged has run, so it sees the off hand as the new primary
    // weapon leaves it.
    if (hands.offHand != nullptr && m_ui->offCombo->isEnabled()) {
        m_ui->offCombo->setCurrentIndex(indexOf(m_ui->offCombo, *hands.offHand));
        onOffHandChanged();
    }

    const std::vector<HasteItem> items = loadHasteItems(hasteFileName());
    if (const std::optional<std::size_t> best =
            bestHasteItemAtHand(matchHasteItems(m_inventory.inventory, items), items)) {
        // The selector holds "-- None --" and then the file's items in order.
        const QString name = fromDataText(items[*best].name);
        QComboBox* haste = m_ui->hasteCombo;
        // The file's first item, index 0, is on row 1. The name check catches a selector whose
        // rows differ from the file just read; trying the row first also picks the right one of
        // two items with the same name, where findText would stop at the first.
        const int row = static_cast<int>(*best) + 1;
        const int index = row < haste->count() && haste->itemText(row) == name
                              ? row
                              : haste->findText(name, Qt::MatchFixedString);
        // A name the selector lacks gives -1, and the haste choice stays as it was.
        if (index >= 0) {
            haste->setCurrentIndex(index);
            onHasteChanged();
        }
    }

    if (!hands.notes.empty()) {
        QStringList notes;
        for (const std::string& note : hands.notes) {
            notes.append(fromDataText(note));
        }
        showMessage(this, notes.join(QLatin1Char('\n')), MessageIcon::Information);
    }
}

} // namespace hiltmark::ui
