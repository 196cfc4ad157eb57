/*
 * Fills the editor's controls from a weapon and, on OK, reads them back into a newly made one, so
 * the weapon passed in is never changed. Tables pair control ids with pointers to Weapon members,
 * and showWeapon and readWeapon walk the same tables, so a row added there is both shown and
 * stored. The constructor connects signals, shows the weapon, settles the OK button and only then
 * locks the controls, because locking copies the state already on show. On OK, accept asks
 * readWeapon for a weapon; a null result keeps the dialog open, and a complete one moves to the
 * owner.
 */
#include "ui/weapon_editor_dialog.h"

#include "data/names.h"
#include "data/weapon_origin.h"
#include "engine/text.h"
#include "ui/control_id.h"
#include "ui/data_text.h"
#include "ui/platform/prompter.h"
#include "ui/screen_fit.h"

#include "ui_weapon_editor_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextCursor>

#include <algorithm>

#include <cstdint>

namespace hiltmark::ui {

namespace {

// The class check boxes, bit 0 (Warrior) to bit 13 (Necromancer).
constexpr int classIds[classCount] = {1053, 1054, 1055, 1056, 1057, 1058, 1059,
                                      1145, 1146, 1147, 1148, 1149, 1150, 1151};

// The pointer to member lets one loop serve all rows: weapon.*(f.field) picks the member at run
// time, for reading in showWeapon and for writing in readWeapon.
struct Int32Field {
    int id;
    std::int32_t Weapon::*field;
};
// The constructor also walks this table to give each edit a digits-only validator, so a member
// that may be negative does not fit here: its minus sign could not be typed.
constexpr Int32Field int32Fields[] = {
    {1113, &Weapon::damage},        {1114, &Weapon::delay},          {1116, &Weapon::procDamage},
    {1137, &Weapon::procDotDamage}, {1140, &Weapon::procDotSeconds},
};

// A separate type from Int32Field because a pointer to a 16-bit member does not convert to one to
// a 32-bit member; these values are read back through leadingInt16.
struct Int16Field {
    int id;
    std::int16_t Weapon::*field;
};
// The fifteen modifications in the record's order; the ids of AC and HP run
// the other way.
constexpr Int16Field modFields[] = {
    {1118, &Weapon::modStr},  {1119, &Weapon::modDex},    {1120, &Weapon::modAgi},
    {1121, &Weapon::modSta},  {1122, &Weapon::modInt},    {1124, &Weapon::modWis},
    {1125, &Weapon::modCha},  {1126, &Weapon::modMagic},  {1127, &Weapon::modFire},
    {1128, &Weapon::modCold}, {1129, &Weapon::modPoison}, {1130, &Weapon::modDisease},
    {1131, &Weapon::modMana}, {1133, &Weapon::modAc},     {1132, &Weapon::modHp},
};

// Each id must belong to a QCheckBox, since showWeapon and readWeapon look it up as one.
struct FlagField {
    int id;
    bool Weapon::*field;
};
constexpr FlagField flagFields[] = {
    {1185, &Weapon::magic},           {1123, &Weapon::lore},       {1183, &Weapon::noDrop},
    {1184, &Weapon::noRent},          {1248, &Weapon::artifact},   {1186, &Weapon::rangeSlot},
    {1158, &Weapon::noLongerDropped}, {1230, &Weapon::allowsBash}, {1223, &Weapon::suppress},
};

// These two stay out of both number tables: they are stored as 16-bit values, unlike int32Fields,
// and take the digits-only validator, unlike modFields.
constexpr int procMinLevelId = 1117;
constexpr int spellSecondsId = 1229;

const QString separatorWarning = QStringLiteral(
    "The name, the proc name and the notes cannot contain \"|\" or a line break, because the "
    "weapon file has no way to store them.  Please remove them.");
const QString reductionWarning = QStringLiteral(
    "A delay reduction of 100% or more has no haste that gives it.  Please enter a delay "
    "reduction below 100%.");
const QString typeWarning = QStringLiteral("Please choose the weapon's type.");

} // namespace

// The owner may be null and is not owned. The settings are kept by reference, so they must outlive
// the dialog, while the weapon is only read during construction.
WeaponEditorDialog::WeaponEditorDialog(WeaponOwner* owner, const Weapon* weapon,
                                       const CalcSettings& settings, bool readOnly, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::WeaponEditorDialog>()), m_owner(owner),
      m_settings(settings), m_readOnly(readOnly) {
    m_ui->setupUi(this);

    // The star also accepts an empty field, so a number can be left out. Length is not limited
    // here, so the text may hold more digits than the member can.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    for (const Int32Field& f : int32Fields) {
        findControl<QLineEdit>(this, f.id)
            ->setValidator(new QRegularExpressionValidator(digits, this));
    }
    for (const int id : {procMinLevelId, spellSecondsId}) {
        findControl<QLineEdit>(this, id)->setValidator(
            new QRegularExpressionValidator(digits, this));
    }
    // The fifteen modification fields take any text; OK reads its leading
    // integer, sign included.

