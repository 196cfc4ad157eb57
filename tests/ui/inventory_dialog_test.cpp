// "Weapons I own": reading the inventory file, the hands from it, the file
// remembered in the settings, the finder's limits and the information view's
// sources.

#include "data/weapon_origin.h"
#include "main_window_fixture.h"
#include "scripted_prompter.h"
#include "ui/control_id.h"
#include "ui/inventory_dialog.h"
#include "ui/program_settings.h"
#include "ui/weapon_editor_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace hiltmark::ui {
namespace {

using test::weapon;

// Drives the owned-weapons dialog, the finder and the information view through the main window,
// using a weapon file, a sources file and an inventory file written anew for each test. Item
// numbers tie the three together: the number in a weapon's notes is also the key of its sources
// entry and the ID in the inventory. The inventory's path is kept in the program settings, which
// outlast a single window, so setup and teardown both clear that group. A test that wants the
// inventory read at startup stores the path before start(); the first test picks the file in the
// dialog instead.
class InventoryWindowTest : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A path left in the settings would be read by start(), and the first test expects a
        // dialog with no inventory yet.
        programSettings().remove(QStringLiteral("inventory"));
        Weapon sword = weapon("Fine Steel Long Sword", WeaponType::OneHandSlash, 6, 28);
        sword.notes = "server item 5350";
        Weapon dagger = weapon("Fine Steel Dagger", WeaponType::OneHandPiercing, 3, 19);
        dagger.notes = "server item 7350";
        Weapon blade = weapon("Jagged Blade of Mourning", WeaponType::OneHandSlash, 12, 25);
        blade.notes = "server item 5661";
        // The information view test relies on this order: it takes the dagger as at(1) and the
        // blade as at(2).
        writeWeapons({sword, dagger, blade});
        WeaponSources sources;
        sources.items[5350] = {"Fine Steel Long Sword", Era::Classic, {"Befallen"}, {}};
        sources.items[7350] = {"Fine Steel Dagger", Era::Classic, {}, {"North Qeynos"}};
        sources.items[5661] = {"Jagged Blade of Mourning", Era::Kunark, {"Chardok"}, {}};
        // The club has a sources entry but is missing from the weapon file, so it has to turn up
        // in the dialog's notes and not among the owned weapons.
        sources.items[6001] = {"Club", Era::Classic, {}, {}};
        ASSERT_TRUE(writeSourcesFile(sourcesPathFor(weaponFileName()), sources));
        writeText(inventoryPath, "Location\tName\tID\tCount\tSlots\r\n"
                                 "Primary\tFine Steel Long Sword\t5350\t1\t0\r\n"
                                 "Secondary\tFine Steel Dagger\t7350\t1\t0\r\n"
                                 "General1\tClub\t6001\t1\t0\r\n"
                                 "General2 broken\r\n"
                                 "Bank1\tJagged Blade of Mourning\t5661\t1\t0\r\n");
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        // Cleared after the base teardown, so that whatever is written to this group while the
        // window goes away is removed as well.
        programSettings().remove(QStringLiteral("inventory"));
    }

    // A missing control is recorded as a failure and null is returned. ASSERT_NE cannot stand
    // here, because a fatal assertion needs a function that returns void.
    template <typename T> static T* in(QDialog& dialog, int id) {
        T* found = findControl<T>(&dialog, id);
        EXPECT_NE(found, nullptr) << "control " << id;
        return found;
    }

    // Set while the fixture is constructed, before SetUp runs, so path() has to work as soon as
    // the base class exists. The file itself is there from SetUp on.
    QString inventoryPath = path(QStringLiteral("Bob-Inventory.txt"));
};

