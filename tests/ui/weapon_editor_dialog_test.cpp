/*
 * Drives the weapon editor through its controls, looked up by numeric id, and checks the weapon it
 * hands to its owner or the warning it gives instead. The dialogs are not run modally: a test
 * builds one, sets or clicks fields, and presses OK from outside. The fixture compares the owner's
 * collection before and after to tell an accepted weapon from a refused one. Its prompter is
 * installed before a test's dialog exists, so warnings are recorded rather than shown.
 */
#include "ui/weapon_editor_dialog.h"

#include "scripted_prompter.h"
#include "ui/control_id.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hiltmark::ui {
namespace {

// Fourteen class boxes in two runs of ids; index 0 is the box that gives ClassBit::Warrior, the
// one fillRequired clicks.
constexpr int classIds[14] = {1053, 1054, 1055, 1056, 1057, 1058, 1059,
                              1145, 1146, 1147, 1148, 1149, 1150, 1151};

// Keeps the weapons handed over alive for the whole test, so the raw pointers pressOk returns stay
// valid even when the vector grows: growth moves the unique_ptrs, not the weapons.
struct RecordingOwner : WeaponOwner {
    void addWeapon(std::unique_ptr<Weapon> weapon) override {
        weapons.push_back(std::move(weapon));
    }
    std::vector<std::unique_ptr<Weapon>> weapons;
};

// Every field set, and to a value no other field of its kind has, so that a
// control wired to the wrong field shows.
Weapon fullWeapon(bool flags) {
    Weapon w;
    w.name = "Sample Spear";
    w.damage = 30;
    w.delay = 40;
    w.haste = 0.125;
    w.procDamage = 50;
    w.procDotDamage = 60;
    w.procDotSeconds = 18;
    w.type = WeaponType::TwoHandPiercing;
    // The two masks are complements over fourteen bits (0x2a5b ^ 0x15a4 = 0x3fff), so between the
    // variants each class is seen both allowed and not allowed.
    w.usableBy = flags ? 0x2a5b : 0x15a4;
    w.procName = "Sample Burn";
    w.procMinLevel = 20;
    w.notes = "hits hard";
    // The modifiers get 1 to 15 in list order, negated in the other variant: modStr is 1 or -1,
    // modAc 14 or -14, modHp 15 or -15. A new modifier belongs in this list, or a mix-up of its
    // field goes unnoticed.
    std::int16_t value = 1;
    for (std::int16_t Weapon::*mod :
         {&Weapon::modStr, &Weapon::modDex, &Weapon::modAgi, &Weapon::modSta, &Weapon::modInt,
          &Weapon::modWis, &Weapon::modCha, &Weapon::modMagic, &Weapon::modFire, &Weapon::modCold,
          &Weapon::modPoison, &Weapon::modDisease, &Weapon::modMana, &Weapon::modAc,
          &Weapon::modHp}) {
        w.*mod = flags ? value : static_cast<std::int16_t>(-value);
        ++value;
    }
    w.hand = flags ? handPrimaryOnly : handEither;
    // Neighbouring flags differ and the variants are inverse: with flags true, lore is on and
    // noLongerDropped off; with false, the other way round. This catches a box wired to the next
    // flag as well as one stuck in a state.
    bool on = flags;
    for (bool Weapon::*flag : {&Weapon::lore, &Weapon::noLongerDropped, &Weapon::suppress,
                               &Weapon::rangeSlot, &Weapon::noDrop, &Weapon::noRent, &Weapon::magic,
                               &Weapon::allowsBash, &Weapon::artifact}) {
        w.*flag = on;
        on = !on;
    }
    w.hasteSpellSeconds = flags ? 0 : 30;
    return w;
}

class WeaponEditorDialogTest : public ::testing::Test {
protected:
    // A failed lookup is reported with its id. EXPECT is used because ASSERT returns without a
    // value and so cannot stand in a function that returns a pointer.
    template <typename T> T* control(QWidget& dialog, int id) {
        T* found = findControl<T>(&dialog, id);
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    QLineEdit* edit(QWidget& dialog, int id) { return control<QLineEdit>(dialog, id); }
    QCheckBox* box(QWidget& dialog, int id) { return control<QCheckBox>(dialog, id); }
    bool okEnabled(QWidget& dialog) { return control<QPushButton>(dialog, 1)->isEnabled(); }

    // The least a new weapon needs before OK is enabled: name, damage, delay and one class. The
    // box is clicked, not set, so a second call on the same dialog would clear it again.
    void fillRequired(QWidget& dialog) {
        edit(dialog, 1111)->setText("Rapier");
        edit(dialog, 1113)->setText("7");
        edit(dialog, 1114)->setText("20");
        box(dialog, 1053)->click();
    }

    // OK pressed; the weapon handed over, or nullptr.
    const Weapon* pressOk(WeaponEditorDialog& dialog) {
        // The owner's count decides, not the dialog's result: a disabled OK ignores click() and a
        // refused weapon adds nothing, and both come out as nullptr.
        const std::size_t before = owner.weapons.size();
        control<QPushButton>(dialog, 1)->click();
        if (owner.weapons.size() == before) {
            return nullptr;
        }
        return owner.weapons.back().get();
    }

    // These members outlive the dialogs declared in a test body, so a dialog can use the owner for
    // as long as it exists.
    test::ScriptedPrompter prompter;
    RecordingOwner owner;
    CalcSettings settings;
};

TEST_F(WeaponEditorDialogTest, NewAllowsOkOnlyWithNameDamageDelayAndAClass) {
    WeaponEditorDialog dialog(&owner, nullptr, settings, false);
    EXPECT_EQ(dialog.windowTitle(), "Weapon File Editor");
    EXPECT_FALSE(okEnabled(dialog));
    edit(dialog, 1111)->setText("Rapier");
    edit(dialog, 1113)->setText("7");
    edit(dialog, 1114)->setText("20");
    EXPECT_FALSE(okEnabled(dialog));
    box(dialog, 1151)->click(); // Necromancer, the last class box
    EXPECT_TRUE(okEnabled(dialog));

    for (const int id : {1111, 1113, 1114}) {
        const QString kept = edit(dialog, id)->text();
        edit(dialog, id)->clear();
        EXPECT_FALSE(okEnabled(dialog)) << id;
        edit(dialog, id)->setText(kept);
        EXPECT_TRUE(okEnabled(dialog)) << id;
    }
    box(dialog, 1151)->click();
    EXPECT_FALSE(okEnabled(dialog));
    EXPECT_EQ(pressOk(dialog), nullptr);
}

TEST_F(WeaponEditorDialogTest, NewWithoutTouchingTypeOrHandIsOneHandSlashForEitherHand) {
    WeaponEditorDialog dialog(&owner, nullptr, settings, false);
    EXPECT_FALSE(findControl<QWidget>(&dialog, 1222)->isVisible());
    EXPECT_FALSE(findControl<QWidget>(&dialog, 1222)->isEnabled());
    EXPECT_FALSE(edit(dialog, 1229)->isEnabled());
    const QComboBox* type = control<QComboBox>(dialog, 1112);
    ASSERT_EQ(type->count(), 6);
    const char* names[] = {"1H Slash", "2H Slash",    "1H Blunt",
                           "2H Blunt", "1H Piercing", "2H Piercing"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(type->itemText(i), names[i]);
    }
    fillRequired(dialog);
    const Weapon* made = pressOk(dialog);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.messages.empty());

