/*
 * Runs the main window: class, level, STR, haste item and a weapon for each hand are carried into
 * m_profile and the selectors, and rateBothHands() shows what they yield. The selectors hold plain
 * pointers into the program-wide weapon list, so a reload of that list has to refill them before a
 * choice is read again. Choices survive a refill by name. Selectors set in code call no handler
 * here, so the code that sets them refreshes the readouts, the off-hand rule and the rating
 * itself. startUp() loads the data once, and done() saves the profile and the weapon names.
 */
#include "ui/main_dialog.h"

#include "data/haste_file.h"
#include "data/names.h"
#include "data/profile_file.h"
#include "data/safe_write.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "engine/explanation.h"
#include "engine/text.h"
#include "ui/about_dialog.h"
#include "ui/announcement_dialog.h"
#include "ui/artwork.h"
#include "ui/calc_options_dialog.h"
#include "ui/career_graph_dialog.h"
#include "ui/control_id.h"
#include "ui/data_text.h"
#include "ui/dpm_breakdown_dialog.h"
#include "ui/finder_dialog.h"
#include "ui/haste_file_dialog.h"
#include "ui/import_command.h"
#include "ui/log_compare_dialog.h"
#include "ui/log_split_dialog.h"
#include "ui/platform/help_viewer.h"
#include "ui/platform/prompter.h"
#include "ui/platform/system_menu.h"
#include "ui/platform/wait_cursor.h"
#include "ui/program_settings.h"
#include "ui/selectors.h"
#include "ui/server_command.h"
#include "ui/typed_choice.h"
#include "ui/weapon_editor_dialog.h"
#include "ui/weapon_file_dialog.h"
#include "ui/wielder_dialog.h"
#include "ui_main_dialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <vector>

namespace hiltmark::ui {

namespace {

// Under this role an entry holds the address of its weapon as an integer; zero stands for an entry
// without a weapon.
constexpr int weaponRole = Qt::UserRole;

const char* const backstabNote =
    "Note: I am not entirely happy with the current Backstab calculations for rogues.  They "
    "seem to be roughly right at high levels with high damage weapons, but they break down "
    "under some circumstances.  However, I feel it is best to use even imperfect formulas "
    "than none at all for such a major component of rogue damage.  If you have good "
    "information on calculating Backstab damage, please email me at "
    "hiltmark@users.noreply.invalid.";

// The class selector offers the seven rated classes, bits 0 to 6.
constexpr int ratedClassCount = 7;

void setInteger(QLineEdit* field, int value) {
    field->setText(fromDataText(formatText(integerFormat.data(), value)));
}

void setRating(QLineEdit* field, double value) {
    field->setText(fromDataText(formatText(ratingFormat.data(), value)));
}

void setPercent(QLineEdit* field, int value) {
    field->setText(fromDataText(formatText(percentFormat.data(), value)));
}

// The first entry whose text equals the name, letter case ignored; -1 when
// none does. A typed name that the data files cannot hold names no entry.
int findIgnoringCase(const QComboBox* selector, const QString& name) {
    // Tested before the conversion below, which could not carry such a name over unchanged.
    if (!unstorableCharacter(name).isEmpty()) {
        return -1;
    }
    const std::string wanted = toDataText(name);
    // Of several entries with the same name the first is taken.
    for (int i = 0; i < selector->count(); ++i) {
        if (equalsIgnoringCase(toDataText(selector->itemText(i)), wanted)) {
            return i;
        }
    }
    return -1;
}

// A selector without a current entry names nothing.
QString selectedName(const QComboBox* selector) {
    // The selectors can be typed into, so without the test a half-typed text could pass for a
    // choice.
    return selector->currentIndex() >= 0 ? selector->currentText() : QString();
}

// The weapons chosen when the window last closed, by the names the selectors
// showed, kept in the program's own settings beside the profile (the profile
// file holds no weapons).
const QString lastWeaponsGroup = QStringLiteral("lastWeapons");
const QString lastPrimaryKey = QStringLiteral("primary");
const QString lastOffHandKey = QStringLiteral("offHand");

} // namespace

// One path for the whole program, handed out by reference so that callers assign to it directly.
// It is empty until completeStartUp() sets the default; from then on Save and the closing window
// write to it.
std::string& currentProfilePath() {
    static std::string path;
    return path;
}

// Builds and connects the window but reads no data file; that is left to startUp(). The switches
// are found anywhere in the command line and in lower case only: "/VRIX" does not turn the hidden
// mode on.
MainDialog::MainDialog(const QString& commandLine, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::MainDialog>()) {
    m_primaryType = WeaponType::NoType;
    m_suspendProfileReads = 0;
    m_hiddenMode = commandLine.contains(QStringLiteral("/vrix"), Qt::CaseSensitive);
    m_skipDefaultProfile = commandLine.contains(QStringLiteral("/noprofile"), Qt::CaseSensitive);

    m_ui->setupUi(this);
    // The form's own title is kept as the base, to which showTitle() adds the server's name.
    m_profileTitle = windowTitle();
    buildMenus();
    if (m_hiddenMode) {
        connect(addSystemMenuCommand(this, splitLogCommand, QStringLiteral("Split EQ Log")),
                &QAction::triggered, this, [this] {
                    // The counts are passed on by address. That is enough, because the comparison
                    // dialog copies them and has closed before this call returns.
                    runLogSplitter(this, [this](const LogCounts& counts, const QString& log,
                                                const QString& name) {
                        showLogComparison(&counts, log, name);
                    });
                });
    }
    setWindowIcon(programIcon());

    // The pattern also matches an empty text, so a field can be cleared while a new number is
    // typed.
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    m_ui->levelEdit->setValidator(digits);
    m_ui->strEdit->setValidator(digits);
    for (QComboBox* selector : {m_ui->hasteCombo, m_ui->primaryCombo, m_ui->offCombo}) {
        keepTypingFromChoosing(selector);
    }
    // A name typed in full leads to the same handler as a pick from the list, so both ways update
    // the profile and the rating alike.
    chooseByTypedName(m_ui->hasteCombo, QStringLiteral("haste item"), [this] { onHasteChanged(); });
    chooseByTypedName(m_ui->primaryCombo, QStringLiteral("weapon"), [this] { onPrimaryChanged(); });
    chooseByTypedName(m_ui->offCombo, QStringLiteral("weapon"), [this] { onOffHandChanged(); });

    addBreakdownButtons();

    // Neither button may take Enter: Enter closes the window.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connectControls();
    // Made wider, the window gives the width to the name fields; made taller
    // it would only spread the boxes apart.
    setMaximumHeight(sizeHint().height());
}

MainDialog::~MainDialog() = default;

// Makes the buttons and the menu actions disabled; rateBothHands() enables them once their hand
// has something to explain. Each lambda captures its hand by value, since the local parameter is
// gone by the time of a click.
void MainDialog::addBreakdownButtons() {
    // A small "Why?" beside each hand's DPM opens that hand's breakdown (a
    // Paladin's bash included, whose weapon box is disabled).
    // Each has a mnemonic of its own (Alt+W, Alt+Y), clear of the menus' and
    // the other buttons'.
    auto add = [this](int row, int id, bool primary, const QString& text) {
        auto* button = new QPushButton(text, m_ui->ratingGroup);
        setControlId(button, id);
        button->setToolTip(QStringLiteral(
            "Where this hand's DPM comes from, and what one more point of haste, STR, level, "
            "skill or damage is worth"));
        // Read out, the two buttons say which hand they explain.
        button->setAccessibleDescription(primary
                                             ? QStringLiteral("How the primary hand's DPM forms")
                                             : QStringLiteral("How the off hand's DPM forms"));
        button->setEnabled(false);
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        button->setMaximumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("Why?")) *
                                2);
        m_ui->ratingLayout->addWidget(button, row, 3);
        connect(button, &QPushButton::clicked, this, [this, primary] { showBreakdown(primary); });
        return button;
    };
    m_primaryWhyButton = add(0, 1301, true, QStringLiteral("&Why?"));
    m_offWhyButton = add(1, 1302, false, QStringLiteral("Wh&y?"));

    // The same from the context menu of each hand's weapon box.
    auto addToMenu = [this](QWidget* box, int id, bool primary) {
        auto* action = new QAction(QStringLiteral("Why this DPM?..."), box);
        setControlId(action, id);
        action->setEnabled(false);
        box->addAction(action);
        box->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(action, &QAction::triggered, this, [this, primary] { showBreakdown(primary); });
        return action;
    };
    m_primaryWhyAction = addToMenu(m_ui->primaryGroup, 1306, true);
    m_offWhyAction = addToMenu(m_ui->offGroup, 1307, false);
}