TEST_F(InventoryWindowTest, OpenShowsTheOwnedWeaponsAndSetsTheHandsToTheWornOnes) {
    start();
    // Declared outside the lambda so that the dialog's figures survive it and can be compared with
    // the main window's afterwards. They are taken before any sorting, so they stay in the order
    // of the file: sword, dagger, blade.
    QStringList dpms;
    chooseClass(QStringLiteral("Warrior"));
    // The answer has to be queued before the click on 1424, which asks for the file.
    prompts.fileAnswers.push_back(inventoryPath);
    commandWithDialog(32801, [&](QDialog& dialog) {
        // There are no hands to set until an inventory has been read; the same button is pressed
        // at the end.
        EXPECT_FALSE(in<QPushButton>(dialog, 1426)->isEnabled());
        in<QPushButton>(dialog, 1424)->click();
        EXPECT_TRUE(in<QLabel>(dialog, 1421)->text().startsWith("Bob-Inventory.txt, written "))
            << in<QLabel>(dialog, 1421)->text().toStdString();
        QTreeWidget* owned = in<QTreeWidget>(dialog, 1422);
        // Five lines follow the header, but the broken one and the club drop out, leaving the two
        // worn weapons and the one in the bank.
        ASSERT_EQ(owned->topLevelItemCount(), 3);
        EXPECT_EQ(owned->topLevelItem(2)->text(0), "bank");
        EXPECT_EQ(owned->topLevelItem(2)->text(1), "Bank1");
        EXPECT_EQ(owned->headerItem()->text(3), "Primary DPM");
        EXPECT_EQ(owned->headerItem()->text(4), "Off-hand DPM");
        EXPECT_EQ(owned->topLevelItem(2)->text(5), "Kunark; drops in Chardok");
        EXPECT_EQ(owned->topLevelItem(2)->toolTip(5), "Kunark; drops in Chardok");
        // Each weapon alone in either hand: the primary figure is the main
        // window's for that weapon with the off hand left empty.
        dpms = {owned->topLevelItem(0)->text(3), owned->topLevelItem(1)->text(3),
                owned->topLevelItem(2)->text(3)};
        // toInt() gives 0 for text that is no number, so an empty or dashed cell fails here too.
        for (int row = 0; row < 3; ++row) {
            EXPECT_GT(owned->topLevelItem(row)->text(4).toInt(), 0) << row;
        }
        // Sorted by a column as numbers, not as text (12 after 9 going down).
        owned->sortByColumn(3, Qt::DescendingOrder);
        for (int row = 1; row < 3; ++row) {
            EXPECT_GE(owned->topLevelItem(row - 1)->text(3).toInt(),
                      owned->topLevelItem(row)->text(3).toInt());
        }
        owned->sortByColumn(0, Qt::AscendingOrder); // worn first, in the file's order
        EXPECT_EQ(in<QPlainTextEdit>(dialog, 1423)->toPlainText(),
                  "line 5: has 1 column where a slot has 5 (location, name, number, count, "
                  "slots); the line is left out.\n"
                  "\"Club\" (server item 6001, General1) is a weapon the weapon file does not "
                  "hold.");
        // Puts the weapons of the Primary and Secondary lines into the window's hands, as the two
        // combo boxes show below.
        in<QPushButton>(dialog, 1426)->click();
    });
    EXPECT_EQ(combo(1032)->currentText(), "Fine Steel Long Sword");
    EXPECT_EQ(combo(1033)->currentText(), "Fine Steel Dagger");
    EXPECT_FALSE(text(1023).isEmpty()); // the off hand is rated
    const QStringList names = {"Fine Steel Long Sword", "Fine Steel Dagger",
                               "Jagged Blade of Mourning"};
    // An index of -1 leaves the off hand without a selection. The dialog rated each weapon alone,
    // so a dagger still held there would make the two figures answer different questions.
    combo(1033)->setCurrentIndex(-1);
    for (int row = 0; row < 3; ++row) {
        choose(1032, names[row]);
        EXPECT_EQ(text(1017), dpms[row]) << names[row].toStdString();
    }
    choose(1032, "Fine Steel Long Sword");
    EXPECT_EQ(programSettings().value(QStringLiteral("inventory/file")).toString(), inventoryPath);
    // The broken line and the club are told in the dialog's text field; neither may raise a
    // message box.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(InventoryWindowTest, TheFileOfTheLastRunIsReadAtTheStartAndAgainOnRequest) {
    // Has to come before start(), which reads the remembered file.
    programSettings().setValue(QStringLiteral("inventory/file"), inventoryPath);
    start();
    ASSERT_TRUE(window().inventory().loaded());
    EXPECT_EQ(window().inventory().match().owned.size(), 3u);

    // Replaces the file behind the running program. The dialog must go on showing the three
    // weapons read earlier until 1425 reads the same path again and finds one.
    writeText(inventoryPath, "Location\tName\tID\tCount\tSlots\r\n"
                             "Primary\tJagged Blade of Mourning\t5661\t1\t0\r\n");
    commandWithDialog(32801, [&](QDialog& dialog) {
        EXPECT_EQ(in<QTreeWidget>(dialog, 1422)->topLevelItemCount(), 3); // as read at the start
        in<QPushButton>(dialog, 1425)->click();
        EXPECT_EQ(in<QTreeWidget>(dialog, 1422)->topLevelItemCount(), 1);
        dialog.accept();
    });

    // A file that is no inventory file is refused and the last one stays.
    prompts.fileAnswers.push_back(path(weaponFileName().c_str()));
    commandWithDialog(32801, [&](QDialog& dialog) {
        in<QPushButton>(dialog, 1424)->click();
        EXPECT_EQ(in<QTreeWidget>(dialog, 1422)->topLevelItemCount(), 1);
        dialog.accept();
    });
    // The weapon file exists and can be read, so the refusal comes from its first line and not
    // from a failed open.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              path(weaponFileName().c_str()) +
                  " is not an inventory file: its first line does not begin with the column "
                  "\"Location\".");
    EXPECT_EQ(programSettings().value(QStringLiteral("inventory/file")).toString(), inventoryPath);
}