    for (int bit = 0; bit < classCount; ++bit) {
        // The array index is the bit number in usableBy: box 1145 sits at index 7 and stands for
        // 1u << 7, or 128. Reordering classIds would change the meaning of stored masks.
        m_classChecks[bit] = findControl<QCheckBox>(this, classIds[bit]);
        connect(m_classChecks[bit], &QCheckBox::clicked, this, &WeaponEditorDialog::updateOkButton);
    }
    connect(m_ui->nameEdit, &QLineEdit::textChanged, this, &WeaponEditorDialog::updateOkButton);
    connect(m_ui->damageEdit, &QLineEdit::textChanged, this, &WeaponEditorDialog::updateOkButton);
    connect(m_ui->delayEdit, &QLineEdit::textChanged, this, &WeaponEditorDialog::updateOkButton);
    // clicked fires for the user's clicks but not for setChecked, so showWeapon has to set the
    // state of the seconds field itself.
    connect(m_ui->spellTypeCheck, &QCheckBox::clicked, this,
            &WeaponEditorDialog::onSpellTypeClicked);
    connect(m_ui->notesEdit, &QPlainTextEdit::textChanged, this, &WeaponEditorDialog::limitNotes);
    connect(m_ui->okButton, &QPushButton::clicked, this, &WeaponEditorDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &WeaponEditorDialog::reject);

    // The row number doubles as the WeaponType value, in both directions, so the labels must keep
    // the order of that enumeration.
    for (const std::string_view label : weaponTypeLabels) {
        m_ui->typeCombo->addItem(fromDataText(label));
    }
    m_ui->typeCombo->setCurrentIndex(0);

    if (weapon == nullptr) {
        m_ui->eitherHandRadio->setChecked(true);
        m_ui->spellSecondsEdit->setEnabled(false);
    } else {
        showWeapon(*weapon);
    }
    // Needed even after showWeapon, because ticking the class boxes with setChecked sends no
    // clicked signal and the button would miss them.
    updateOkButton();

    // This comes after the controls are filled: makeReadOnly copies the type's text and the
    // checked states, and would otherwise preserve those of an unfilled form.
    if (m_readOnly) {
        showOrigin(weapon);
        makeReadOnly();
    } else {
        m_ui->originGroup->hide();
        m_ui->typeDisplay->hide();
        m_ui->typeDisplay->setEnabled(false);
    }
    scrollWhenLargerThanTheScreen(this);
}

// Defined here, where the generated Ui class is complete; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
WeaponEditorDialog::~WeaponEditorDialog() = default;

