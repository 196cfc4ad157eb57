#pragma once

#include "data/owned.h"
#include "engine/character.h"
#include "engine/settings.h"
#include "import/inventory.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

namespace Ui {
class InventoryDialog;
}

namespace hiltmark::ui {

// The inventory file the program read last: its path, when the game wrote
// it and when the program read it, and what it holds. The path is kept in
// the program's settings (group "inventory"), so the next run reads it again.
struct LoadedInventory {
    QString path;
    QDateTime writtenAt;
    QDateTime readAt;
    Inventory inventory;

    bool loaded() const { return inventory.ok; }
    // Held against the program-wide weapon list and its sources now, so a
    // reloaded weapon file is matched afresh.
    InventoryMatch match() const;
    // "Bob-Inventory.txt, written 2026-12-20 18:03, read 18:10": old files
    // show their age. Empty while nothing is loaded.
    QString label() const;
};

// Reads the file into the state and remembers its path in the settings; on
// a refusal the state is left as it was and the reason comes back.
bool readInventoryInto(LoadedInventory& state, const QString& path, QString& error);

// The path the settings remember; empty when none.
QString rememberedInventoryPath();

// "Weapons I own": the file's name and times, every owned weapon with its
// place, slot, its DPM in either hand alone for the profile and settings
// given, and its source (the columns sort on a click on their headers; the
// full source is a row's tooltip there), and what was left out (lines that could not be
// read, ambiguous names, weapons the weapon file lacks, unknown items).
// "Open file..." reads another file, "Read again" the same one anew; "Set
// hands to the worn weapons" closes with handsRequested() true.
class InventoryDialog : public QDialog {
    Q_OBJECT
public:
    InventoryDialog(LoadedInventory& state, const CharacterProfile& profile,
                    const CalcSettings& settings, QWidget* parent = nullptr);
    ~InventoryDialog() override;

    bool handsRequested() const { return m_handsRequested; }

    void openFile();
    void readAgain();

private:
    void read(const QString& path);
    void showState();

    std::unique_ptr<::Ui::InventoryDialog> m_ui;
    LoadedInventory& m_state;
    const CharacterProfile& m_profile;
    const CalcSettings& m_settings;
    bool m_handsRequested = false;
};

} // namespace hiltmark::ui
