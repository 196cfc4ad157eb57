// The menu commands that open the editing dialogs from the main window, and
// what the window does with their outcome.

#include "data/haste_file.h"
#include "data/names.h"
#include "engine/evaluation.h"
#include "ui/main_window_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace hiltmark::ui::test {
namespace {

// The weapon and haste files are written before start(), because the window reads its lists from
// them. Each test then begins with Short Sword in the primary hand. In the dialogs used here,
// button 1 accepts and button 2 cancels.
class MainDialogCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        writeWeapons({weapon("Short Sword", WeaponType::OneHandSlash, 8, 25),
                      weapon("Iron Mace", WeaponType::OneHandBlunt, 12, 30)});
        writeHaste({{"Cloak", 0.21, ""}, {"Sash", 0.125, ""}});
        start();
        choose(1032, "Short Sword");
    }

    static void press(QDialog& dialog, int id) { findControl<QPushButton>(&dialog, id)->click(); }

    // Makes the named entry current, so that the button pressed next acts on it. The name must
    // match exactly one entry.
    static void select(QDialog& dialog, int listId, const QString& name) {
        auto* list = findControl<QListWidget>(&dialog, listId);
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
    }

    // A text that is no number reads as 0, the same as an empty display.
    int shownDpm() { return text(1017).toInt(); }

    // Rates the window's present choices, profile and settings afresh with the engine. The tests
    // thus check that the display was brought up to date, without fixed damage figures that would
    // change with the formulas.
    int expectedDpm() {
        return evaluateHands(window().primaryChoice(), window().offHandChoice(), window().profile(),
                             window().settings())
            .primaryDpm;
    }
};

// The field takes a percentage and the setting holds a share: 90 becomes 0.9. After the cancel the
// setting is still 0.6, and the rating must not have moved.
TEST_F(MainDialogCommandsTest, CalculationOptionsOkRatesAgainAndCancelChangesNothing) {
    const int before = shownDpm();
    commandWithDialog(32781, [](QDialog& d) {
        findControl<QLineEdit>(&d, 1004)->setText("90");
        press(d, 2);
    });
    EXPECT_DOUBLE_EQ(window().settings().hitChance, 0.6);
    EXPECT_EQ(shownDpm(), before);

    commandWithDialog(32781, [](QDialog& d) {
        findControl<QLineEdit>(&d, 1004)->setText("90");
        press(d, 1);
    });
    EXPECT_DOUBLE_EQ(window().settings().hitChance, 0.9);
    EXPECT_GT(shownDpm(), before);
    EXPECT_EQ(shownDpm(), expectedDpm());
}

TEST_F(MainDialogCommandsTest, TheHasteListFollowsTheDelayReductionDisplay) {
    const QAbstractItemModel* model = combo(1250)->model();
    EXPECT_EQ(model->index(1, 1).data().toString(), "21.0%");
    commandWithDialog(32781, [](QDialog& d) {
        findControl<QCheckBox>(&d, 1249)->click();
        press(d, 1);
    });
    ASSERT_TRUE(window().settings().hasteAsDelayReduction);
    EXPECT_EQ(model->index(1, 1).data().toString(), "17.4%");
    EXPECT_EQ(combo(1250)->itemText(1), "Cloak");
}

TEST_F(MainDialogCommandsTest, WielderOptionsStoreTheUnmaxedSkillAndRateAgain) {
    const int before = shownDpm();
    commandWithDialog(32793, [](QDialog& d) {
        findControl<QLineEdit>(&d, 1081)->setText("150");
        press(d, 1);
    });
    // Field 1081 belongs to the first weapon skill, the one Short Sword is rated with, so lowering
    // it must lower the figure on screen.
    EXPECT_EQ(window().profile().weaponSkills[0], 150);
    EXPECT_LT(shownDpm(), before);
    EXPECT_EQ(shownDpm(), expectedDpm());
}

TEST_F(MainDialogCommandsTest, WeaponFileOkReloadsTheListsAndClearsBothHands) {
    // Queued before the dialog opens, as the answer to the question asked when the entry is
    // deleted.
    prompts.answers.push_back(MessageAnswer::Yes);
    commandWithDialog(32771, [](QDialog& d) {
        select(d, 1155, "Short Sword");
        press(d, 1181);
        press(d, 1);
    });
    EXPECT_EQ(entries(1032), (QStringList{"-- None --", "Iron Mace"}));
    // No entry is selected at all; "-- None --" would be index 0.
    EXPECT_EQ(combo(1032)->currentIndex(), -1);
    // Nothing on screen belongs to the weapon that was chosen.
    EXPECT_EQ(text(1017), "0");
    EXPECT_EQ(text(1024), "0");
    EXPECT_TRUE(text(1104).isEmpty());
    EXPECT_TRUE(text(1012).isEmpty());
    EXPECT_TRUE(text(1231).isEmpty());
    EXPECT_FALSE(enabled(1039));
    ASSERT_EQ(weaponList().count(), 1u);
    EXPECT_EQ(weaponList().at(0).name, "Iron Mace");
}

// The entry is deleted inside the dialog just as in the test above, but the window's list takes
// over the change only on OK.
TEST_F(MainDialogCommandsTest, WeaponFileCancelLeavesListAndChoice) {
    prompts.answers.push_back(MessageAnswer::Yes);
    commandWithDialog(32771, [](QDialog& d) {
        select(d, 1155, "Short Sword");
        press(d, 1181);
        press(d, 2);
    });
    EXPECT_EQ(combo(1032)->currentText(), "Short Sword");
    EXPECT_EQ(weaponList().count(), 2u);
}

TEST_F(MainDialogCommandsTest, HasteFileOkWritesTheFileButLeavesTheHasteSelector) {
    prompts.answers.push_back(MessageAnswer::Yes);
    commandWithDialog(32789, [](QDialog& d) {
        select(d, 1168, "Cloak");
        press(d, 1182);
        press(d, 1);
    });
    const std::vector<HasteItem> saved = loadHasteItems(hasteFileName());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Sash");
    // The selector still offers the Cloak that the file no longer has. This differs from the
    // weapon file, whose OK reloads the lists.
    EXPECT_EQ(entries(1250), (QStringList{"-- None --", "Cloak", "Sash"}));
}

// The menus are flattened into one string, with "-" for a separator and "|" closing each menu, so
// a moved, missing or added command fails the single comparison.
TEST_F(MainDialogCommandsTest, MenusHoldEveryCommandInOrder) {
    QStringList texts;
    for (QAction* menu : findControl<QWidget>(&window(), 134)->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        texts << QStringLiteral("|");
    }
    EXPECT_EQ(texts.join(QLatin1Char(',')),
              "&Open profile...,&Save profile,Save profile &as...,-,Edit &weapon file...,"
              "Edit &haste item file...,Weapons I ow&n...,-,&Import weapons from a server "
              "table...,Change se&rver...,Compare with a combat &log...,-,E&xit,|,"
              "Set &current weapons as reference,"
              "&Select current reference configuration,-,Calculation &options...,"
              "&Wielder options...,&Restore default settings,|,&Using Hiltmark...,-,"
              "View &startup message...,-,&About Hiltmark...,|");
}

} // namespace
} // namespace hiltmark::ui::test