    // Fields not named here keep Weapon's defaults, so the whole-object comparison also demands
    // that untouched controls store default values.
    Weapon expected;
    expected.name = "Rapier";
    expected.damage = 7;
    expected.delay = 20;
    expected.type = WeaponType::OneHandSlash;
    expected.usableBy = ClassBit::Warrior;
    expected.hand = handEither;
    EXPECT_EQ(*made, expected);
}

TEST_F(WeaponEditorDialogTest, EditWithoutChangesGivesTheSameWeaponBack) {
    struct Case {
        Weapon weapon;
        char handBack;
    };
    std::vector<Case> cases = {{fullWeapon(true), handPrimaryOnly},
                               {fullWeapon(false), handEither}};
    // Both hand values are expected back as handOffOnly, so 'X' is replaced by an edit that
    // touches nothing, while the other fields must still match.
    for (const char hand : {handOffOnly, 'X'}) {
        Weapon w = fullWeapon(true);
        w.hand = hand;
        cases.push_back({w, handOffOnly});
    }
    for (const Case& c : cases) {
        WeaponEditorDialog dialog(&owner, &c.weapon, settings, false);
        EXPECT_TRUE(okEnabled(dialog));
        const Weapon* made = pressOk(dialog);
        ASSERT_NE(made, nullptr);
        Weapon expected = c.weapon;
        expected.hand = c.handBack;
        EXPECT_EQ(*made, expected) << c.weapon.hand;
    }
    // The shown weapon stays as it was; HP and AC sit on their own ids.
    const Weapon w = fullWeapon(true);
    WeaponEditorDialog dialog(&owner, &w, settings, false);
    // fullWeapon gives modAc 14 and modHp 15, so field 1133 is AC and 1132 is HP. Haste 0.125
    // shows as the percentage 12.5.
    EXPECT_EQ(edit(dialog, 1133)->text(), "14");
    EXPECT_EQ(edit(dialog, 1132)->text(), "15");
    EXPECT_EQ(edit(dialog, 1139)->text(), "12.5");
}

TEST_F(WeaponEditorDialogTest, EditOfAWeaponWithoutClassesOpensWithOkDisabled) {
    Weapon w = fullWeapon(true);
    w.usableBy = 0;
    // The class rule is applied on opening too, not just after a click: name, damage and delay are
    // filled, so the empty class mask alone disables OK.
    WeaponEditorDialog dialog(&owner, &w, settings, false);
    EXPECT_FALSE(okEnabled(dialog));
}

TEST_F(WeaponEditorDialogTest, NumbersAreReadAsTheLeadingIntegerAndKeepLow16Bits) {
    WeaponEditorDialog dialog(&owner, nullptr, settings, false);
    fillRequired(dialog);
    // OK asks for text in the field, not for a number, so this delay passes and is stored as 0.
    edit(dialog, 1114)->setText("x"); // not typed, but set: no digits read 0
    // Values wrap modulo 65536 into a signed 16-bit field: 70000 - 65536 = 4464, and -40000 +
    // 65536 = 25536, so a negative entry can come out positive.
    edit(dialog, 1117)->setText("70000");
    edit(dialog, 1118)->setText("-40000");
    edit(dialog, 1132)->setText("-7");
    edit(dialog, 1116)->setText("12abc");
    const Weapon* made = pressOk(dialog);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->delay, 0);
    EXPECT_EQ(made->procMinLevel, 4464);
    EXPECT_EQ(made->modStr, 25536);
    EXPECT_EQ(made->modHp, -7);
    EXPECT_EQ(made->procDamage, 12);