// Explains the hands as they are chosen now instead of reusing m_lastEvaluation. Both hands are
// worked out together, and the flag only picks which half is shown.
void MainDialog::showBreakdown(bool primary) {
    const HandsExplanation x =
        explainHands(primaryChoice(), offHandChoice(), m_profile, m_settings);
    DpmBreakdownDialog dialog(primary ? x.primary : x.offHand,
                              primary ? x.primaryNext : x.offHandNext, m_profile.hasteItemName,
                              this);
    dialog.exec();
}

void MainDialog::buildMenus() {
    auto* menuBar = new QMenuBar(this);
    setControlId(menuBar, 134);
    // Given to the layout as its menu bar, so the layout sets aside the height and the form's own
    // rows start below it.
    layout()->setMenuBar(menuBar);

    // Adds one entry, gives it its fixed number and connects it, so that none can be left without
    // a handler. The handlers run with this window as their context and end with it.
    auto command = [this](QMenu* menu, int id, const char* text, auto handler) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        setControlId(action, id);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    command(file, 32788, "&Open profile...", [this] { openProfileCommand(); });
    command(file, 32787, "&Save profile", [this] { saveProfileCommand(); });
    command(file, 32786, "Save profile &as...", [this] { saveProfileAsCommand(); });
    file->addSeparator();
    command(file, 32771, "Edit &weapon file...", [this] { editWeaponFileCommand(); });
    command(file, 32789, "Edit &haste item file...", [this] {
        // Saved items reach the haste selector at the next start.
        HasteFileDialog dialog(m_settings, this);
        dialog.exec();
    });
    command(file, 32801, "Weapons I ow&n...", [this] { inventoryCommand(); });
    file->addSeparator();
    command(file, 32800, "&Import weapons from a server table...", [this] {
        const ImportOutcome imported =
            importServerTablesCommand(this, weaponFileName(), hasteFileName());
        // As after the Weapon File dialog's OK: both hands lose their choice.
        if (imported.weaponFileChanged) {
            // The reload refills both selectors, but the readouts, the swap button and the rating
            // still show the old weapons until the second call.
            reloadWeaponList();
            showRefilledChoices();
        }
        // New haste items can be chosen at once; the item chosen stays.
        if (imported.hasteFileChanged) {
            refillHasteKeepingChoice();
        }
    });
    command(file, 32803, "Change se&rver...", [this] {
        // A change of server affects weapons, haste items and the title together, so all of them
        // are renewed. After a false answer nothing is touched.
        if (changeServerCommand(this)) {
            reloadWeaponList();
            showRefilledChoices();
            refillHasteKeepingChoice();
            showTitle();
        }
    });
    command(file, 32802, "Compare with a combat &log...", [this] { showLogComparison(); });
    file->addSeparator();
    command(file, 57665, "E&xit", [this] { close(); });

    QMenu* configuration = menuBar->addMenu(QStringLiteral("&Configuration"));
    command(configuration, 32780, "Set &current weapons as reference", [this] { setReference(); });
    command(configuration, 32790, "&Select current reference configuration",
            [this] { selectReference(); });
    configuration->addSeparator();
    command(configuration, 32781, "Calculation &options...", [this] {
        CalcOptionsDialog dialog(m_settings, this);
        if (dialog.exec() == QDialog::Accepted) {
            // The values shown with the haste items depend on the settings just accepted, so they
            // are renewed along with the rating.
            showHasteValues(m_ui->hasteCombo, m_settings);
            readProfileFields();
            rateBothHands();
        }
    });
    command(configuration, 32793, "&Wielder options...", [this] {
        WielderDialog dialog(m_profile, m_settings, this);
        if (dialog.exec() == QDialog::Accepted) {
            readProfileFields();
            rateBothHands();
        }
    });
    command(configuration, 32785, "&Restore default settings", [this] { restoreDefaults(); });

    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    command(help, 57670, "&Using Hiltmark...", [this] { showHelp(this); });
    help->addSeparator();
    command(help, 32792, "View &startup message...", [this] {
        AnnouncementDialog dialog(this);
        dialog.exec();
    });
    help->addSeparator();
    command(help, 32774, "&About Hiltmark...", [this] {
        AboutDialog dialog(this);
        dialog.exec();
    });
}