void WeaponEditorDialog::showWeapon(const Weapon& weapon) {
    m_ui->nameEdit->setText(fromDataText(weapon.name));
    const auto type = static_cast<std::int32_t>(weapon.type);
    // A type outside 0 to 5 selects no row instead of passing for the first one. The index of -1
    // then makes readWeapon refuse until the user chooses a type.
    m_ui->typeCombo->setCurrentIndex(type >= 0 && type < 6 ? type : -1);
    for (int bit = 0; bit < classCount; ++bit) {
        // A mask of 5 has bits 0 and 2 set, so it ticks boxes 1053 and 1055 and clears the other
        // twelve.
        m_classChecks[bit]->setChecked((weapon.usableBy & (1u << bit)) != 0);
    }
    for (const Int32Field& f : int32Fields) {
        findControl<QLineEdit>(this, f.id)->setText(QString::number(weapon.*(f.field)));
    }
    // The haste text depends on the settings, so it must be read back with the same ones, as
    // readWeapon does.
    m_ui->hasteEdit->setText(fromDataText(showHasteField(weapon.haste, m_settings)));
    m_ui->procNameEdit->setText(fromDataText(weapon.procName));
    m_ui->procMinLevelEdit->setText(QString::number(weapon.procMinLevel));
    // The check box has no member of its own: a positive number of seconds is what marks the haste
    // as coming from a spell.
    if (weapon.hasteSpellSeconds > 0) {
        m_ui->spellTypeCheck->setChecked(true);
        m_ui->spellSecondsEdit->setText(QString::number(weapon.hasteSpellSeconds));
    } else {
        m_ui->spellSecondsEdit->setEnabled(false);
    }
    for (const Int16Field& f : modFields) {
        findControl<QLineEdit>(this, f.id)->setText(QString::number(weapon.*(f.field)));
    }
    for (const FlagField& f : flagFields) {
        findControl<QCheckBox>(this, f.id)->setChecked(weapon.*(f.field));
    }
    if (weapon.hand == handEither) {
        m_ui->eitherHandRadio->setChecked(true);
    } else if (weapon.hand == handPrimaryOnly) {
        m_ui->primaryHandRadio->setChecked(true);
    } else if (weapon.hand == handOffOnly) {
        m_ui->offHandRadio->setChecked(true);
    }
    // Notes longer than the limit (the weapon file keeps long lines whole)
    // are shown whole; only what the user types is limited.
    m_showingNotes = true;
    // textChanged is sent from within this call, so limitNotes runs before it returns and must
    // find the flag already set.
    m_ui->notesEdit->setPlainText(fromDataText(weapon.notes));
    m_showingNotes = false;
    // This becomes the baseline for limitNotes: notes shown with 1200 characters may stay at 1200,
    // but once cut to 1100 they cannot grow past 1100.
    m_notesLength = static_cast<int>(m_ui->notesEdit->toPlainText().size());
}

// A null weapon and one without a known source are treated alike: the era says so and the two zone
// lists are left as they were. An origin with an empty list shows "(none known)" for it.
void WeaponEditorDialog::showOrigin(const Weapon* weapon) {
    const ItemOrigin* origin = weapon != nullptr ? weaponSources().find(*weapon) : nullptr;
    if (origin == nullptr) {
        m_ui->eraEdit->setText(QStringLiteral("unknown (no known source)"));
        return;
    }
    m_ui->eraEdit->setText(fromDataText(eraName(origin->era)));
    auto lines = [](const std::vector<std::string>& zones) {
        QStringList list;
        for (const std::string& zone : zones) {
            list.append(fromDataText(zone));
        }
        return list.isEmpty() ? QStringLiteral("(none known)") : list.join(QLatin1Char('\n'));
    };
    m_ui->dropsEdit->setPlainText(lines(origin->drops));
    m_ui->merchantsEdit->setPlainText(lines(origin->merchants));
}

