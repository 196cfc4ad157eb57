#pragma once

#include "data/safe_write.h"
#include "engine/character.h"
#include "engine/evaluation.h"
#include "engine/reference.h"
#include "engine/settings.h"
#include "ui/inventory_dialog.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace Ui {
class MainDialog;
}

namespace hiltmark {
struct LogCounts;
}

namespace hiltmark::ui {

// The path "&Save profile" and the shut-down write to: empty at program start,
// the default profile's name from the main window's start-up on, and whatever
// the user picks at "&Open profile..." or "Save profile &as...".
std::string& currentProfilePath();

// The program's one top-level window. It owns the settings, the character and
// the reference for the whole run; every figure it shows comes from
// evaluateHands, and it writes the state to currentProfilePath whenever it
// closes, however it is closed.
class MainDialog : public QDialog {
    Q_OBJECT
public:
    // The command line is everything after the program name, as one string.
    explicit MainDialog(const QString& commandLine, QWidget* parent = nullptr);
    ~MainDialog() override;

    // The opening: lists filled from the data files, the default profile (or
    // the defaults), then the start-up announcement. exec() runs it the first
    // time; tests call it themselves. Runs only once.
    void startUp();
    int exec() override;

    bool hiddenMode() const { return m_hiddenMode; }
    bool skipDefaultProfile() const { return m_skipDefaultProfile; }

    CalcSettings& settings() { return m_settings; }
    CharacterProfile& profile() { return m_profile; }
    ReferenceConfig& reference() { return m_reference; }
    // What the last rateBothHands showed (careerEnabled included).
    const Evaluation& lastEvaluation() const { return m_lastEvaluation; }

    // The two hands' current choices as the rating sees them.
    HandChoice primaryChoice() const;
    HandChoice offHandChoice() const;

    void readProfileFields();
    void rateBothHands();
    void fillWeaponLists();
    // Reads the weapon file again into the program-wide list (bad records are
    // reported) and refills both selectors; both hands lose their choice. The
    // start-up leaves the selectors to the profile or the defaults, which fill
    // them anyway.
    enum class Refill { Selectors, Later };
    void reloadWeaponList(Refill refill = Refill::Selectors);
    void refillKeepingSelections();
    void clearPrimaryHand();
    void clearOffHand();
    void applyOffHandRule();
    void setOffHandEnabled(bool on);
    void updateSwapButton();
    void onPrimaryChanged();
    void onOffHandChanged();
    void onHasteChanged();
    void swapHands();
    // "Why?" (1301, 1302) and "Why this DPM?..." in the context menu of each
    // hand's weapon box (1306, 1307): the breakdown of one hand's rating.
    void showBreakdown(bool primary);

    // The total DPM of the current choices at levels 1 to 60.
    std::array<std::int32_t, careerLevels> careerSeries() const;
    // "Performance over career...": the career graph of the current choices,
    // their series computed now, against the reference.
    void showCareerGraph();
    // "Compare with a combat log..." (32802), and the splitting dialog's
    // comparison after a Go: the model for the current choices against a log,
    // given its counts when a split has them. A hit chance taken from the log
    // rates the hands again.
    void showLogComparison(const LogCounts* counts = nullptr, const QString& logPath = {},
                           const QString& name = {});

    void setReference();
    void selectReference();
    void restoreDefaults();

    // False when the file cannot be read; then nothing has changed.
    bool loadProfile(const std::string& path);
    WriteResult saveProfile(const std::string& path);

    void openProfileCommand();
    void saveProfileCommand();
    void saveProfileAsCommand();
    // "Edit &weapon file...": after OK the weapon file is read again and both
    // selectors are refilled.
    void editWeaponFileCommand();
    // "Find weapons...": the finder on the three DPM texts, the profile, the
    // two hands' weapons and the settings; nothing is read back.
    void findWeaponsCommand();
    // "Weapons I ow&n...": the inventory file last read, read anew or another
    // one; its "Set hands" chooses the weapons worn in Primary and Secondary.
    void inventoryCommand();
    // Chooses in each hand's selector the weapon the inventory shows worn
    // there, and in the haste selector the best haste item worn or carried;
    // a weapon a selector does not offer is named in a message.
    void setHandsFromInventory();
    LoadedInventory& inventory() { return m_inventory; }

    // Every way of closing ends here: the profile is written, the help window
    // closed.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void buildMenus();
    void addBreakdownButtons();
    void fillClassList();
    void fillHasteList();
    // Refills the haste selector from the haste file; the item chosen stays
    // chosen where the file still holds it.
    void refillHasteKeepingChoice();
    // The title: the profile's part, then the server whose data is loaded.
    void setProfileTitle(const QString& title);
    void showTitle();
    void connectControls();
    void completeStartUp();
    // The weapons chosen when the window last closed, chosen again after the
    // default profile is read; keepLastWeapons stores them at the close.
    void restoreLastWeapons();
    void keepLastWeapons();
    void onClassChanged();
    void onRestrictionClicked(int box);
    void chooseAgain(const QString& primaryName, const QString& offName);
    // Refills both selectors and chooses the same weapons again where they
    // are still offered.
    void fillKeepingChoices();
    WeaponType primaryChoiceType() const;
    void showWeaponInfo(QComboBox* selector);
    // A hand's type, damage, delay and spread fields and its "Weapon Info..."
    // button as its current choice has them.
    void showHandReadouts(bool primary);
    // A hand's min, mode, max, mean and swings-per-minute fields.
    std::array<QLineEdit*, 5> spreadFields(bool primary) const;
    // showHandReadouts, then the LORE warning.
    void showHandChoice(bool primary);
    // After a refill of the weapon selectors: both hands' read-outs, "Swap
    // hands" and the rating follow what is chosen now, so nothing on screen
    // belongs to a weapon no longer chosen.
    void showRefilledChoices();
    void reportWriteFailure(const WriteResult& result);
    static const Weapon* weaponAt(const QComboBox* selector, int index);
    static HandChoice choiceOf(const QComboBox* selector);

    std::unique_ptr<::Ui::MainDialog> m_ui;
    bool m_hiddenMode = false;
    bool m_skipDefaultProfile = false;
    CalcSettings m_settings;
    CharacterProfile m_profile;
    ReferenceConfig m_reference;
    int m_suspendProfileReads = 0;
    WeaponType m_primaryType = WeaponType::NoType;
    // Each restriction box's state at the last refill it caused (all start
    // ticked): 1075, 1163, 1224.
    std::array<bool, 3> m_restrictionAtRefill{true, true, true};
    Evaluation m_lastEvaluation;
    QPushButton* m_primaryWhyButton = nullptr;
    QPushButton* m_offWhyButton = nullptr;
    QAction* m_primaryWhyAction = nullptr;
    QAction* m_offWhyAction = nullptr;
    bool m_started = false;
    bool m_closing = false;
    LoadedInventory m_inventory;
    QString m_profileTitle;
};

} // namespace hiltmark::ui
