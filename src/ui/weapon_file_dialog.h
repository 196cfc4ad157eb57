#pragma once

#include "engine/settings.h"
#include "engine/weapon.h"
#include "ui/weapon_editor_dialog.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class WeaponFileDialog;
}

namespace hiltmark::ui {

// "Weapon File": every weapon of the weapon list by name, with New, Edit and
// Delete. The dialog works on its own entries; the weapon list is never
// touched. OK writes the whole weapon file from the entries, in the order the
// list shows them, when anything changed; if the file cannot be written the
// reason is shown and the dialog stays open, so no edit is lost. After OK the
// caller reloads the weapon list from the file.
class WeaponFileDialog : public QDialog, public WeaponOwner {
    Q_OBJECT
public:
    explicit WeaponFileDialog(const CalcSettings& settings, QWidget* parent = nullptr);
    ~WeaponFileDialog() override;

    // The file OK writes; the weapon file in the working directory unless set.
    void setFilePath(const std::string& path) { m_filePath = path; }
    const std::string& filePath() const { return m_filePath; }

    // Set by every New, Edit or Delete that went through.
    bool isModified() const { return m_modified; }

    void addWeapon(std::unique_ptr<Weapon> weapon) override;
    void accept() override;

protected:
    // Runs the editor on the weapon (nullptr: New) with this dialog as its
    // owner; returns the weapon it handed over, or nullptr after Cancel.
    virtual const Weapon* runEditor(const Weapon* weapon);

    const CalcSettings& settings() const { return m_settings; }
    // The weapon handed over last through addWeapon.
    const Weapon* lastAddedWeapon() const { return m_lastAdded; }

private:
    struct Entry {
        std::string name;
        const Weapon* weapon;
    };

    // Names ignoring case: the order of the list box.
    static bool sortsBefore(const Entry& a, const Entry& b);
    void insertEntry(const Weapon* weapon);
    void removeEntry(int row);
    int selectedRow() const;
    void clearSelection();
    void showCount();
    void updateButtons();
    void onNew();
    void onEdit();
    void onDelete();

    std::unique_ptr<::Ui::WeaponFileDialog> m_ui;
    const CalcSettings& m_settings;
    std::string m_filePath;
    // Parallel to the rows of the list box.
    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<Weapon>> m_workingWeapons;
    Weapon* m_lastAdded = nullptr;
    bool m_modified = false;
};

} // namespace hiltmark::ui
