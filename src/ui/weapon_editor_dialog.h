#pragma once

#include "data/weapon.h"
#include "engine/settings.h"

#include <QDialog>

#include <memory>

namespace hiltmark::ui {

// Receives the weapons the editor makes (the Weapon File dialog).
class WeaponOwner {
public:
    virtual ~WeaponOwner() = default;
    // Takes ownership; the owner treats the weapon handed over last as the
    // result of the edit.
    virtual void addWeapon(std::unique_ptr<Weapon> weapon) = 0;
};

namespace Ui {
class WeaponEditorDialog;
}

// "Weapon File Editor": every field of one weapon. With an owner it edits (no
// weapon: New) and hands a new weapon to the owner on OK; with readOnly it is
// the information view "Weapon Information", whose OK only closes.
class WeaponEditorDialog : public QDialog {
    Q_OBJECT
public:
    WeaponEditorDialog(WeaponOwner* owner, const Weapon* weapon, const CalcSettings& settings,
                       bool readOnly, QWidget* parent = nullptr);
    ~WeaponEditorDialog() override;

    void accept() override;

private:
    void updateOkButton();
    void onSpellTypeClicked();

    std::unique_ptr<Ui::WeaponEditorDialog> m_ui;
    WeaponOwner* m_owner;
    const CalcSettings& m_settings;
    bool m_readOnly;
};

// The information view of a weapon, as the main window's "Weapon Info..."
// buttons and the finder open it: read only, nothing is read back.
void showWeaponInformation(const Weapon& weapon, const CalcSettings& settings, QWidget* parent);

} // namespace hiltmark::ui