    // The validators are asked directly, since they act on typing and not on setText: damage
    // admits no minus sign, while the seconds may be left empty.
    int pos = 0;
    QString minus = "-5";
    EXPECT_EQ(edit(dialog, 1113)->validator()->validate(minus, pos), QValidator::Invalid);
    QString empty;
    EXPECT_EQ(edit(dialog, 1229)->validator()->validate(empty, pos), QValidator::Acceptable);
}

TEST_F(WeaponEditorDialogTest, StatFieldsTakeAnyTextAndReadItsLeadingInteger) {
    const int statIds[] = {1118, 1119, 1120, 1121, 1122, 1124, 1125, 1126,
                           1127, 1128, 1129, 1130, 1131, 1132, 1133};
    const struct {
        const char* typed;
        std::int16_t read;
    } cases[] = {{"12abc", 12}, {"abc", 0}, {"+5 STR", 5}, {" -3x", -3}, {"", 0}};
    for (const auto& c : cases) {
        WeaponEditorDialog dialog(&owner, nullptr, settings, false);
        fillRequired(dialog);
        for (const int id : statIds) {
            QLineEdit* field = edit(dialog, id);
            field->setFocus();
            // Selecting everything makes the first key replace what the field holds. For the empty
            // case nothing is typed, so the text check then demands that the field of a new weapon
            // starts empty.
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            EXPECT_EQ(field->text(), QString::fromLatin1(c.typed)) << id;
        }
        const Weapon* made = pressOk(dialog);
        ASSERT_NE(made, nullptr);
        for (const std::int16_t value :
             {made->modStr, made->modDex, made->modAgi, made->modSta, made->modInt, made->modWis,
              made->modCha, made->modMagic, made->modFire, made->modCold, made->modPoison,
              made->modDisease, made->modMana, made->modAc, made->modHp}) {
            EXPECT_EQ(value, c.read) << c.typed;
        }
    }
}