void WeaponEditorDialog::makeReadOnly() {
    setWindowTitle(QStringLiteral("Weapon Information"));
    m_ui->cancelButton->hide();
    // Fields that take no typing have the window's ground, as the desktop
    // draws them, so the view does not look like a form to fill in.
    QPalette readOnlyLook = palette();
    readOnlyLook.setColor(QPalette::Base, readOnlyLook.color(QPalette::Window));
    // findChildren also searches nested children, so a line edit inside a group box is covered
    // without being named here.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->setReadOnly(true);
        edit->setPalette(readOnlyLook);
    }
    m_ui->notesEdit->setReadOnly(true);
    m_ui->notesEdit->setPalette(readOnlyLook);
    // Taken from the current row, so a type that showWeapon could not match appears as an empty
    // field.
    m_ui->typeDisplay->setText(m_ui->typeCombo->currentText());
    m_ui->typeCombo->hide();
    m_ui->typeCombo->setEnabled(false);
    // "Type:" names, and its mnemonic reaches, the field shown in the list's
    // place.
    m_ui->typeLabel->setBuddy(m_ui->typeDisplay);

    // Check boxes and radio buttons show the weapon but take no input: no
    // mouse, no mnemonic, and whatever still clicks one (the space bar, code,
    // an accessibility tool) finds the state put back at once. Tab still
    // reaches each, so a screen reader reads it out.
    QList<QAbstractButton*> boxes;
    // Push buttons are QAbstractButtons too; without this filter OK would stop taking the mouse
    // and the view's button would be dead.
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(b) != nullptr || qobject_cast<QRadioButton*>(b) != nullptr) {
            boxes.append(b);
        }
    }
    for (QAbstractButton* b : boxes) {
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setFocusPolicy(Qt::TabFocus);
        b->setShortcut(QKeySequence());
        b->setProperty("shownState", b->isChecked());
        // Every box is restored, not just the clicked one, since clicking a radio button also
        // clears its neighbour. The list is captured by value because the handler runs long after
        // this function has returned.
        connect(b, &QAbstractButton::clicked, this, [boxes] {
            for (QAbstractButton* each : boxes) {
                const bool exclusive = each->autoExclusive();
                // Qt ignores setChecked(false) on the checked button of an exclusive group, so
                // exclusivity is lifted while the state is put back. Otherwise a view that showed
                // no hand selected could not return to that state after a click.
                each->setAutoExclusive(false);
                each->setChecked(each->property("shownState").toBool());
                each->setAutoExclusive(exclusive);
            }
        });
    }
    updateOkButton();
}

// Besides the button's look this decides whether accept goes on, as accept tests the enabled
// state.
void WeaponEditorDialog::updateOkButton() {
    // The information view only closes, so its OK is always there.
    if (m_readOnly) {
        m_ui->okButton->setEnabled(true);
        return;
    }
    bool anyClass = false;
    for (const QCheckBox* box : m_classChecks) {
        anyClass = anyClass || box->isChecked();
    }
    // Only presence is tested, not value: a damage of "0" counts as filled in.
    m_ui->okButton->setEnabled(!m_ui->nameEdit->text().isEmpty() &&
                               !m_ui->damageEdit->text().isEmpty() &&
                               !m_ui->delayEdit->text().isEmpty() && anyClass);
}

void WeaponEditorDialog::onSpellTypeClicked() {
    // In the information view the box is put back at once; its seconds stay.
    if (m_readOnly) {
        return;
    }
    if (m_ui->spellTypeCheck->isChecked()) {
        m_ui->spellSecondsEdit->setEnabled(true);
    } else {
        m_ui->spellSecondsEdit->setEnabled(false);
        // Disabling alone would not do: readWeapon stores whatever this field holds, so a leftover
        // 30 would still be saved as a spell of 30 seconds.
        m_ui->spellSecondsEdit->clear();
    }
}

