#pragma once

#include "engine/settings.h"
#include "engine/weapon.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;

namespace Ui {
class WeaponEditorDialog;
}

namespace hiltmark::ui {

// Receives the weapons the editor makes (the Weapon File dialog).
class WeaponOwner {
public:
    virtual ~WeaponOwner() = default;
    // Takes ownership; the owner treats the weapon handed over last as the
    // result of the edit.
    virtual void addWeapon(std::unique_ptr<Weapon> weapon) = 0;
};

// "Weapon File Editor": every field of one weapon. With an owner it edits (no
// weapon: New) and hands a new weapon to the owner on OK; with readOnly it is
// the information view "Weapon Information", whose OK only closes.
//
// OK refuses, with a warning and the dialog left open, what the weapon file
// cannot hold: "|" or a line break in the name, proc name or notes, a
// character outside the files' character set there, a delay reduction of
// 100 % or more, and a weapon without one of the six types.
class WeaponEditorDialog : public QDialog {
    Q_OBJECT
public:
    WeaponEditorDialog(WeaponOwner* owner, const Weapon* weapon, const CalcSettings& settings,
                       bool readOnly, QWidget* parent = nullptr);
    ~WeaponEditorDialog() override;

    void accept() override;

    // The longest notes the user can type; a weapon's longer notes are shown
    // and kept whole.
    static constexpr int maxNotesLength = 1000;

private:
    void showWeapon(const Weapon& weapon);
    // The weapon the controls describe, or nothing (after a warning) when
    // they hold something the weapon file cannot store.
    std::unique_ptr<Weapon> readWeapon();
    // The information view's era, drop zones and merchant zones, from the
    // sources kept beside the weapon file.
    void showOrigin(const Weapon* weapon);
    void makeReadOnly();
    void updateOkButton();
    void onSpellTypeClicked();
    // Holds what the user types or pastes to maxNotesLength characters.
    void limitNotes();

    std::unique_ptr<::Ui::WeaponEditorDialog> m_ui;
    QCheckBox* m_classChecks[classCount] = {};
    WeaponOwner* m_owner;
    const CalcSettings& m_settings;
    bool m_readOnly;
    // The notes' length after the last change, and whether the weapon's own
    // notes are being put in (which the limit leaves whole).
    int m_notesLength = 0;
    bool m_showingNotes = false;
};

// The information view of a weapon, as the main window's "Weapon Info..."
// buttons and the finder open it: read only, nothing is read back.
void showWeaponInformation(const Weapon& weapon, const CalcSettings& settings, QWidget* parent);

} // namespace hiltmark::ui