TEST_F(WeaponEditorDialogTest, UncheckingSpellTypeClearsItsSecondsAndStoresZero) {
    Weapon w = fullWeapon(false); // hasteSpellSeconds 30
    WeaponEditorDialog dialog(&owner, &w, settings, false);
    QCheckBox* spell = box(dialog, 1228);
    QLineEdit* seconds = edit(dialog, 1229);
    EXPECT_TRUE(spell->isChecked());
    EXPECT_EQ(seconds->text(), "30");
    EXPECT_TRUE(seconds->isEnabled());

    // Unchecking must both disable and empty the field; checking again brings back the field but
    // not the old 30, so a weapon confirmed now stores 0.
    spell->click();
    EXPECT_FALSE(seconds->isEnabled());
    EXPECT_TRUE(seconds->text().isEmpty());
    spell->click();
    EXPECT_TRUE(seconds->isEnabled());
    EXPECT_TRUE(seconds->text().isEmpty());

    const Weapon* made = pressOk(dialog);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->hasteSpellSeconds, 0);
}

TEST_F(WeaponEditorDialogTest, HasteShowsAsPercentOrDelayReductionAndComesBack) {
    struct Case {
        bool asReduction;
        const char* shown;
    };
    // A haste h cuts the delay by h / (1 + h), so 0.36 gives 0.36 / 1.36 = 0.2647, shown with one
    // decimal as 26.5.
    for (const Case c : {Case{false, "36.0"}, Case{true, "26.5"}}) {
        settings.hasteAsDelayReduction = c.asReduction;
        Weapon w = fullWeapon(true);
        w.haste = 0.36;
        WeaponEditorDialog dialog(&owner, &w, settings, false);
        EXPECT_EQ(edit(dialog, 1139)->text(), c.shown);
        const Weapon* made = pressOk(dialog);
        ASSERT_NE(made, nullptr);
        // 26.5 % of reduction is a haste of 36.05 %: the shown decimal's rounding.
        EXPECT_NEAR(made->haste, 0.36, 0.001) << c.shown;
    }
}