// The signals differ in what sets them off. activated and clicked come from the user alone, so
// setCurrentIndex() or setChecked() in code runs no handler. textChanged also follows setText(),
// so writing the level or STR field in code reads the profile and rates the hands at once, unless
// m_suspendProfileReads holds that back.
void MainDialog::connectControls() {
    ::Ui::MainDialog& ui = *m_ui;
    connect(ui.classCombo, &QComboBox::activated, this, [this] { onClassChanged(); });
    // Reading the fields rates the hands as well.
    auto fieldChanged = [this] { readProfileFields(); };
    connect(ui.levelEdit, &QLineEdit::textChanged, this, fieldChanged);
    connect(ui.strEdit, &QLineEdit::textChanged, this, fieldChanged);
    connect(ui.hasteCombo, &QComboBox::activated, this, [this] { onHasteChanged(); });
    connect(ui.primaryCombo, &QComboBox::activated, this, [this] { onPrimaryChanged(); });
    connect(ui.offCombo, &QComboBox::activated, this, [this] { onOffHandChanged(); });
    connect(ui.restrictClassCheck, &QCheckBox::clicked, this, [this] { onRestrictionClicked(0); });
    connect(ui.restrictActiveCheck, &QCheckBox::clicked, this, [this] { onRestrictionClicked(1); });
    connect(ui.restrictUnsuppressedCheck, &QCheckBox::clicked, this,
            [this] { onRestrictionClicked(2); });
    connect(ui.swapButton, &QPushButton::clicked, this, [this] { swapHands(); });
    connect(ui.careerButton, &QPushButton::clicked, this, [this] { showCareerGraph(); });
    connect(ui.primaryInfoButton, &QPushButton::clicked, this,
            [this] { showWeaponInfo(m_ui->primaryCombo); });
    connect(ui.offInfoButton, &QPushButton::clicked, this,
            [this] { showWeaponInfo(m_ui->offCombo); });
    connect(ui.findButton, &QPushButton::clicked, this, [this] { findWeaponsCommand(); });
}

// Each entry carries its class as a one-bit mask: bit 3 is stored as 8, which readProfileFields()
// puts straight into classBit. The profile is set to the first class by hand, to agree with the
// entry selected below it.
void MainDialog::fillClassList() {
    QComboBox* box = m_ui->classCombo;
    const QSignalBlocker blocker(box);
    box->clear();
    for (int bit = 0; bit < ratedClassCount; ++bit) {
        box->addItem(fromDataText(className(bit)), QVariant(1 << bit));
    }
    m_profile.classBit = ClassBit::Warrior;
    box->setCurrentIndex(0);
}

void MainDialog::fillHasteList() {
    fillHasteSelector(m_ui->hasteCombo, loadHasteEntries(hasteFileName()), m_settings);
}

// The name is taken before the refill, which replaces the entries. An item that is gone gives
// index -1, and onHasteChanged() then sets the haste to zero. When nothing was chosen, the
// profile's haste is left alone.
void MainDialog::refillHasteKeepingChoice() {
    const int chosen = m_ui->hasteCombo->currentIndex();
    const QString name = chosen >= 0 ? m_ui->hasteCombo->itemText(chosen) : QString();
    fillHasteList();
    if (!name.isEmpty()) {
        m_ui->hasteCombo->setCurrentIndex(findIgnoringCase(m_ui->hasteCombo, name));
        onHasteChanged();
    }
}

// Stores the title without the server, so that showTitle() can run again after a change of server
// and not append a second name.
void MainDialog::setProfileTitle(const QString& title) {
    m_profileTitle = title;
    showTitle();
}

void MainDialog::showTitle() {
    const QString server = recordedServerTitle();
    setWindowTitle(server.isEmpty() ? m_profileTitle
                                    : m_profileTitle + QStringLiteral(" - ") + server);
}

// The data is loaded before the window's event loop starts, so no input can meet empty selectors.
int MainDialog::exec() {
    startUp();
    return QDialog::exec();
}

// Runs once, however often the window is opened. m_started also tells done() that there is a
// profile worth saving. The order matters: interrupted writes are settled before the files are
// read, and the haste list is filled before completeStartUp() looks up the profile's item in it.
void MainDialog::startUp() {
    if (m_started) {
        return;
    }
    m_started = true;
    fillClassList();
    m_ui->restrictClassCheck->setChecked(true);
    m_ui->restrictActiveCheck->setChecked(true);
    m_ui->restrictUnsuppressedCheck->setChecked(true);
    // A save or an import that a crash cut short is finished or undone
    // before the files are read. An import writes the first three together,
    // a change of server the four; the profile is saved alone.
    const std::string together[] = {weaponFileName(), hasteFileName(),
                                    sourcesPathFor(weaponFileName()), serverFileName()};
    std::vector<std::string> notes = recoverInterruptedWrites(together);
    for (std::string& note : recoverInterruptedWrites(defaultProfileName())) {
        notes.push_back(std::move(note));
    }
    for (const std::string& note : notes) {
        showMessage(this, QString::fromStdString(note), MessageIcon::Information);
    }
    // A new data folder gets the files of the server the player names.
    prepareServerData(this);
    // Follows prepareServerData(), which may have settled the server whose name the title shows.
    showTitle();
    // The selectors are still empty and point into nothing.
    reloadWeaponList(Refill::Later);
    // The weapon selectors are filled later, by refillKeepingSelections(), which both
    // loadProfile() and restoreDefaults() end with; by then the class they are filtered for is
    // known.
    fillHasteList();
    // Nothing is chosen yet, so there is no weapon to describe and no pair to swap.
    m_ui->primaryInfoButton->setEnabled(false);
    m_ui->offInfoButton->setEnabled(false);
    m_ui->swapButton->setEnabled(false);
    completeStartUp();
    m_ui->classCombo->setFocus();
}

// The default path is set first, so a run that finds no profile there still saves to it on
// closing. The last weapons are chosen again only after a profile was loaded, because its class
// decides which weapons the selectors offer.
void MainDialog::completeStartUp() {
    currentProfilePath() = defaultProfileName();
    if (m_skipDefaultProfile || !loadProfile(defaultProfileName())) {
        restoreDefaults();
    } else {
        restoreLastWeapons();
    }
    // The inventory file of the last run, read quietly; "Weapons I own..."
    // says when it cannot be read.
    if (const QString path = rememberedInventoryPath(); !path.isEmpty()) {
        // The reason is dropped on purpose here; a file that cannot be read leaves m_inventory as
        // it was.
        QString error;
        readInventoryInto(m_inventory, path, error);
    }
    AnnouncementDialog::showAtStartup(nullptr);
}