TEST_F(InventoryWindowTest, TheFinderTakesTheEraAndTheOwnedWeapons) {
    programSettings().setValue(QStringLiteral("inventory/file"), inventoryPath);
    start();
    chooseClass(QStringLiteral("Warrior"));
    // Runs one search and returns the names found, joined by commas. A list line reads "name -
    // figure", so the part before the first " - " is the name. Sorting by name keeps the expected
    // strings independent of the ratings.
    auto search = [](QDialog& dialog) {
        findControl<QRadioButton>(&dialog, 1093)->click();
        findControl<QLineEdit>(&dialog, 1211)->setText(QStringLiteral("0"));
        findControl<QRadioButton>(&dialog, 1217)->click(); // by name
        findControl<QPushButton>(&dialog, 1070)->click();
        QStringList names;
        QListWidget* list = findControl<QListWidget>(&dialog, 1069);
        for (int row = 0; row < list->count(); ++row) {
            names << list->item(row)->text().section(QStringLiteral(" - "), 0, 0);
        }
        return names.join(QLatin1Char(','));
    };
    bool ran = false;
    // click(1062) opens a modal dialog and does not return until it closes, so the checks are
    // queued first and run inside the dialog's own event loop. The flag proves that they ran at
    // all.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_TRUE(in<QLabel>(*dialog, 1415)->text().startsWith("Bob-Inventory.txt, written "));
        QCheckBox* owned = in<QCheckBox>(*dialog, 1412);
        ASSERT_TRUE(owned->isEnabled());
        // This choice opens up once the owned box is ticked, so it is clicked further down, after
        // that box.
        EXPECT_FALSE(in<QRadioButton>(*dialog, 1414)->isEnabled());
        EXPECT_EQ(search(*dialog),
                  "Fine Steel Dagger,Fine Steel Long Sword,Jagged Blade of Mourning");
        QListWidget* list = in<QListWidget>(*dialog, 1069);
        // The line in words, then where the weapon lies and comes from.
        const QString tip = list->item(1)->toolTip();
        // The tip says the list line again in words: "name - figure" becomes "name: figure DPM in
        // the ...". Row 1 is the long sword, second by name.
        EXPECT_TRUE(tip.startsWith(list->item(1)->text().section(" - ", 0, 0) + ": " +
                                   list->item(1)->text().section(" - ", 1) + " DPM in the "))
            << tip.toStdString();
        EXPECT_TRUE(tip.endsWith("\nowned: worn (Primary); classic; drops in Befallen"))
            << tip.toStdString();
        // Limits the search to owned weapons. The blade lies in the bank, so it drops out at first
        // and comes back with the wider choice 1414.
        owned->click();
        EXPECT_EQ(search(*dialog), "Fine Steel Dagger,Fine Steel Long Sword");
        in<QRadioButton>(*dialog, 1414)->click();
        EXPECT_EQ(search(*dialog),
                  "Fine Steel Dagger,Fine Steel Long Sword,Jagged Blade of Mourning");
        QComboBox* era = in<QComboBox>(*dialog, 1411);
        ASSERT_EQ(era->count(), 6);
        EXPECT_EQ(era->itemText(5), "Planes of Power");
        era->setCurrentIndex(1);
        // Qt emits activated when a user picks an entry, not on setCurrentIndex(), so the test
        // sends the signal itself. The blade is from Kunark and is dropped, while the two classic
        // weapons stay.
        emit era->activated(1);
        EXPECT_EQ(search(*dialog), "Fine Steel Dagger,Fine Steel Long Sword");
        // Ends the modal loop, without which click(1062) would never return.
        dialog->reject();
    });
    click(1062);
    EXPECT_TRUE(ran);
}

TEST_F(InventoryWindowTest, TheInformationViewShowsEraDropsAndMerchantsApart) {
    start();
    loadWeaponList({});
    ASSERT_EQ(weaponList().count(), 3u);
    const CalcSettings settings;
    // Builds the information view, selected by the last argument, and returns era, drops and
    // merchants as text. The fields are filled by the constructor, so the dialog need not be
    // shown.
    auto fields = [&](const Weapon& w) {
        WeaponEditorDialog view(nullptr, &w, settings, true);
        return std::vector<QString>{findControl<QLineEdit>(&view, 1401)->text(),
                                    findControl<QPlainTextEdit>(&view, 1402)->toPlainText(),
                                    findControl<QPlainTextEdit>(&view, 1403)->toPlainText()};
    };
    // The dagger has a merchant and no drop, the blade a drop and no merchant, so each field is
    // seen both filled and as "(none known)".
    EXPECT_EQ(fields(weaponList().at(1)),
              (std::vector<QString>{"classic", "(none known)", "North Qeynos"}));
    EXPECT_EQ(fields(weaponList().at(2)),
              (std::vector<QString>{"Kunark", "Chardok", "(none known)"}));
    Weapon own = weapon("My Own", WeaponType::OneHandSlash, 5, 20);
    EXPECT_EQ(fields(own)[0], "unknown (no known source)");
    // The editor has no such fields to show.
    WeaponEditorDialog editor(nullptr, &own, settings, false);
    // The dialog was never shown, so isVisible() would be false for any control in it.
    // isVisibleTo() tells whether the field would appear if the dialog were shown.
    EXPECT_FALSE(findControl<QLineEdit>(&editor, 1401)->isVisibleTo(&editor));
}

} // namespace
} // namespace hiltmark::ui
