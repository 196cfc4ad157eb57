/*
 * Works the calculation options dialog through its numbered fields, boxes and buttons, then looks
 * at the CalcSettings it was built on. The dialog shows fractions as whole percentages and keeps
 * edits to itself until OK, which writes them back into the caller's object. Weights that are
 * negative or do not add up to 100 are refused with a message and the dialog stays open, except
 * that three zeros mean keeping the old weights. Messages arrive in a scripted prompter, where a
 * test can read them or see that there were none.
 */
#include "ui/calc_options_dialog.h"

#include "scripted_prompter.h"
#include "ui/control_id.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <gtest/gtest.h>

namespace hiltmark::ui {
namespace {

const QString negativeMessage = "You cannot have negative weightings for the damage curve.";
const QString sumMessage = "The sum of the weightings in the damage curve must be 100.";

class CalcOptionsDialogTest : public ::testing::Test {
protected:
    QLineEdit* field(CalcOptionsDialog& dialog, int id) {
        QLineEdit* edit = findControl<QLineEdit>(&dialog, id);
        // Not an ASSERT, because the fatal checks of gtest work only in functions that return
        // void, as click() does.
        EXPECT_NE(edit, nullptr) << id;
        return edit;
    }
    void setWeights(CalcOptionsDialog& dialog, const char* min, const char* magic,
                    const char* max) {
        field(dialog, 1107)->setText(min);
        field(dialog, 1108)->setText(magic);
        field(dialog, 1156)->setText(max);
    }
    void click(CalcOptionsDialog& dialog, int id) {
        QPushButton* button = findControl<QPushButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    // No dialog is handed this object, yet their messages arrive in it, so it has to exist while a
    // dialog is in use. As a fixture member it outlives the dialogs, which are local to the tests.
    test::ScriptedPrompter prompter;
    CalcSettings settings;
};

TEST_F(CalcOptionsDialogTest, OpensWithEveryFieldAndBoxOfTheSettings) {
    // Two boxes are set and the backstab one is left alone, so the checks below see both states.
    settings.suppressBash = true;
    settings.hasteAsDelayReduction = true;
    CalcOptionsDialog dialog(settings);
    EXPECT_EQ(dialog.windowTitle(), "Calculation Options");
    const std::pair<int, const char*> shown[] = {{1246, "3"},  {1247, "5"},  {1006, "50"},
                                                 {1004, "60"}, {1107, "45"}, {1108, "45"},
                                                 {1156, "10"}};
    for (const auto& [id, text] : shown) {
        EXPECT_EQ(field(dialog, id)->text(), text) << id;
    }
    EXPECT_FALSE(findControl<QCheckBox>(&dialog, 1166)->isChecked());
    EXPECT_TRUE(findControl<QCheckBox>(&dialog, 1178)->isChecked());
    EXPECT_TRUE(findControl<QCheckBox>(&dialog, 1249)->isChecked());
    EXPECT_EQ(findControl<QCheckBox>(&dialog, 1166)->text(),
              "Supp&ress backstab component of calculations for Rogues");
    EXPECT_EQ(findControl<QPushButton>(&dialog, 1083)->text(), "Reset");

    // Digits only, and an empty field stays acceptable.
    int pos = 0;
    // validate() takes its text by non-const reference, so literals cannot be passed.
    QString minus = "-5";
    QString empty;
    const QValidator* validator = field(dialog, 1107)->validator();
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->validate(minus, pos), QValidator::Invalid);
    EXPECT_EQ(validator->validate(empty, pos), QValidator::Acceptable);
}

TEST_F(CalcOptionsDialogTest, OkStoresEveryFieldWhenTheWeightsAddUpToOneHundred) {
    CalcOptionsDialog dialog(settings);
    dialog.show();
    // The three weights add up to 100 and all differ, so two fields stored the wrong way round
    // would show.
    setWeights(dialog, "8", "6", "86");
    field(dialog, 1004)->setText("70");
    field(dialog, 1246)->setText("4");
    // An empty field is stored as zero, here the two-hand proc chance.
    field(dialog, 1247)->setText("");
    field(dialog, 1006)->setText("25");
    findControl<QCheckBox>(&dialog, 1166)->click();
    findControl<QCheckBox>(&dialog, 1249)->click();
    // Button 1 is OK; button 2, used further down, is Cancel.
    click(dialog, 1);

    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(settings.weightMin, 0.08);
    EXPECT_DOUBLE_EQ(settings.weightMagic, 0.06);
    EXPECT_DOUBLE_EQ(settings.weightMax, 0.86);
    EXPECT_DOUBLE_EQ(settings.hitChance, 0.7);
    EXPECT_DOUBLE_EQ(settings.procChanceOneHand, 0.04);
    EXPECT_DOUBLE_EQ(settings.procChanceTwoHand, 0.0);
    EXPECT_DOUBLE_EQ(settings.resistChance, 0.25);
    EXPECT_TRUE(settings.suppressBackstab);
    EXPECT_FALSE(settings.suppressBash);
    EXPECT_TRUE(settings.hasteAsDelayReduction);
    EXPECT_DOUBLE_EQ(settings.backstabReadiness, 1.0); // not this dialog's field
}

TEST_F(CalcOptionsDialogTest, RefusedWeightsKeepTheDialogOpenAndStoreNothing) {
    struct Case {
        const char* min;
        const char* magic;
        const char* max;
        const QString& message;
    };
    // setText passes by the validator, so the negative check is reached too.
    const Case cases[] = {{"50", "50", "10", sumMessage},
                          {"40", "40", "", sumMessage},
                          {"-5", "55", "50", negativeMessage}};
    // The sums are 110, then 80 with the empty field as 0, then exactly 100. The last can
    // therefore be refused only for its negative number, which shows that a right sum does not
    // excuse it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        prompter.messages.clear();
        const CalcSettings before = settings;
        CalcOptionsDialog dialog(settings);
        dialog.show();
        setWeights(dialog, c.min, c.magic, c.max);
        // A valid hit chance and a box are changed too, to show that refused weights hold back the
        // other fields as well.
        field(dialog, 1004)->setText("70");
        findControl<QCheckBox>(&dialog, 1178)->click();
        click(dialog, 1);

        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, c.message);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::Ok);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(settings, before);
    }
}

