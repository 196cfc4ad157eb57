// The main window as a user drives it with the keyboard and the mouse: typing
// into the selectors, choosing from their lists, the class chosen again, and
// the window made larger.
#include "ui/main_window_fixture.h"

#include "ui/selectors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <map>

namespace hiltmark::ui::test {
namespace {

// Works the main window with simulated keys, clicks and resizing and checks which of these count
// as a choice. Typed text in a selector is only text: leaving the field or pressing Enter keeps
// currentIndex at -1 and the profile unchanged, while an arrow key or a click in the list selects
// a row and updates the profile. Other tests cover names the files' character set can hold, the
// layout when the window grows, mnemonics, and restoring the last weapons at the next start. The
// set-up activates the window because keyboard focus depends on it.
class MainDialogSelectorsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Weapon lore = weapon("Lore Dagger", WeaponType::OneHandPiercing, 7, 20);
        lore.lore = true;
        writeWeapons({weapon("Short Sword", WeaponType::OneHandSlash, 8, 25), lore,
                      weapon("Iron Mace", WeaponType::OneHandBlunt, 12, 30)});
        writeHaste({{"Cloak of Speed", 0.3, ""}, {"Cloak", 0.21, ""}, {"Sash", 0.125, ""}});
        start();
        QApplication::setActiveWindow(&window());
    }

    // Keys pressed in a selector, as the user types them.
    void typeInto(int id, const QString& keys) {
        combo(id)->setFocus();
        QTest::keyClicks(combo(id), keys);
    }
};

TEST_F(MainDialogSelectorsTest, TypingAndLeavingTheFieldChoosesNothing) {
    // An editable QComboBox gets a case-insensitive completer by default, which could turn "cloak"
    // into an entry of the list; the selectors must have none.
    for (const int id : {1250, 1032, 1033}) {
        EXPECT_EQ(combo(id)->completer(), nullptr) << id;
    }
    typeInto(1250, "cloak");
    QTest::keyClick(combo(1250), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), combo(1250));
    EXPECT_EQ(combo(1250)->currentText(), "cloak");
    EXPECT_EQ(combo(1250)->currentIndex(), -1);
    EXPECT_EQ(window().profile().haste, 0.0);
    EXPECT_TRUE(window().profile().hasteItemName.empty());

    // The same weapon typed into the second hand raises no LORE message.
    choose(1032, "Lore Dagger");
    typeInto(1033, "Lore Dagger");
    field(1002)->setFocus();
    EXPECT_EQ(combo(1033)->currentIndex(), -1);
    EXPECT_TRUE(text(1103).isEmpty());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainDialogSelectorsTest, EnterAfterTypingClosesTheWindowWithoutChoosing) {
    typeInto(1250, "Sash");
    QTest::keyClick(combo(1250), Qt::Key_Return);
    EXPECT_FALSE(window().isVisible());
    // "Sash" matches an entry exactly, yet Enter goes to the window, which closes and saves with
    // no haste item.
    EXPECT_EQ(combo(1250)->currentIndex(), -1);
    const QStringList saved = lines(readText(path("default.1.85.pro")));
    // Indexes count from 0, so reading element 14 needs at least 15 lines; elements 13 and 14 hold
    // the haste and the name of its item.
    ASSERT_GE(saved.size(), 15);
    EXPECT_EQ(saved[13], "0");
    EXPECT_EQ(saved[14], "");
}

TEST_F(MainDialogSelectorsTest, ArrowKeysAndTheListStillChoose) {
    combo(1250)->setFocus();
    // From index -1 the first Down lands on row 0 and the second on the first real entry.
    QTest::keyClick(combo(1250), Qt::Key_Down); // "-- None --"
    QTest::keyClick(combo(1250), Qt::Key_Down);
    EXPECT_EQ(combo(1250)->currentText(), "Cloak of Speed");
    EXPECT_DOUBLE_EQ(window().profile().haste, 0.3);
    EXPECT_EQ(window().profile().hasteItemName, "Cloak of Speed");

    // A click on the haste column of the list chooses that row.
    QComboBox* haste = combo(1250);
    haste->showPopup();
    QAbstractItemView* list = haste->view();
    // Row 3 because "-- None --" is row 0; column 1 holds the percentages. The popup is opened
    // first so that visualRect() gives a laid-out position to click.
    const QModelIndex sashHaste = list->model()->index(3, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(sashHaste).center());
    EXPECT_EQ(haste->currentText(), "Sash");
    EXPECT_DOUBLE_EQ(window().profile().haste, 0.125);

    combo(1032)->setFocus();
    QTest::keyClick(combo(1032), Qt::Key_Down);
    QTest::keyClick(combo(1032), Qt::Key_Down);
    EXPECT_EQ(text(1104), "1H Slash");
    EXPECT_EQ(text(1012), "8");
}