// The primary hand goes first, because its weapon decides whether there is an off hand to fill.
void MainDialog::restoreLastWeapons() {
    QSettings settings = programSettings();
    settings.beginGroup(lastWeaponsGroup);
    const QString primaryName = settings.value(lastPrimaryKey).toString();
    const QString offName = settings.value(lastOffHandKey).toString();
    // A name the selector no longer offers (the weapon file changed, or the
    // class) leaves that hand without a choice, without a word.
    auto chooseNamed = [](QComboBox* selector, const QString& name) {
        if (!name.isEmpty()) {
            selector->setCurrentIndex(findIgnoringCase(selector, name));
        }
    };
    chooseNamed(m_ui->primaryCombo, primaryName);
    // Sets m_primaryType, which applyOffHandRule() reads next; without it the rule would judge by
    // the type from before the choice.
    showHandReadouts(true);
    // A two-handed weapon, or the class, may leave no off hand to fill.
    applyOffHandRule();
    if (m_ui->offCombo->isEnabled()) {
        chooseNamed(m_ui->offCombo, offName);
    }
    showRefilledChoices();
}

// A hand without a choice is stored as an empty name, which replaces the name of an earlier run;
// restoreLastWeapons() passes over it.
void MainDialog::keepLastWeapons() {
    QSettings settings = programSettings();
    settings.beginGroup(lastWeaponsGroup);
    // The chosen entries, not what may have been typed over them since.
    auto chosenName = [](const QComboBox* selector) {
        return selector->itemText(selector->currentIndex()); // empty for no choice
    };
    settings.setValue(lastPrimaryKey, chosenName(m_ui->primaryCombo));
    settings.setValue(lastOffHandKey, chosenName(m_ui->offCombo));
}

void MainDialog::editWeaponFileCommand() {
    WeaponFileDialog dialog(m_settings, this);
    if (dialog.exec() == QDialog::Accepted) {
        // Both hands lose their choice, and the figures with it.
        reloadWeaponList();
        showRefilledChoices();
    }
}

void MainDialog::findWeaponsCommand() {
    FinderDialog dialog(m_ui->primaryDpmEdit->text(), m_ui->offDpmEdit->text(),
                        m_ui->totalEdit->text(), m_profile, primaryChoice().carried(),
                        offHandChoice().carried(), m_settings, this);
    // Matched at this moment, so the finder gets the owned weapons as the current weapon list
    // knows them. Without a loaded file the finder is told of none.
    if (m_inventory.loaded()) {
        dialog.setInventory(m_inventory.match().owned, m_inventory.label());
    }
    dialog.exec();
}

// The dialog reads files into m_inventory itself, so a file opened there stays for the finder and
// the next visit. The hands are set only after the dialog has closed.
void MainDialog::inventoryCommand() {
    InventoryDialog dialog(m_inventory, m_profile, m_settings, this);
    dialog.exec();
    if (dialog.handsRequested()) {
        setHandsFromInventory();
    }
}

// Refills the selectors but not the figures around them, so callers follow it with
// showRefilledChoices(). Refill::Later skips the selectors and fits only while they are empty,
// since their entries would otherwise keep addresses from the list before the reload.
void MainDialog::reloadWeaponList(Refill refill) {
    // The selectors point into the list, so they are refilled before any
    // message box runs an event loop; the bad records are then shown in file
    // order, once the wait cursor is gone.
    std::vector<std::string> badRecords;
    {
        const WaitCursor wait;
        loadWeaponList(
            [&badRecords](const std::string& message) { badRecords.push_back(message); });
        if (refill == Refill::Selectors) {
            fillWeaponLists();
        }
    }
    for (const std::string& message : badRecords) {
        showMessage(this, fromDataText(message), MessageIcon::Warning);
    }
}

// Gives null for an index out of range as well as for an entry that stands for no weapon. A caller
// that has to tell the two apart looks at the index first, as choiceOf() does.
const Weapon* MainDialog::weaponAt(const QComboBox* selector, int index) {
    if (index < 0 || index >= selector->count()) {
        return nullptr;
    }
    return reinterpret_cast<const Weapon*>(selector->itemData(index, weaponRole).value<quintptr>());
}

// Three answers are kept apart: no entry chosen, an entry that means a bare hand, and a weapon.
// The first leaves the hand unrated, while a bare hand still has hand-to-hand damage and delay.
// The weapon is referred to, not copied, so a choice must not be kept across a reload.
HandChoice MainDialog::choiceOf(const QComboBox* selector) {
    const int index = selector->currentIndex();
    if (index < 0) {
        return HandChoice::noChoice();
    }
    const Weapon* weapon = weaponAt(selector, index);
    return weapon != nullptr ? HandChoice::holding(*weapon) : HandChoice::emptyHand();
}

HandChoice MainDialog::primaryChoice() const {
    return choiceOf(m_ui->primaryCombo);
}
HandChoice MainDialog::offHandChoice() const {
    return choiceOf(m_ui->offCombo);
}

// Works the type out from the selector itself, whereas m_primaryType holds what the last readout
// left. A bare hand counts as hand to hand, and no entry as no type.
WeaponType MainDialog::primaryChoiceType() const {
    const HandChoice choice = primaryChoice();
    if (!choice.hasEntry()) {
        return WeaponType::NoType;
    }
    return choice.carried() != nullptr ? choice.carried()->type : WeaponType::HandToHand;
}

// Filters by the class in m_profile, not by the class selector, so after a change of class
// readProfileFields() has to run first. Nothing but the two selectors is touched: choices and
// readouts are the caller's concern.
void MainDialog::fillWeaponLists() {
    const bool monk = m_profile.classBit == ClassBit::Monk;
    MainWeaponFilter filter(m_ui->restrictClassCheck->isChecked(), m_profile.classBit,
                            m_ui->restrictActiveCheck->isChecked(),
                            m_ui->restrictUnsuppressedCheck->isChecked());
    const WeaponList& list = weaponList();
    std::vector<const Weapon*> primary;
    std::vector<const Weapon*> off;
    primary.reserve(list.count());
    off.reserve(list.count());
    for (std::size_t i = 0; i < list.count(); ++i) {
        // The address of the list's own element goes into the selectors; a copy would be gone when
        // this method returns.
        const Weapon* w = &list.at(i);
        if (!filter.passes(*w)) {
            continue;
        }
        // The two tests are independent, so a weapon that fits either hand is listed in both
        // selectors.
        if (offeredForPrimaryHand(*w)) {
            primary.push_back(w);
        }
        if (offeredForOffHand(*w)) {
            off.push_back(w);
        }
    }
    std::vector<std::string_view> labels{noneLabel};
    // Only a Monk gets this second entry without a weapon.
    if (monk) {
        labels.push_back(fistLabel);
    }
    fillWeaponSelector(m_ui->primaryCombo, labels, std::move(primary), weaponRole);
    fillWeaponSelector(m_ui->offCombo, labels, std::move(off), weaponRole);
}