TEST_F(WeaponEditorDialogTest, ReductionOfHundredPercentOrMoreIsRefused) {
    settings.hasteAsDelayReduction = true;
    // A reduction r stands for a haste of r / (1 - r), which has no value at 1 and turns negative
    // beyond it: 100 would divide by zero and 250 would give -1.67.
    for (const char* text : {"100", "100.0", "250"}) {
        WeaponEditorDialog dialog(&owner, nullptr, settings, false);
        fillRequired(dialog);
        edit(dialog, 1139)->setText(text);
        prompter.messages.clear();
        EXPECT_EQ(pressOk(dialog), nullptr) << text;
        ASSERT_EQ(prompter.messages.size(), 1u) << text;
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(prompter.messages[0].text.contains("100%"))
            << prompter.messages[0].text.toStdString();
        EXPECT_NE(dialog.result(), QDialog::Accepted);

        // The refusal leaves the dialog usable: 50 in the same dialog is accepted and stored as
        // 0.5 / 0.5 = 1.0.
        edit(dialog, 1139)->setText("50");
        const Weapon* made = pressOk(dialog);
        ASSERT_NE(made, nullptr);
        EXPECT_DOUBLE_EQ(made->haste, 1.0);
    }
}

TEST_F(WeaponEditorDialogTest, SeparatorOrLineBreakInATextIsRefused) {
    struct Case {
        int id;
        const char* text;
    };
    // Covers the separator and both line break characters, in one-line fields and in the notes.
    // The weapon file holds one record per line, so a line break inside a text would cut the
    // record in two.
    for (const Case c :
         {Case{1111, "Rapier|of Doom"}, Case{1115, "Burn\nTwice"}, Case{1111, "Carriage\rreturn"},
          Case{1141, "first line\nsecond"}, Case{1141, "a | b"}}) {
        WeaponEditorDialog dialog(&owner, nullptr, settings, false);
        fillRequired(dialog);
        if (c.id == 1141) {
            control<QPlainTextEdit>(dialog, 1141)->setPlainText(c.text);
        } else {
            edit(dialog, c.id)->setText(c.text);
        }
        prompter.messages.clear();
        EXPECT_EQ(pressOk(dialog), nullptr) << c.text;
        ASSERT_EQ(prompter.messages.size(), 1u) << c.text;
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(prompter.messages[0].text.contains("line break"));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(WeaponEditorDialogTest, NotesAreLimitedToThousandCharacters) {
    WeaponEditorDialog dialog(&owner, nullptr, settings, false);
    QPlainTextEdit* notes = control<QPlainTextEdit>(dialog, 1141);
    // A paste, as the user makes one at the cursor.
    notes->insertPlainText(QString(1200, u'n'));
    EXPECT_EQ(notes->toPlainText().size(), 1000);
    // Replacing a full text must work: the selected 1000 characters go away in the same step, so
    // they may not count against the limit for the inserted ones.
    notes->selectAll();
    notes->insertPlainText(QString(1000, u'm'));
    EXPECT_EQ(notes->toPlainText(), QString(1000, u'm'));
}

TEST_F(WeaponEditorDialogTest, LongNotesAreShownWholeAndOnlyTypingIsLimited) {
    Weapon w = fullWeapon(true);
    w.notes.clear();
    for (int i = 0; i < 1500; ++i) {
        w.notes.push_back(static_cast<char>('a' + i % 26));
    }
    {
        // Opened and confirmed unchanged, the weapon comes back field for field.
        WeaponEditorDialog dialog(&owner, &w, settings, false);
        EXPECT_EQ(control<QPlainTextEdit>(dialog, 1141)->toPlainText().size(), 1500);
        const Weapon* made = pressOk(dialog);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(*made, w);
    }
    {
        WeaponEditorDialog view(nullptr, &w, settings, true);
        EXPECT_EQ(control<QPlainTextEdit>(view, 1141)->toPlainText().size(), 1500);
    }
    {
        // Past the limit typing adds nothing, while deleting still works.
        WeaponEditorDialog dialog(&owner, &w, settings, false);
        QPlainTextEdit* notes = control<QPlainTextEdit>(dialog, 1141);
        notes->setFocus();
        notes->moveCursor(QTextCursor::Start);
        QTest::keyClicks(notes, "xyz");
        EXPECT_EQ(notes->toPlainText(), QString::fromStdString(w.notes));
        QTest::keyClick(notes, Qt::Key_Delete);
        // Delete at the start leaves 1499 characters, still above the limit; a guard that rejected
        // every change with a too long result would fail here.
        EXPECT_EQ(notes->toPlainText(), QString::fromStdString(w.notes.substr(1)));
    }
    {
        // Below it, typing fills the notes up to the limit and no further.
        w.notes = std::string(995, 'n');
        WeaponEditorDialog dialog(&owner, &w, settings, false);
        QPlainTextEdit* notes = control<QPlainTextEdit>(dialog, 1141);
        notes->setFocus();
        notes->moveCursor(QTextCursor::Start);
        // 995 + 5 = 1000: the first five letters fit, and f, g and h are dropped.
        QTest::keyClicks(notes, "abcdefgh");
        EXPECT_EQ(notes->toPlainText(), "abcde" + QString(995, u'n'));
    }
}

TEST_F(WeaponEditorDialogTest, TextsCrossAsTheWesternWindowsSet) {
    // Bytes 0x80 to 0x9F are the euro sign, curly quotes and dashes.
    Weapon w = fullWeapon(true);
    // \x39 is the digit 9, written as an escape because a plain 9 after \x80 would be taken as a
    // further hex digit.
    w.name = "\x93Sting\x94 \x96 \x80\x39";
    w.notes = "caf\xe9 \x85 \x99";
    WeaponEditorDialog dialog(&owner, &w, settings, false);
    EXPECT_EQ(edit(dialog, 1111)->text(), QString::fromUtf8("\u201cSting\u201d \u2013 \u20ac9"));
    EXPECT_EQ(control<QPlainTextEdit>(dialog, 1141)->toPlainText(),
              QString::fromUtf8("caf\u00e9 \u2026 \u2122"));
    edit(dialog, 1115)->setText(QString::fromUtf8("\u2018Burn\u2019 \u0160"));
    const Weapon* made = pressOk(dialog);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, w.name);
    EXPECT_EQ(made->notes, w.notes);
    // The literal is split because B is a hex digit too and would be drawn into the \x91 escape.
    EXPECT_EQ(made->procName, "\x91"
                              "Burn\x92 \x8a");
}

TEST_F(WeaponEditorDialogTest, ACharacterTheFilesCannotHoldIsRefusedByName) {
    struct Case {
        int id;
        const char* utf8;
        const char* named;
    };
    // The message must name the offending character with its code point. Of the five Cyrillic
    // letters the first, U+041E, is looked for; U+1F5E1 takes two UTF-16 units in a QString and
    // must still be named as one character.
    for (const Case c : {Case{1111, "Sword \u2713", "\"\u2713\" (U+2713)"},
                         Case{1115, "\u041e\u0433\u043e\u043d\u044c", "\"\u041e\" (U+041E)"},
                         Case{1141, "ok \U0001F5E1 blade", "\"\U0001F5E1\" (U+1F5E1)"}}) {
        WeaponEditorDialog dialog(&owner, nullptr, settings, false);
        fillRequired(dialog);
        if (c.id == 1141) {
            control<QPlainTextEdit>(dialog, 1141)->setPlainText(QString::fromUtf8(c.utf8));
        } else {
            edit(dialog, c.id)->setText(QString::fromUtf8(c.utf8));
        }
        prompter.messages.clear();
        EXPECT_EQ(pressOk(dialog), nullptr) << c.utf8;
        ASSERT_EQ(prompter.messages.size(), 1u) << c.utf8;
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(prompter.messages[0].text.contains(QString::fromUtf8(c.named)))
            << prompter.messages[0].text.toStdString();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(WeaponEditorDialogTest, WeaponOfNoKnownTypeMustBeGivenOne) {
    Weapon w = fullWeapon(true);
    w.type = WeaponType::NoType;
    WeaponEditorDialog dialog(&owner, &w, settings, false);
    QComboBox* type = control<QComboBox>(dialog, 1112);
    // Index -1 means nothing is chosen; OK can be pressed all the same, and the missing type is
    // caught only then.
    EXPECT_EQ(type->currentIndex(), -1);
    EXPECT_EQ(pressOk(dialog), nullptr);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);

    type->setCurrentIndex(3);
    const Weapon* made = pressOk(dialog);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type, WeaponType::TwoHandBlunt);
}

TEST_F(WeaponEditorDialogTest, InformationViewShowsButChangesNothing) {
    Weapon w = fullWeapon(false);
    w.usableBy = 0; // OK still closes the view
    WeaponEditorDialog dialog(nullptr, &w, settings, true);
    EXPECT_EQ(dialog.windowTitle(), "Weapon Information");
    // A child counts as visible only once its window is shown, which the check of the type text
    // needs.
    dialog.show();
    EXPECT_FALSE(control<QPushButton>(dialog, 2)->isVisible());
    QLineEdit* typeText = edit(dialog, 1222);
    EXPECT_TRUE(typeText->isVisible());
    EXPECT_TRUE(typeText->isReadOnly());
    EXPECT_EQ(typeText->text(), "2H Piercing");
    EXPECT_FALSE(control<QComboBox>(dialog, 1112)->isVisible());
    EXPECT_FALSE(control<QComboBox>(dialog, 1112)->isEnabled());
    // Its fields have the window's ground, not the white of fields to fill in.
    const QColor ground = dialog.palette().color(QPalette::Window);
    // The casts give the braced list a single element type; pointers to different widget classes
    // would not deduce one.
    for (const QWidget* field :
         {static_cast<QWidget*>(edit(dialog, 1111)), static_cast<QWidget*>(typeText),
          static_cast<QWidget*>(control<QPlainTextEdit>(dialog, 1141))}) {
        EXPECT_EQ(field->palette().color(QPalette::Base), ground);
    }
    for (const int id : {1111, 1113, 1114, 1115, 1139, 1118, 1132, 1229}) {
        EXPECT_TRUE(edit(dialog, id)->isReadOnly()) << id;
    }
    EXPECT_TRUE(control<QPlainTextEdit>(dialog, 1141)->isReadOnly());

    QCheckBox* lore = box(dialog, 1123);
    const bool loreShown = lore->isChecked();
    lore->click();
    EXPECT_EQ(lore->isChecked(), loreShown);
    QCheckBox* warrior = box(dialog, classIds[0]);
    warrior->click();
    EXPECT_FALSE(warrior->isChecked());
    // The box stays checked and the seconds keep their 30, so the clearing that unchecking causes
    // in the editor must not happen here.
    box(dialog, 1228)->click();
    EXPECT_TRUE(box(dialog, 1228)->isChecked());
    EXPECT_EQ(edit(dialog, 1229)->text(), "30");
    control<QRadioButton>(dialog, 1136)->click();
    EXPECT_TRUE(control<QRadioButton>(dialog, 1134)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(dialog, 1136)->isChecked());

    EXPECT_TRUE(okEnabled(dialog));
    control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WeaponEditorDialogTest, InformationViewOfAWeaponWithoutTypeShowsNoTypeName) {
    Weapon w = fullWeapon(true);
    w.type = WeaponType::NoType;
    w.hand = 'X';
    WeaponEditorDialog dialog(nullptr, &w, settings, true);
    EXPECT_TRUE(edit(dialog, 1222)->text().isEmpty());
    // None may be checked on opening either: a button already checked would stay so after its
    // click and fail.
    for (const int id : {1134, 1135, 1136}) {
        control<QRadioButton>(dialog, id)->click();
        EXPECT_FALSE(control<QRadioButton>(dialog, id)->isChecked()) << id;
    }
}

} // namespace
} // namespace hiltmark::ui