TEST_F(CalcOptionsDialogTest, AllWeightsZeroKeepTheOldWeightsAndStoreTheRest) {
    // These differ from the default 45, 45 and 10, so weights that were kept cannot be mistaken
    // for defaults put back.
    settings.weightMin = 0.2;
    settings.weightMagic = 0.5;
    settings.weightMax = 0.3;
    CalcOptionsDialog dialog(settings);
    // Empty and "0" both count as zero. The sum is 0 rather than 100, yet OK accepts it without a
    // message.
    setWeights(dialog, "", "0", "");
    field(dialog, 1004)->setText("75");
    click(dialog, 1);

    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(settings.weightMin, 0.2);
    EXPECT_DOUBLE_EQ(settings.weightMagic, 0.5);
    EXPECT_DOUBLE_EQ(settings.weightMax, 0.3);
    EXPECT_DOUBLE_EQ(settings.hitChance, 0.75);
}

// Each 0.333 is shown as 33, and 33 + 33 + 33 is 99, so OK refuses even though nothing was edited.
// Adding the stored fractions first would give 99.9, which rounds to 100 and would pass.
TEST_F(CalcOptionsDialogTest, ShownWeightsAreCheckedAsTheNumbersOnScreen) {
    settings.weightMin = 0.333;
    settings.weightMagic = 0.333;
    settings.weightMax = 0.333;
    CalcOptionsDialog dialog(settings);
    EXPECT_EQ(field(dialog, 1107)->text(), "33");
    click(dialog, 1);

    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, sumMessage);
    EXPECT_DOUBLE_EQ(settings.weightMin, 0.333);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(CalcOptionsDialogTest, ResetUndoesEveryEditAndCancelStoresNothing) {
    const CalcSettings before = settings;
    CalcOptionsDialog dialog(settings);
    field(dialog, 1004)->setText("70");
    setWeights(dialog, "1", "2", "3");
    findControl<QCheckBox>(&dialog, 1166)->click();
    click(dialog, 1083);
    EXPECT_EQ(field(dialog, 1004)->text(), "60");
    EXPECT_EQ(field(dialog, 1107)->text(), "45");
    EXPECT_EQ(field(dialog, 1156)->text(), "10");
    EXPECT_FALSE(findControl<QCheckBox>(&dialog, 1166)->isChecked());

    // Reset leaves the dialog open with its first values, so another edit is made to give Cancel
    // something to throw away.
    field(dialog, 1004)->setText("70");
    click(dialog, 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(settings, before);
    EXPECT_TRUE(prompter.messages.empty());
}

} // namespace
} // namespace hiltmark::ui