// Copies level, class and STR from the fields into m_profile, then applies the off-hand rule and
// rates. The rule comes first, because a class without an off hand drops the off-hand choice, and
// the rating must not count it. While reads are suspended, nothing happens at all.
void MainDialog::readProfileFields() {
    if (m_suspendProfileReads > 0) {
        return;
    }
    m_profile.level = static_cast<std::uint16_t>(leadingInt16(toDataText(m_ui->levelEdit->text())));
    const QVariant bit = m_ui->classCombo->currentData();
    // Without a chosen class entry the profile keeps the class it has.
    if (bit.isValid()) {
        m_profile.classBit = static_cast<ClassMask>(bit.toInt());
    }
    m_profile.str = static_cast<std::uint16_t>(leadingInt16(toDataText(m_ui->strEdit->text())));
    applyOffHandRule();
    rateBothHands();
}

// The order is minimum, mode, maximum, mean, swings per minute; rateBothHands() fills the fields
// by position, so its array has to keep the same one.
std::array<QLineEdit*, 5> MainDialog::spreadFields(bool primary) const {
    const ::Ui::MainDialog& ui = *m_ui;
    if (primary) {
        return {ui.primaryMinEdit, ui.primaryModeEdit, ui.primaryMaxEdit, ui.primaryMeanEdit,
                ui.primarySpmEdit};
    }
    return {ui.offMinEdit, ui.offModeEdit, ui.offMaxEdit, ui.offMeanEdit, ui.offSpmEdit};
}

// Evaluates both hands at once, since the total and the shares depend on the pair, and writes the
// figures into the window. It reads the selectors, m_profile and m_settings as they stand, so it
// comes last in a handler, after those have been brought up to date.
void MainDialog::rateBothHands() {
    ::Ui::MainDialog& ui = *m_ui;
    const HandChoice primary = primaryChoice();
    const Evaluation e = evaluateHands(primary, offHandChoice(), m_profile, m_settings);
    m_lastEvaluation = e;

    auto showValues = [](const HandRating& r, bool show, const std::array<QLineEdit*, 5>& fields) {
        const double values[5] = {r.minHit, r.modeHit, r.maxHit, r.meanHit, r.swingsPerMinute};
        for (int i = 0; i < 5; ++i) {
            // Figures that do not apply are shown as empty fields, not as zeros.
            if (show) {
                setRating(fields[i], values[i]);
            } else {
                fields[i]->clear();
            }
        }
    };

    setInteger(ui.primaryDpmEdit, e.primaryDpm);
    showValues(e.primary, e.primaryShowsValues, spreadFields(true));

    // applyOffHandRule() disables these two along with the rest of the off hand, so the rating has
    // to run after it: a bash is rated although no weapon can be chosen there.
    ui.offDpmLabel->setEnabled(e.offHandRated);
    ui.offDpmEdit->setEnabled(e.offHandRated);
    ui.offDpmLabel->setText(e.offHandIsBash ? QStringLiteral("Bash:")
                                            : QStringLiteral("Off hand:"));
    setInteger(ui.offDpmEdit, e.offHandDpm);
    showValues(e.offHand, e.offHandShowsValues, spreadFields(false));

    // The primary hand needs a chosen entry to be explained. For the off hand the rating decides,
    // which also covers a bash with no entry chosen.
    m_primaryWhyButton->setEnabled(primary.hasEntry());
    m_primaryWhyAction->setEnabled(primary.hasEntry());
    m_offWhyButton->setEnabled(e.offHandRated);
    m_offWhyAction->setEnabled(e.offHandRated);

    setInteger(ui.totalEdit, e.totalDpm);
    ui.careerButton->setEnabled(e.careerEnabled);
    setPercent(ui.primaryShareEdit, e.primaryShare);
    setPercent(ui.offShareEdit, e.offHandShare);
}

std::array<std::int32_t, careerLevels> MainDialog::careerSeries() const {
    // The qualified name reaches the free function; plain careerSeries would find this member and
    // not the engine's version.
    return hiltmark::careerSeries(primaryChoice(), offHandChoice(), m_profile, m_settings);
}

void MainDialog::showCareerGraph() {
    CareerGraphDialog dialog(careerSeries(), m_reference, selectedName(m_ui->primaryCombo),
                             selectedName(m_ui->offCombo), selectedName(m_ui->hasteCombo), this);
    dialog.exec();
}

// Serves the menu command, which brings no counts and lets the user pick a log in the dialog, and
// the splitter, which brings them. The choices are a snapshot, but m_settings is handed over by
// reference.
void MainDialog::showLogComparison(const LogCounts* counts, const QString& logPath,
                                   const QString& name) {
    const CompareChoices choices{m_profile,
                                 primaryChoice(),
                                 offHandChoice(),
                                 selectedName(m_ui->primaryCombo),
                                 selectedName(m_ui->offCombo),
                                 m_ui->hasteCombo->currentText()};
    LogCompareDialog dialog(choices, m_settings, this);
    if (counts) {
        dialog.showCounts(*counts, logPath, name);
    }
    dialog.exec();
    // The dialog may have written a new hit chance into m_settings, so the figures in this window
    // are rated again.
    if (dialog.settingsChanged()) {
        readProfileFields();
        rateBothHands();
    }
}

// An empty name means nothing was chosen before, and that hand is left alone. A name that is no
// longer offered clears the hand together with its readouts. For a name that is found only the
// index is set, so the caller still has to call showRefilledChoices().
void MainDialog::chooseAgain(const QString& primaryName, const QString& offName) {
    if (!primaryName.isEmpty()) {
        const int index = findIgnoringCase(m_ui->primaryCombo, primaryName);
        if (index >= 0) {
            m_ui->primaryCombo->setCurrentIndex(index);
        } else {
            clearPrimaryHand();
        }
    }
    if (!offName.isEmpty()) {
        const int index = findIgnoringCase(m_ui->offCombo, offName);
        if (index >= 0) {
            m_ui->offCombo->setCurrentIndex(index);
        } else {
            clearOffHand();
        }
    }
}

// Both names have to be read before the refill, which replaces the entries they come from.
void MainDialog::fillKeepingChoices() {
    const QString primaryName = m_ui->primaryCombo->currentText();
    const QString offName = m_ui->offCombo->currentText();
    fillWeaponLists();
    chooseAgain(primaryName, offName);
}