TEST_F(MainDialogSelectorsTest, TheHasteListShowsEachHasteBesideTheName) {
    QComboBox* haste = combo(1250);
    const QAbstractItemModel* model = haste->model();
    ASSERT_EQ(model->columnCount(), 2);
    const QStringList names = {"-- None --", "Cloak of Speed", "Cloak", "Sash"};
    const QStringList shown = {"", "30.0%", "21.0%", "12.5%"};
    ASSERT_EQ(haste->count(), names.size());
    for (int row = 0; row < haste->count(); ++row) {
        EXPECT_EQ(haste->itemText(row), names[row]);
        EXPECT_EQ(model->index(row, 1).data().toString(), shown[row]);
    }
    haste->showPopup();
    EXPECT_GE(haste->view()->width(), haste->view()->minimumWidth());

    // Shown as delay reduction once the settings ask for it; the names stay.
    CalcSettings reduction;
    reduction.hasteAsDelayReduction = true;
    // Called on the selector directly, so the window's settings stay as they are. 0.3 haste
    // shortens the delay by 0.3 / 1.3 = 0.2308, shown as 23.1%; choosing still goes by name.
    showHasteValues(haste, reduction);
    EXPECT_EQ(model->index(1, 1).data().toString(), "23.1%");
    EXPECT_EQ(haste->itemText(1), "Cloak of Speed");
    choose(1250, "Cloak of Speed");
    EXPECT_EQ(window().profile().hasteItemName, "Cloak of Speed");
}

TEST_F(MainDialogSelectorsTest, ATypedNameTheFilesCannotHoldIsNotMadeTheReference) {
    choose(1032, "Short Sword");
    combo(1033)->setEditText(QString::fromUtf8("Iron Mace \u2713"));
    command(32780);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromUtf8("\"\u2713\" (U+2713)")));
    // The primary hand's name was valid, but one unusable name stops the whole command, so neither
    // hand is stored.
    EXPECT_TRUE(window().reference().primaryName.empty());
    EXPECT_TRUE(window().reference().offName.empty());

    // Nor does such a name find an entry whose name has "?" in its place.
    combo(1033)->setEditText(QString::fromUtf8("Short Sword\u2713"));
    command(32780);
    EXPECT_EQ(prompts.messages.size(), 2u);
    combo(1033)->setEditText(QString::fromUtf8("\u201cQuoted\u201d Mace"));
    command(32780);
    EXPECT_EQ(prompts.messages.size(), 2u);
    // Curly quotes do exist in Windows-1252, as bytes 0x93 and 0x94, so this name is accepted and
    // kept in that encoding; it need not match a weapon on the list.
    EXPECT_EQ(window().reference().offName, "\x93Quoted\x94 Mace");
}

TEST_F(MainDialogSelectorsTest, TheClassChosenAgainIsNoChange) {
    chooseClass("Rogue");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("Note: I am not entirely happy"));
    // A typed name would be chosen by a refill; the same class runs none.
    typeInto(1032, "Iron Mace");
    chooseClass("Rogue");
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(combo(1032)->currentIndex(), -1);
    chooseClass("Warrior");
    chooseClass("Rogue");
    EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(MainDialogSelectorsTest, AWiderWindowWidensTheNameFieldsAndNothingSpreadsApart) {
    // Lets pending layout work finish, so the sizes measured here are the final ones.
    QApplication::processEvents();
    const QSize natural = window().size();
    // Child widgets report positions relative to their parents; mapping to the window makes them
    // comparable across boxes.
    auto x = [this](int id) { return control<QWidget>(id)->mapTo(&window(), QPoint()).x(); };
    const int nameWidth = combo(1032)->width();
    const int hasteWidth = combo(1250)->width();
    const int levelToStr = x(1003) - x(1002);
    const int damageToDelay = x(1013) - x(1012);

    window().resize(natural.width() + 400, natural.height() + 300);
    QApplication::processEvents();
    // Only the width may grow: the 300 extra pixels of height are refused.
    EXPECT_EQ(window().height(), natural.height());
    EXPECT_GE(combo(1032)->width(), nameWidth + 150);
    EXPECT_GE(combo(1033)->width(), nameWidth + 150);
    // Of the 400 extra pixels the haste selector has to take at least 300, each hand's selector at
    // least 150; the distances below must not change at all.
    EXPECT_GE(combo(1250)->width(), hasteWidth + 300);
    EXPECT_EQ(x(1003) - x(1002), levelToStr);
    EXPECT_EQ(x(1013) - x(1012), damageToDelay);
    EXPECT_EQ(field(1012)->width(), field(1013)->width());
}