void WeaponEditorDialog::limitNotes() {
    QPlainTextEdit* notes = m_ui->notesEdit;
    const int length = static_cast<int>(notes->toPlainText().size());
    const int before = m_notesLength;
    // Recorded before anything is removed, because the removal below sends textChanged and enters
    // this method again. That inner call sees a length below the recorded one, stores it and
    // returns, which ends the recursion.
    m_notesLength = length;
    if (m_showingNotes || length <= maxNotesLength || length <= before) {
        return;
    }
    // What was typed or pasted may fill the notes up to the limit, or add
    // nothing to notes that were longer already; the rest of the insertion,
    // which ends at the cursor, is taken out again.
    const int excess = length - std::max(before, maxNotesLength);
    QTextCursor cursor = notes->textCursor();
    const int end = cursor.position();
    // With 995 characters and 10 pasted, the length is 1005 and the excess 5, so the five
    // characters before the cursor are selected and removed. With 1200 shown and 3 typed, the
    // excess is 3. The lower bound of 0 keeps the position inside the text.
    cursor.setPosition(std::max(end - excess, 0));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Checks come before the weapon is made, and the first one that fails ends the reading, so the
// user meets one warning at a time and no half-filled weapon gets out.
std::unique_ptr<Weapon> WeaponEditorDialog::readWeapon() {
    const QString name = m_ui->nameEdit->text();
    const QString procName = m_ui->procNameEdit->text();
    const QString notes = m_ui->notesEdit->toPlainText();
    if (breaksDataLine(name) || breaksDataLine(procName) || breaksDataLine(notes)) {
        showMessage(this, separatorWarning, MessageIcon::Warning);
        return nullptr;
    }
    if (refuseUnstorableText(this, {name, procName, notes})) {
        return nullptr;
    }
    const int typeIndex = m_ui->typeCombo->currentIndex();
    // Guards the cast to WeaponType below; the index is -1 when no row is selected.
    if (typeIndex < 0 || typeIndex >= 6) {
        showMessage(this, typeWarning, MessageIcon::Warning);
        return nullptr;
    }
    const std::optional<double> haste =
        readHasteField(toDataText(m_ui->hasteEdit->text()), m_settings);
    if (!haste) {
        showMessage(this, reductionWarning, MessageIcon::Warning);
        return nullptr;
    }

    auto weapon = std::make_unique<Weapon>();
    weapon->name = toDataText(name);
    weapon->type = static_cast<WeaponType>(typeIndex);
    ClassMask usableBy = 0;
    for (int bit = 0; bit < classCount; ++bit) {
        if (m_classChecks[bit]->isChecked()) {
            usableBy = static_cast<ClassMask>(usableBy | (1u << bit));
        }
    }
    weapon->usableBy = usableBy;
    for (const Int32Field& f : int32Fields) {
        // unique_ptr offers no ->* operator, hence the raw pointer from get().
        weapon.get()->*(f.field) =
            leadingInt32(toDataText(findControl<QLineEdit>(this, f.id)->text()));
    }
    weapon->haste = *haste;
    weapon->procName = toDataText(procName);
    weapon->procMinLevel = leadingInt16(toDataText(m_ui->procMinLevelEdit->text()));
    weapon->notes = toDataText(notes);
    for (const Int16Field& f : modFields) {
        weapon.get()->*(f.field) =
            leadingInt16(toDataText(findControl<QLineEdit>(this, f.id)->text()));
    }
    if (m_ui->eitherHandRadio->isChecked()) {
        weapon->hand = handEither;
    } else if (m_ui->primaryHandRadio->isChecked()) {
        weapon->hand = handPrimaryOnly;
    } else {
        weapon->hand = handOffOnly;
    }
    for (const FlagField& f : flagFields) {
        weapon.get()->*(f.field) = findControl<QCheckBox>(this, f.id)->isChecked();
    }
    // The spell check box is not consulted. The seconds alone carry the choice, which works
    // because onSpellTypeClicked empties them when the box is cleared.
    weapon->hasteSpellSeconds = leadingInt16(toDataText(m_ui->spellSecondsEdit->text()));
    return weapon;
}

// Can be reached without a click on OK, as any code may call it, so the button's state is tested
// again here.
void WeaponEditorDialog::accept() {
    if (!m_ui->okButton->isEnabled()) {
        return;
    }
    if (m_owner != nullptr && !m_readOnly) {
        std::unique_ptr<Weapon> weapon = readWeapon();
        if (weapon == nullptr) {
            return;
        }
        // Done before the dialog closes, so the owner already holds the weapon when exec returns
        // to whoever opened the editor.
        m_owner->addWeapon(std::move(weapon));
    }
    QDialog::accept();
}

// exec returns only after the dialog is closed, so both references need to stay valid just for
// this call. There is no owner, as nothing is handed back.
void showWeaponInformation(const Weapon& weapon, const CalcSettings& settings, QWidget* parent) {
    WeaponEditorDialog dialog(nullptr, &weapon, settings, true, parent);
    dialog.exec();
}

} // namespace hiltmark::ui