// The fields are read first, because the refill filters by the class they put into m_profile. That
// read already rates the hands once, still with the old entries; the last call replaces those
// figures with the ones for the refilled selectors.
void MainDialog::refillKeepingSelections() {
    readProfileFields();
    fillKeepingChoices();
    showRefilledChoices();
}

// Brings everything that depends on the choices into line after selectors were set in code. The
// rating goes last, because a readout without an entry clears fields that the rating has the final
// say on.
void MainDialog::showRefilledChoices() {
    showHandReadouts(true);
    showHandReadouts(false);
    updateSwapButton();
    rateBothHands();
}

void MainDialog::clearPrimaryHand() {
    m_ui->primaryCombo->setCurrentIndex(-1);
    showHandReadouts(true);
}

void MainDialog::clearOffHand() {
    m_ui->offCombo->setCurrentIndex(-1);
    showHandReadouts(false);
}

// Judges by m_primaryType, which showHandReadouts(true) sets; after a new primary choice the
// readout therefore has to come first.
void MainDialog::applyOffHandRule() {
    setOffHandEnabled(offHandAvailable(m_profile.classBit, m_primaryType));
}

// Switching off also drops the choice and empties the fields, so a weapon that cannot be held is
// not rated. Switching on brings no choice back, and leaves the info button to showHandReadouts(),
// which knows whether there is a weapon to describe.
void MainDialog::setOffHandEnabled(bool on) {
    ::Ui::MainDialog& ui = *m_ui;
    // 1023, 1046, 1018, 1001, 1019, 1008, 1043, 1033, 1000, 1103, 1105, 1241,
    // 1236, 1243, 1237, 1242, 1240, 1244, 1239, 1245, 1238.
    QWidget* const group[] = {
        ui.offDpmEdit,    ui.offDpmLabel, ui.offDamageEdit, ui.offDamageLabel, ui.offDelayEdit,
        ui.offDelayLabel, ui.offGroup,    ui.offCombo,      ui.offNameLabel,   ui.offTypeEdit,
        ui.offTypeLabel,  ui.offMinLabel, ui.offMinEdit,    ui.offModeLabel,   ui.offModeEdit,
        ui.offMaxLabel,   ui.offMaxEdit,  ui.offMeanLabel,  ui.offMeanEdit,    ui.offSpmLabel,
        ui.offSpmEdit};
    for (QWidget* w : group) {
        w->setEnabled(on);
    }
    if (on) {
        return;
    }
    ui.offInfoButton->setEnabled(false);
    ui.offCombo->setCurrentIndex(-1);
    for (QLineEdit* field :
         {ui.offTypeEdit, ui.offDamageEdit, ui.offDelayEdit, ui.offMinEdit, ui.offModeEdit,
          ui.offMaxEdit, ui.offMeanEdit, ui.offSpmEdit, ui.offDpmEdit}) {
        field->clear();
    }
}

// Both hands need an entry, and each weapon has to be allowed in the other hand. An off-hand-only
// weapon, a primary-only one or a two-hander in the primary hand rules the swap out. A bare hand
// passes: a one-handed sword in the primary hand and the empty entry in the off hand can be
// swapped, if the sword is not primary-only.
void MainDialog::updateSwapButton() {
    const HandChoice off = offHandChoice();
    const HandChoice primary = primaryChoice();
    bool enable = off.hasEntry() && primary.hasEntry();
    if (enable && off.carried() != nullptr) {
        enable = off.carried()->hand != handOffOnly;
    }
    if (enable && primary.carried() != nullptr) {
        enable =
            primary.carried()->hand != handPrimaryOnly && !isTwoHanded(primary.carried()->type);
    }
    m_ui->swapButton->setEnabled(enable);
}

// Covers the three answers of choiceOf() in turn, and sets m_primaryType on each way out for the
// primary hand, because the off-hand rule depends on it. The spread fields are cleared only when
// there is no entry; in the other two cases rateBothHands() writes them.
void MainDialog::showHandReadouts(bool primary) {
    ::Ui::MainDialog& ui = *m_ui;
    QComboBox* selector = primary ? ui.primaryCombo : ui.offCombo;
    QLineEdit* type = primary ? ui.primaryTypeEdit : ui.offTypeEdit;
    QLineEdit* damage = primary ? ui.primaryDamageEdit : ui.offDamageEdit;
    QLineEdit* delay = primary ? ui.primaryDelayEdit : ui.offDelayEdit;
    QPushButton* info = primary ? ui.primaryInfoButton : ui.offInfoButton;

    const HandChoice choice = choiceOf(selector);
    if (!choice.hasEntry()) {
        type->clear();
        damage->clear();
        delay->clear();
        for (QLineEdit* field : spreadFields(primary)) {
            field->clear();
        }
        info->setEnabled(false);
        if (primary) {
            m_primaryType = WeaponType::NoType;
        }
        return;
    }
    const Weapon* weapon = choice.carried();
    if (weapon == nullptr) {
        type->setText(fromDataText(typeDisplayName(WeaponType::HandToHand)));
        // A bare hand has no weapon record, so its damage and delay are worked out from the
        // profile.
        setInteger(damage, handToHandDamage(m_profile));
        setInteger(delay, handToHandDelay(m_profile));
        info->setEnabled(false);
        if (primary) {
            m_primaryType = WeaponType::HandToHand;
        }
        return;
    }
    type->setText(fromDataText(typeDisplayName(weapon->type)));
    setInteger(damage, weapon->damage);
    setInteger(delay, weapon->delay);
    info->setEnabled(true);
    if (primary) {
        m_primaryType = weapon->type;
    }
}

// Shows the readouts, then warns when a lore weapon is now in both hands. The warning takes
// nothing back: the choice stays as the user made it.
void MainDialog::showHandChoice(bool primary) {
    showHandReadouts(primary);
    QComboBox* selector = primary ? m_ui->primaryCombo : m_ui->offCombo;
    QComboBox* other = primary ? m_ui->offCombo : m_ui->primaryCombo;
    const Weapon* weapon = choiceOf(selector).carried();
    if (weapon != nullptr && weapon->lore) {
        const Weapon* otherWeapon = choiceOf(other).carried();
        // Compared by name, so two records of the same name count as the same item.
        if (otherWeapon != nullptr && otherWeapon->name == weapon->name) {
            showMessage(this, fromDataText(loreWarning), MessageIcon::Warning);
        }
    }
}

// The order is needed: the readout sets m_primaryType, the rule may then drop the off-hand weapon,
// and only after that do the swap button and the rating see the pair as it will stay.
void MainDialog::onPrimaryChanged() {
    showHandChoice(true);
    applyOffHandRule();
    updateSwapButton();
    rateBothHands();
}