TEST_F(MainDialogSelectorsTest, AClickIntoASelectorSelectsItsTextSoTypingReplacesIt) {
    choose(1032, "Short Sword");
    // The focus has to be elsewhere first, since only the click that brings it in selects the
    // text.
    field(1002)->setFocus();
    QLineEdit* edit = combo(1032)->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    EXPECT_EQ(edit->selectedText(), "Short Sword");
    QTest::keyClicks(edit, "Iron");
    EXPECT_EQ(combo(1032)->currentText(), "Iron");
    EXPECT_EQ(text(1104), "1H Slash"); // typing chose nothing

    // A second click, into the field that has the focus, places the cursor.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(MainDialogSelectorsTest, EveryMnemonicOfTheWindowIsItsOwn) {
    // The window's own buttons, boxes and labels, and the menus of its menu
    // bar, share the Alt keys.
    QStringList texts;
    for (const QAbstractButton* b : window().findChildren<QAbstractButton*>()) {
        texts << b->text();
    }
    for (const QLabel* l : window().findChildren<QLabel*>()) {
        texts << l->text();
    }
    for (const QGroupBox* g : window().findChildren<QGroupBox*>()) {
        texts << g->title();
    }
    // Only the bar's own menu titles are taken; mnemonics inside a menu act while that menu is
    // open and may repeat these.
    for (const QAction* a : window().findChild<QMenuBar*>()->actions()) {
        texts << a->text();
    }
    // Maps the lower-cased letter to the first text that uses it. "&Why?" takes w and "Wh&y?"
    // takes y, so the two buttons do not clash; a second owner makes emplace() return false.
    std::map<QChar, QString> owner;
    for (const QString& t : texts) {
        const qsizetype at = t.indexOf(QLatin1Char('&'));
        if (at < 0 || at + 1 >= t.size()) {
            continue;
        }
        const QChar key = t[at + 1].toLower();
        EXPECT_TRUE(owner.emplace(key, t).second)
            << t.toStdString() << " and " << owner[key].toStdString();
    }
    for (const auto& [id, mnemonic] :
         std::vector<std::pair<int, QString>>{{1062, "F&ind weapons..."},
                                              {1154, "&Performance over career..."},
                                              {1165, "Sw&ap hands"},
                                              {1301, "&Why?"},
                                              {1302, "Wh&y?"}}) {
        EXPECT_EQ(control<QPushButton>(id)->text(), mnemonic);
    }
}

TEST_F(MainDialogSelectorsTest, TheWeaponsLastChosenComeBackAtTheNextStart) {
    choose(1032, "Short Sword");
    choose(1033, "Iron Mace");
    // accept() saves the default profile, from which the next start() restores both names.
    window().accept();
    start();
    EXPECT_EQ(combo(1032)->currentText(), "Short Sword");
    EXPECT_EQ(combo(1033)->currentText(), "Iron Mace");
    EXPECT_EQ(text(1104), "1H Slash");
    EXPECT_EQ(text(1018), "12");
    EXPECT_FALSE(text(1024).isEmpty());
    EXPECT_TRUE(enabled(1165));

    // A name the file no longer holds is dropped without a word; the other
    // hand comes back all the same.
    window().accept();
    // Replaced after the profile was saved, so the profile still names the Short Sword that the
    // file no longer has.
    writeWeapons({weapon("Iron Mace", WeaponType::OneHandBlunt, 12, 30)});
    start();
    EXPECT_EQ(combo(1032)->currentIndex(), -1);
    EXPECT_TRUE(text(1104).isEmpty());
    EXPECT_EQ(combo(1033)->currentText(), "Iron Mace");
    EXPECT_TRUE(prompts.messages.empty());

    // Without the default profile the window starts with no choice.
    window().accept();
    // The saved profile still names the Iron Mace, so an empty selector shows that it was not
    // loaded.
    start(QStringLiteral("/noprofile"));
    EXPECT_EQ(combo(1033)->currentIndex(), -1);
}

} // namespace
} // namespace hiltmark::ui::test
