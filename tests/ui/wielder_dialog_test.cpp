/*
 * Drives the wielder dialog without showing it: a test fills in a profile and settings, constructs
 * the dialog on them, types into fields found by control id and clicks a button. Clicks run their
 * handlers at once, so the next lines can read the dialog result, the profile, the settings and
 * the messages the prompter caught. A stored skill of 0 stands for maxed, and a maxed skill shows
 * as an empty field with the cap as its placeholder. Profile and settings must be set before the
 * dialog is constructed, since the fields are filled from them when it opens.
 */
#include "ui/wielder_dialog.h"

#include "scripted_prompter.h"
#include "ui/control_id.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace hiltmark::ui {
namespace {

using enum WeaponSkill;

// Tests compare this text whole, so the double space after the first sentence and the skill's
// spelled-out name must match the dialog exactly.
QString refusal(const char* skill) {
    return QString("A maxed skill for the specified level is less than the value you have "
                   "entered for %1.  The former will be retained.")
        .arg(skill);
}

// The eight skill fields.
constexpr int skillIds[] = {1081, 1082, 1084, 1085, 1086, 1087, 1079, 1080};

class WielderDialogTest : public ::testing::Test {
protected:
    // A level 50 Warrior is the default; its One Hand Slash cap of 200 is what many of the numbers
    // below are chosen around.
    void SetUp() override {
        profile.classBit = ClassBit::Warrior;
        profile.level = 50;
    }
    // ASSERT_NE needs a void function, so a missing control is only recorded here. The null is
    // still returned, and a caller that dereferences it crashes after the id is logged.
    static QLineEdit* field(WielderDialog& dialog, int id) {
        QLineEdit* edit = findControl<QLineEdit>(&dialog, id);
        EXPECT_NE(edit, nullptr) << id;
        return edit;
    }
    // A missing button ends this helper but not the calling test, whose later checks then run as
    // if nothing had been clicked.
    static void click(WielderDialog& dialog, int id) {
        QPushButton* button = findControl<QPushButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    // The dialog is never passed this object; tests only read from it what the user would have
    // been told.
    test::ScriptedPrompter prompter;
    CharacterProfile profile;
    CalcSettings settings;
};

TEST_F(WielderDialogTest, EachEmptyFieldShowsTheSkillsCapForTheClassAndLevel) {
    const std::pair<int, WeaponSkill> fields[] = {
        {1081, SkillOneHandSlash}, {1082, SkillTwoHandSlash}, {1084, SkillOneHandBlunt},
        {1085, SkillTwoHandBlunt}, {1086, SkillPiercing},     {1087, SkillBackstab},
        {1079, SkillDoubleAttack}, {1080, SkillDualWield}};
    for (const auto& [classBit, level] : {std::pair<ClassMask, int>{ClassBit::Rogue, 30},
                                          {ClassBit::Warrior, 60},
                                          {ClassBit::Monk, 12}}) {
        profile.classBit = classBit;
        profile.level = static_cast<std::uint16_t>(level);
        profile.weaponSkills[0] = 3; // an unmaxed value shows instead
        WielderDialog dialog(profile, settings);
        // Expected caps come from skillCap itself, so this checks which field is tied to which
        // skill, not the cap numbers.
        for (const auto& [id, skill] : fields) {
            const int cap = skillCap(classBit, skill, profile.level);
            EXPECT_EQ(field(dialog, id)->placeholderText(), QString::number(cap))
                << id << " class " << classBit << " level " << level;
        }
        // With a cap of 3 or less the stored 3 would count as maxed and the field would be empty,
        // so the check applies only above that.
        if (skillCap(classBit, SkillOneHandSlash, profile.level) > 3) {
            EXPECT_EQ(field(dialog, 1081)->text(), "3");
        }
        EXPECT_TRUE(field(dialog, 1082)->text().isEmpty());
    }
    // A Rogue's backstab cap is not zero, so the placeholder says something.
    profile.classBit = ClassBit::Rogue;
    profile.level = 60;
    WielderDialog rogue(profile, settings);
    EXPECT_NE(field(rogue, 1087)->placeholderText(), "0");
}

TEST_F(WielderDialogTest, MaxedWarriorOpensEmptyAndStoresAValueBelowTheCap) {
    profile.weaponSkills[5] = 7; // hand to hand and bash are not this dialog's
    profile.weaponSkills[6] = 9;
    WielderDialog dialog(profile, settings);
    EXPECT_EQ(dialog.windowTitle(), "Wielder Information");
    for (int id : skillIds) {
        EXPECT_TRUE(field(dialog, id)->text().isEmpty()) << id;
    }
    EXPECT_EQ(field(dialog, 1167)->text(), "100");

    field(dialog, 1081)->setText("150");
    click(dialog, 1);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(profile.weaponSkills[0], 150);
    EXPECT_EQ(effectiveSkill(profile, SkillOneHandSlash, true), 150);
    // These slots were seeded with nonzero values so that an OK which rewrote the whole array
    // would show up here.
    EXPECT_EQ(profile.weaponSkills[5], 7);
    EXPECT_EQ(profile.weaponSkills[6], 9);
    EXPECT_DOUBLE_EQ(settings.backstabReadiness, 1.0);
}

TEST_F(WielderDialogTest, ValuesAboveTheCapAreRefusedInOrderAndTheRestStored) {
    WielderDialog dialog(profile, settings);
    field(dialog, 1086)->setText("250");   // Piercing, cap 200
    field(dialog, 1081)->setText("210");   // 1H Slash, cap 200
    field(dialog, 1087)->setText("10");    // Backstab, a Warrior has none
    field(dialog, 1082)->setText("120");   // 2H Slash
    field(dialog, 1079)->setText("180");   // Double Attack, cap 205
    field(dialog, 1080)->setText("70000"); // refused, not cut to 16 bits
    click(dialog, 1);

    // The fields were filled in a different order, starting with Piercing, so this list proves
    // that the messages do not follow the order of typing.
    const std::vector<QString> expected = {refusal("Backstab"), refusal("Dual Wield"),
                                           refusal("One Hand Slash"), refusal("Piercing")};
    EXPECT_EQ(prompter.texts(), expected);
    for (const auto& message : prompter.messages) {
        EXPECT_EQ(message.icon, MessageIcon::Information);
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
    }
    // Refusals do not keep the dialog open: OK still accepts, and the valid 120 and 180 are stored
    // beside the refused fields.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(profile.weaponSkills[0], 0);
    // The refused 210 leaves 0 in the profile, and 0 resolves to the cap, here 200.
    EXPECT_EQ(effectiveSkill(profile, SkillOneHandSlash, true), 200);
    EXPECT_EQ(profile.weaponSkills[1], 120);
    EXPECT_EQ(profile.weaponSkills[4], 0);
    EXPECT_EQ(profile.backstabSkill, 0);
    EXPECT_EQ(profile.doubleAttackSkill, 180);
    // Cut to 16 bits, 70000 would become 4464; the field has to stay 0 instead.
    EXPECT_EQ(profile.dualWieldSkill, 0);
}

TEST_F(WielderDialogTest, AValueEqualToTheCapOpensEmptyNextTime) {
    {
        WielderDialog dialog(profile, settings);
        field(dialog, 1081)->setText("200");
        field(dialog, 1084)->setText("199");
        click(dialog, 1);
    }
    EXPECT_TRUE(prompter.messages.empty());
    // Only a value above the cap is refused, so 200 is stored as typed. It reads as maxed on
    // reopening, while 199 is shown.
    EXPECT_EQ(profile.weaponSkills[0], 200);
    WielderDialog again(profile, settings);
    EXPECT_TRUE(field(again, 1081)->text().isEmpty());
    EXPECT_EQ(field(again, 1084)->text(), "199");
}

TEST_F(WielderDialogTest, CapsFollowTheClass) {
    struct Case {
        ClassMask classBit;
        int id;
        const char* value;
        const char* refusedAs; // nullptr: accepted
        WeaponSkill skill;
    };
    const Case cases[] = {
        {ClassBit::Monk, 1084, "100", nullptr, SkillOneHandBlunt},
        {ClassBit::Monk, 1081, "100", "One Hand Slash", SkillOneHandSlash},
        {ClassBit::Monk, 1082, "1", "Two Hand Slash", SkillTwoHandSlash},
        {ClassBit::Bard, 1079, "1", "Double Attack", SkillDoubleAttack},
        {ClassBit::Bard, 1085, "5", "Two Hand Blunt", SkillTwoHandBlunt},
        {ClassBit::Paladin, 1087, "5", "Backstab", SkillBackstab},
        {ClassBit::Rogue, 1087, "150", nullptr, SkillBackstab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The prompter outlives each pass, so the previous case's refusal has to be dropped; the
        // profile is a new one per case.
        prompter.messages.clear();
        CharacterProfile p;
        p.classBit = c.classBit;
        p.level = 50;
        WielderDialog dialog(p, settings);
        field(dialog, c.id)->setText(c.value);
        click(dialog, 1);
        if (c.refusedAs == nullptr) {
            EXPECT_TRUE(prompter.messages.empty());
            EXPECT_EQ(p.unmaxedSkill(c.skill), std::stoi(c.value));
        } else {
            EXPECT_EQ(prompter.texts(), std::vector<QString>{refusal(c.refusedAs)});
            EXPECT_EQ(p.unmaxedSkill(c.skill), 0);
        }
    }
}

TEST_F(WielderDialogTest, BardDoubleAttackOpensEmptyEvenWithAStoredValue) {
    profile.classBit = ClassBit::Bard;
    profile.doubleAttackSkill = 40;
    WielderDialog dialog(profile, settings);
    // A level 50 Bard is refused even a 1 in this field, so the stored 40 lies above the cap and
    // counts as maxed.
    EXPECT_TRUE(field(dialog, 1079)->text().isEmpty());
}

TEST_F(WielderDialogTest, ReadinessThroughResetAndOk) {
    WielderDialog dialog(profile, settings);
    field(dialog, 1167)->setText("50");
    field(dialog, 1082)->setText("33");
    click(dialog, 1083);
    // Reset goes back to the stored settings, still 1.0 because the typed 50 was never confirmed
    // with OK.
    EXPECT_EQ(field(dialog, 1167)->text(), "100");
    EXPECT_TRUE(field(dialog, 1082)->text().isEmpty());

    field(dialog, 1167)->setText("50");
    click(dialog, 1);
    EXPECT_DOUBLE_EQ(settings.backstabReadiness, 0.5);

    // Open rounds as printf does, Reset truncates.
    settings.backstabReadiness = 0.357;
    WielderDialog other(profile, settings);
    // 0.357 is 35.7 percent: 36 when rounded on opening, 35 when truncated by Reset.
    EXPECT_EQ(field(other, 1167)->text(), "36");
    click(other, 1083);
    EXPECT_EQ(field(other, 1167)->text(), "35");
}

TEST_F(WielderDialogTest, CancelChangesNothing) {
    profile.weaponSkills[0] = 120;
    WielderDialog dialog(profile, settings);
    EXPECT_EQ(field(dialog, 1081)->text(), "120");
    field(dialog, 1081)->setText("300");
    field(dialog, 1167)->setText("10");
    click(dialog, 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(profile.weaponSkills[0], 120);
    EXPECT_DOUBLE_EQ(settings.backstabReadiness, 1.0);
    // 300 is above the cap of 200, yet no message appears: neither typing nor Cancel triggers the
    // cap check.
    EXPECT_TRUE(prompter.messages.empty());
}

} // namespace
} // namespace hiltmark::ui