// The off hand puts no limit on the primary one, so the off-hand rule need not run here.
void MainDialog::onOffHandChanged() {
    showHandChoice(false);
    updateSwapButton();
    rateBothHands();
}

void MainDialog::onHasteChanged() {
    QComboBox* box = m_ui->hasteCombo;
    const int index = box->currentIndex();
    // The entry's data is the haste in thousandths: 360 gives 360 * 0.001 = 0.36. Zero means no
    // haste, and the item's name is then cleared too, so that the profile does not name an item it
    // gets nothing from.
    const int value = index >= 0 ? box->itemData(index).toInt() : 0;
    if (value != 0) {
        m_profile.haste = value * 0.001;
        m_profile.hasteItemName = toDataText(box->itemText(index));
    } else {
        m_profile.haste = 0.0;
        m_profile.hasteItemName.clear();
    }
    rateBothHands();
}

// Both names are read before either selector changes, or the second hand would get its own weapon
// back. Setting the index runs no handler, so both are called below, the primary one first because
// it decides whether the off hand may stay.
void MainDialog::swapHands() {
    const QString primaryName = m_ui->primaryCombo->currentText();
    const QString offName = m_ui->offCombo->currentText();
    if (!primaryName.isEmpty()) {
        m_ui->offCombo->setCurrentIndex(findIgnoringCase(m_ui->offCombo, primaryName));
    }
    if (!offName.isEmpty()) {
        m_ui->primaryCombo->setCurrentIndex(findIgnoringCase(m_ui->primaryCombo, offName));
    }
    onPrimaryChanged();
    onOffHandChanged();
}

void MainDialog::onClassChanged() {
    // The class shown chosen again is no change.
    const QVariant bit = m_ui->classCombo->currentData();
    // m_profile still holds the old class here, since the selector's new one is copied only by the
    // readProfileFields() call inside the refill. Without this test, picking the same class would
    // refill the lists and repeat the Rogue's note.
    if (bit.isValid() && static_cast<ClassMask>(bit.toInt()) == m_profile.classBit) {
        return;
    }
    refillKeepingSelections();
    // Shown after the refill, so the window behind the message already has the new class's weapons
    // and figures.
    if (m_profile.classBit == ClassBit::Rogue) {
        showMessage(this, QString::fromLatin1(backstabNote), MessageIcon::Warning);
    }
}

// The number picks the same place in three arrays: the boxes, the settings and
// m_restrictionAtRefill. 0 is the class, 1 active and 2 unsuppressed, as connectControls() passes
// them. The setting is stored in any case; the lists are refilled only when the state differs from
// the one noted at the last refill from here.
void MainDialog::onRestrictionClicked(int box) {
    QCheckBox* const boxes[] = {m_ui->restrictClassCheck, m_ui->restrictActiveCheck,
                                m_ui->restrictUnsuppressedCheck};
    const bool state = boxes[box]->isChecked();
    bool* const fields[] = {&m_settings.restrictToClass, &m_settings.restrictToActive,
                            &m_settings.restrictToUnsuppressed};
    *fields[box] = state;
    if (state == m_restrictionAtRefill[box]) {
        return;
    }
    m_restrictionAtRefill[box] = state;
    if (box == 0) {
        // A class restriction keeps what can still be held.
        fillKeepingChoices();
    } else {
        // The other two restrictions refill without choosing again, so both hands start over.
        fillWeaponLists();
    }
    showRefilledChoices();
}

void MainDialog::showWeaponInfo(QComboBox* selector) {
    if (const Weapon* weapon = choiceOf(selector).carried()) {
        showWeaponInformation(*weapon, m_settings, this);
    }
}

void MainDialog::setReference() {
    // Refused before anything is stored, so the reference set earlier stays whole.
    if (refuseUnstorableText(this,
                             {m_ui->primaryCombo->currentText(), m_ui->offCombo->currentText()})) {
        return;
    }
    m_reference.primaryName = referenceName(toDataText(m_ui->primaryCombo->currentText()));
    m_reference.offName = referenceName(toDataText(m_ui->offCombo->currentText()));
    // The chosen entry's text is taken, not what may be typed over it; without an entry the name
    // is empty, which selectReference() takes as no haste item.
    const int haste = m_ui->hasteCombo->currentIndex();
    m_reference.hasteName =
        haste >= 0 ? referenceName(toDataText(m_ui->hasteCombo->itemText(haste))) : std::string();
    m_reference.label =
        referenceLabel(m_reference.primaryName, m_reference.offName, m_reference.hasteName);
    // The series is stored as numbers, so later changes of weapons or options do not move the
    // reference in the career graph.
    m_reference.careerDpm = careerSeries();
}

// Each part is looked up by name on its own: one that is missing is reported, leaves its selector
// as it was and does not hold up the others. An empty weapon name is passed over, while an empty
// haste name clears the haste selector.
void MainDialog::selectReference() {
    const char* const notFound =
        "The reference weapon for the %s hand (%s) was not found in the current list of valid "
        "weapons for that hand.  Check that the current class is able to use the this weapon.";
    auto chooseWeapon = [this, notFound](QComboBox* selector, const std::string& name,
                                         const char* hand) {
        if (name.empty()) {
            return;
        }
        const int index = findIgnoringCase(selector, fromDataText(name));
        if (index >= 0) {
            selector->setCurrentIndex(index);
        } else {
            showMessage(this, fromDataText(formatText(notFound, hand, name.c_str())),
                        MessageIcon::Warning);
        }
    };
    chooseWeapon(m_ui->primaryCombo, m_reference.primaryName, "primary");
    chooseWeapon(m_ui->offCombo, m_reference.offName, "off");
    if (!m_reference.hasteName.empty()) {
        const int index = findIgnoringCase(m_ui->hasteCombo, fromDataText(m_reference.hasteName));
        if (index >= 0) {
            m_ui->hasteCombo->setCurrentIndex(index);
        } else {
            showMessage(
                this,
                fromDataText(formatText("The reference haste item (%s) was not found in the "
                                        "current list of haste items.",
                                        m_reference.hasteName.c_str())),
                MessageIcon::Warning);
        }
    } else {
        m_ui->hasteCombo->setCurrentIndex(-1);
    }
    // The selectors were set in code, so the handlers are called now. Primary comes before off
    // hand: a two-handed reference weapon makes the off-hand rule drop the other choice, and the
    // last call then shows that hand as it ended up.
    onHasteChanged();
    onPrimaryChanged();
    onOffHandChanged();
}

