/*
 * Edits the name, haste and notes of one haste item, or makes a new item from them. The
 * constructor fills the fields, and from then on each change runs updateOkButton, whose verdict
 * accept() checks again. accept() finishes its checks before it writes to the item, so a refusal
 * leaves the item as it was. A new item goes to the owner just before the dialog closes.
 */
#include "ui/haste_editor_dialog.h"

#include "ui/data_text.h"
#include "ui/haste_file_dialog.h"
#include "ui/platform/prompter.h"
#include "ui_haste_editor_dialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace hiltmark::ui {

HasteEditorDialog::HasteEditorDialog(HasteFileDialog& owner, HasteItem* item,
                                     const CalcSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::HasteEditorDialog>()), m_owner(owner),
      m_item(item), m_settings(settings) {
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &HasteEditorDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &HasteEditorDialog::reject);

    if (m_item != nullptr) {
        m_ui->nameEdit->setText(fromDataText(m_item->name));
        m_ui->hasteEdit->setText(fromDataText(showHasteField(m_item->haste, m_settings)));
        m_ui->notesEdit->setPlainText(fromDataText(m_item->notes));
    }
    m_ui->okButton->setEnabled(false);

    // Connected only after the fields are filled, so that loading an existing item does not count
    // as a change and OK stays disabled.
    connect(m_ui->nameEdit, &QLineEdit::textChanged, this, &HasteEditorDialog::updateOkButton);
    connect(m_ui->hasteEdit, &QLineEdit::textChanged, this, &HasteEditorDialog::updateOkButton);
    connect(m_ui->notesEdit, &QPlainTextEdit::textChanged, this,
            &HasteEditorDialog::updateOkButton);
}

HasteEditorDialog::~HasteEditorDialog() = default;

// Looks at the present contents only, not at the old values: typing a letter and deleting it again
// leaves OK enabled if the name and haste are valid.
void HasteEditorDialog::updateOkButton() {
    // Read as OK reads it, so a number too large for a double, which OK
    // would store as 0, does not enable OK either.
    m_ui->okButton->setEnabled(!m_ui->nameEdit->text().isEmpty() &&
                               readPercentField(toDataText(m_ui->hasteEdit->text())) != 0.0);
}

void HasteEditorDialog::accept() {
    // Only honoured while the change rule allows it, however accept() is reached.
    if (!m_ui->okButton->isEnabled()) {
        return;
    }
    const QString name = m_ui->nameEdit->text();
    const QString notes = m_ui->notesEdit->toPlainText();
    if (breaksDataLine(name)) {
        showMessage(this, QStringLiteral("The name cannot contain \"|\" or a line break."),
                    MessageIcon::Warning);
        return;
    }
    if (breaksDataLine(notes)) {
        showMessage(this, QStringLiteral("The notes cannot contain \"|\" or a line break."),
                    MessageIcon::Warning);
        return;
    }
    if (refuseUnstorableText(this, {name, notes})) {
        return;
    }

    // The button's rule only tested the number for being non-zero; here the same text is converted
    // as the settings ask, which can still fail.
    const std::optional<double> haste =
        readHasteField(toDataText(m_ui->hasteEdit->text()), m_settings);
    if (!haste) {
        showMessage(this, QStringLiteral("A delay reduction must be less than 100%."),
                    MessageIcon::Warning);
        return;
    }

    // made owns a new item until the hand-over and stays null when an existing item is edited;
    // target points to whichever of the two is filled.
    std::unique_ptr<HasteItem> made;
    HasteItem* target = m_item;
    if (target == nullptr) {
        made = std::make_unique<HasteItem>();
        target = made.get();
    }
    target->name = toDataText(name);
    target->haste = *haste;
    target->notes = toDataText(notes);
    // Handed over only once filled, because HasteFileDialog::onNew reads the name for sorting from
    // the last of its items.
    if (made) {
        m_owner.addItem(std::move(made));
    }
    QDialog::accept();
}

} // namespace hiltmark::ui