// Setting the level and STR fields would each read the profile and rate the hands, the first time
// with the new level beside the old STR. The counter holds those reads back until the fields,
// settings and profile agree.
void MainDialog::restoreDefaults() {
    ++m_suspendProfileReads;
    m_ui->levelEdit->setText(QString::number(defaultLevel));
    m_ui->strEdit->setText(QString::number(defaultStr));
    m_ui->classCombo->setCurrentIndex(0);
    // All fourteen fields, the three restrictions included: the boxes keep
    // their state, and the next click on one copies it again.
    m_settings = CalcSettings{};
    resetProfileDefaults(m_profile);
    m_ui->hasteCombo->setCurrentIndex(-1);
    --m_suspendProfileReads;
    // The weapon that stays chosen keeps its type, so the off-hand rule sees a
    // two-handed weapon that is still held.
    m_primaryType = primaryChoiceType();
    // Has to follow the decrement, since the read it begins with does nothing while reads are
    // suspended.
    refillKeepingSelections();
}

// Returns false when the file gave no data, and the window then keeps what it showed. Otherwise
// the class and the fields are set first, the stored settings and profile are laid over them, and
// a refill at the end filters and rates with the result.
bool MainDialog::loadProfile(const std::string& path) {
    // Any profile may have been saved in place and cut short, not only the
    // default one the start looks at.
    for (const std::string& note : recoverInterruptedWrites(path)) {
        showMessage(this, QString::fromStdString(note), MessageIcon::Information);
    }
    const ProfileRead read = readProfile(path);
    if (read.fault == ProfileRead::Fault::NotAProfile) {
        // Not a file that cannot be opened (that stays unsaid): the user
        // chose a file that is something else, and the shut-down would write
        // over it.
        showMessage(this, fromPathText(notAProfileText(path, read.detail)), MessageIcon::Warning);
    }
    if (!read.data) {
        return false;
    }
    const ProfileData& data = *read.data;
    ::Ui::MainDialog& ui = *m_ui;
    ui.classCombo->setCurrentIndex(data.classIndex);

    const QString level = fromDataText(data.levelText);
    const QString str = fromDataText(data.strText);
    // Compared before the fields are written, because textChanged is sent only for a text that
    // differs, and the class index set above runs no handler of its own.
    const bool textsChange = ui.levelEdit->text() != level || ui.strEdit->text() != str;
    ui.levelEdit->setText(level);
    ui.strEdit->setText(str);
    if (!textsChange) {
        // Unchanged texts run no handler; the class still has to be read.
        readProfileFields();
    }

    applyStoredSettings(data.settings, m_settings);
    applyStoredProfile(data.profile, m_profile);

    const std::string& name = m_profile.hasteItemName;
    // The stored name need only be the beginning of an entry's text, letter case ignored, and the
    // first such entry is taken. Only the index is set: onHasteChanged() is not called, so the
    // profile's haste is not worked out again from the entry.
    for (int i = 0; i < ui.hasteCombo->count(); ++i) {
        if (startsWithIgnoringCase(toDataText(ui.hasteCombo->itemText(i)), name)) {
            ui.hasteCombo->setCurrentIndex(i);
            break;
        }
    }

    m_reference = data.reference;
    setProfileTitle(fromPathText(profileWindowTitle(path)));
    // The profile holds no weapons, so those chosen stay if the loaded class is still offered
    // them.
    refillKeepingSelections();
    return true;
}

WriteResult MainDialog::saveProfile(const std::string& path) {
    ProfileData data;
    data.classIndex = m_ui->classCombo->currentIndex();
    // Level and STR are saved as the text in the fields, not as the numbers read from it, and
    // loadProfile() puts them back the same way.
    data.levelText = toDataText(m_ui->levelEdit->text());
    data.strText = toDataText(m_ui->strEdit->text());
    data.settings = m_settings;
    data.profile = m_profile;
    // An assignment keeps the target's haste item name (see CharacterProfile).
    data.profile.hasteItemName = m_profile.hasteItemName;
    data.reference = m_reference;
    return writeProfileFile(path, data);
}

void MainDialog::reportWriteFailure(const WriteResult& result) {
    if (!result) {
        showMessage(this, fromPathText(result.error), MessageIcon::Warning);
    }
}

void MainDialog::openProfileCommand() {
    FileRequest request;
    request.title = QStringLiteral("Open profile");
    request.filter = fromDataText(profileFilter());
    request.defaultExtension = fromDataText(profileExtension());
    request.initialName = fromDataText(defaultProfileName());
    const std::optional<QString> chosen = prompter().openFile(this, request);
    // A cancelled chooser keeps both the loaded profile and the path it is saved to.
    if (!chosen) {
        return;
    }
    currentProfilePath() = toPathText(*chosen);
    loadProfile(currentProfilePath());
}

void MainDialog::saveProfileCommand() {
    reportWriteFailure(saveProfile(currentProfilePath()));
}

void MainDialog::saveProfileAsCommand() {
    FileRequest request;
    request.title = QStringLiteral("Save profile as");
    request.filter = fromDataText(profileFilter());
    request.defaultExtension = fromDataText(profileExtension());
    request.initialName = fromPathText(currentProfilePath());
    request.confirmOverwrite = true;
    const std::optional<QString> chosen = prompter().saveFile(this, request);
    if (!chosen) {
        return;
    }
    // From here on this file is the current profile: Save and the closing window write to it as
    // well.
    currentProfilePath() = toPathText(*chosen);
    reportWriteFailure(saveProfile(currentProfilePath()));
    setProfileTitle(fromPathText(profileWindowTitle(currentProfilePath())));
}

// The first call saves the profile and the weapon names, then closes. A failed save opens a
// message box, whose event loop can bring a second call; m_closing sends that one straight to the
// base class, so nothing is saved twice. A window that was never started holds no profile, and
// saving its empty fields would write over a real one.
void MainDialog::done(int result) {
    if (m_started && !m_closing) {
        m_closing = true;
        reportWriteFailure(saveProfile(currentProfilePath()));
        keepLastWeapons();
        closeHelp();
        QDialog::done(result);
        m_closing = false;
        return;
    }
    QDialog::done(result);
}

// Commands added to the system menu arrive as native messages. One that has been run is answered
// here, and true keeps Qt from handling it further; the rest go on to the base class.
bool MainDialog::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (runSystemMenuCommand(this, eventType, message)) {
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}

// Enter outside a button and Escape go through accept() and reject(), which both lead to done(),
// so either way of closing saves the profile.
void MainDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // A focused button takes Enter as a click, as on the desktop's own
        // dialogs; anywhere else Enter closes the window.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            accept();
        }
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace hiltmark::ui
