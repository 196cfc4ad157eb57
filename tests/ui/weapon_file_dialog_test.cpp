/*
 * Checks the weapon list dialog against a real weapon file in a temporary folder. A test typically
 * writes and loads a file, opens the dialog on the shared weapon list, clicks its buttons and
 * reads back the shown names, the file or the reloaded list. A subclass overrides the step that
 * runs the editor and feeds it scripted weapons, so no modal window opens; the last test puts the
 * real editor in that place. Edits are held in the dialog until OK, and the shared list and the
 * file must stay untouched before then.
 */
#include "ui/weapon_file_dialog.h"

#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "scripted_prompter.h"
#include "ui/control_id.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hiltmark::ui {
namespace {

const QString duplicateMessage = "A duplicate weapon name was found.  The new weapon will have '?"
                                 "?' appended to the name.  Please reconcile the conflict.";

// Fills what the real editor demands before it enables OK (name, damage, delay and a class), so
// that these weapons can also be opened and confirmed there.
Weapon weaponNamed(const std::string& name, int damage = 10) {
    Weapon w;
    w.name = name;
    w.damage = damage;
    w.delay = 30;
    w.type = WeaponType::OneHandSlash;
    w.usableBy = ClassBit::Warrior;
    w.procName = std::string(noEffectLabel);
    return w;
}

// The editor replaced by a script: each step gets the weapon the editor would
// show and returns the weapon it would hand over (nullptr: Cancel).
class ScriptedWeaponFileDialog : public WeaponFileDialog {
public:
    using Step = std::function<std::unique_ptr<Weapon>(const Weapon*)>;
    using WeaponFileDialog::WeaponFileDialog;

    std::deque<Step> steps;
    std::vector<const Weapon*> shown;

protected:
    const Weapon* runEditor(const Weapon* weapon) override {
        shown.push_back(weapon);
        if (steps.empty()) {
            ADD_FAILURE() << "the editor was not expected";
            return nullptr;
        }
        std::unique_ptr<Weapon> made = steps.front()(weapon);
        steps.pop_front();
        if (made == nullptr) {
            return nullptr;
        }
        // The weapon takes the same route as from the real editor: ownership goes to the dialog
        // through addWeapon, and the caller gets a plain pointer to the weapon the dialog now
        // holds.
        addWeapon(std::move(made));
        return lastAddedWeapon();
    }
};

// The name is captured by value because the step runs at the click, after the temporary string
// made from a literal is gone.
ScriptedWeaponFileDialog::Step makes(const std::string& name) {
    return [name](const Weapon*) { return std::make_unique<Weapon>(weaponNamed(name)); };
}

// The shown weapon with changes.
ScriptedWeaponFileDialog::Step edits(std::function<void(Weapon&)> change) {
    // Works for Edit only, as New passes nullptr and shown is dereferenced. The change is made on
    // a copy, because the shown weapon is const and must keep its values.
    return [change](const Weapon* shown) {
        auto w = std::make_unique<Weapon>(*shown);
        change(*w);
        return w;
    };
}

class WeaponFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The current folder and the weapon list are shared by the whole process, so both are set
        // up afresh here and put back in TearDown.
        m_oldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        weaponList().clear();
    }
    void TearDown() override {
        // The folder is left before m_dir is destroyed, since some systems refuse to remove a
        // process's current directory.
        QDir::setCurrent(m_oldDir);
        weaponList().clear();
    }

    // Writes the weapon file (with a comment line a save would drop) and
    // loads the weapon list from it, in this order.
    void startWith(const std::vector<std::string>& names) {
        std::string content = "// kept only until the next save\r\n";
        for (const std::string& name : names) {
            content += weaponRecordLine(weaponNamed(name)) + "\r\n";
        }
        QFile file(QString::fromStdString(weaponFileName()));
        // Opened without the Text flag, so the bytes go out unaltered and each line ends in one
        // CRLF on any platform.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), static_cast<qint64>(content.size()));
        file.close();
        // A message from the loader fails the test. Loading replaces the former list, so the count
        // must equal the names even on a second call in one test.
        loadWeaponList(weaponFileName(), [](const std::string& m) { ADD_FAILURE() << m; });
        ASSERT_EQ(weaponList().count(), names.size());
    }

    QByteArray fileContent() {
        QFile file(QString::fromStdString(weaponFileName()));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return file.readAll();
    }

    // Reads the saved file back into the shared list and returns the names in file order. The
    // reload replaces the weapons there, so pointers into the list taken before must not be used
    // after it.
    std::vector<std::string> reloadedNames() {
        loadWeaponList(weaponFileName(), [](const std::string& m) { ADD_FAILURE() << m; });
        std::vector<std::string> names;
        for (std::size_t i = 0; i < weaponList().count(); ++i) {
            names.push_back(weaponList().at(i).name);
        }
        return names;
    }

    static QListWidget* list(QDialog& d) { return findControl<QListWidget>(&d, 1155); }
    static std::vector<std::string> shownNames(QDialog& d) {
        std::vector<std::string> names;
        for (int i = 0; i < list(d)->count(); ++i) {
            names.push_back(list(d)->item(i)->text().toStdString());
        }
        return names;
    }
    static QString count(QDialog& d) { return findControl<QLabel>(&d, 1157)->text(); }
    static QPushButton* button(QDialog& d, int id) { return findControl<QPushButton>(&d, id); }
    static void select(QDialog& d, int row) { list(d)->setCurrentRow(row); }
    // Asks for selected items because a list can have a current row with nothing selected.
    static bool hasSelection(QDialog& d) { return !list(d)->selectedItems().isEmpty(); }
    static bool editAndDeleteEnabled(QDialog& d) {
        const bool edit = button(d, 1110)->isEnabled();
        EXPECT_EQ(edit, button(d, 1181)->isEnabled());
        return edit;
    }

    test::ScriptedPrompter prompter;
    CalcSettings settings;

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
};

TEST_F(WeaponFileDialogTest, OpensEmptyWithoutAWeaponFile) {
    loadWeaponList(weaponFileName(), {});
    ScriptedWeaponFileDialog dialog(settings);
    EXPECT_EQ(dialog.windowTitle(), "Weapon File");
    EXPECT_EQ(list(dialog)->count(), 0);
    EXPECT_EQ(count(dialog), "0");
    EXPECT_FALSE(editAndDeleteEnabled(dialog));
    EXPECT_TRUE(button(dialog, 1109)->isEnabled());
    EXPECT_EQ(button(dialog, 1109)->text(), "&New");
    EXPECT_EQ(button(dialog, 1110)->text(), "&Edit");
    EXPECT_EQ(button(dialog, 1181)->text(), "&Delete");
}

TEST_F(WeaponFileDialogTest, ListsTheWeaponsByNameIgnoringCase) {
    // Sorting by character codes would give Apple, Banana, apple, banana, cherry; ignoring case
    // brings the two spellings of each name together.
    startWith({"banana", "Apple", "cherry", "apple", "Banana"});
    ScriptedWeaponFileDialog dialog(settings);
    // Equal names ignoring case keep their file order.
    EXPECT_EQ(shownNames(dialog),
              (std::vector<std::string>{"Apple", "apple", "banana", "Banana", "cherry"}));
    EXPECT_EQ(count(dialog), "5");
    EXPECT_FALSE(hasSelection(dialog));
    select(dialog, 2);
    EXPECT_TRUE(editAndDeleteEnabled(dialog));
}

TEST_F(WeaponFileDialogTest, AFileInReverseOrderOpensSortedWithEachEntryOnItsWeapon) {
    // Names from z to a, each letter twice in alternating case.
    std::vector<std::string> names;
    // This gives 52 names, from z blade at index 0 and Z BLADE at 1 down to a blade at 50 and A
    // BLADE at 51, so the letters must be reversed while each pair stays in order.
    for (char c = 'z'; c >= 'a'; --c) {
        names.push_back(std::string(1, c) + " blade");
        names.push_back(std::string(1, static_cast<char>(c - 'a' + 'A')) + " BLADE");
    }
    startWith(names);
    ScriptedWeaponFileDialog dialog(settings);
    const std::vector<std::string> shown = shownNames(dialog);
    ASSERT_EQ(shown.size(), names.size());
    for (std::size_t i = 0; i < shown.size(); i += 2) {
        const char letter = static_cast<char>('a' + i / 2);
        EXPECT_EQ(shown[i], std::string(1, letter) + " blade");
        EXPECT_EQ(shown[i + 1], std::string(1, static_cast<char>(letter - 'a' + 'A')) + " BLADE");
    }
    EXPECT_EQ(count(dialog), "52");
    // Each entry stands for the weapon of its own name in the weapon list.
    for (const int row : {0, 1, 25, 51}) {
        select(dialog, row);
        dialog.steps.push_back([](const Weapon*) { return nullptr; });
        button(dialog, 1110)->click();
        ASSERT_EQ(dialog.shown.size(), 1u);
        EXPECT_EQ(dialog.shown.back()->name, shown[static_cast<std::size_t>(row)]);
        // Maps a sorted row to its index in the file: the pairs run backwards, while row % 2 keeps
        // the place within the pair. Row 25 is M BLADE at 52 - 2 - 24 + 1 = 27, and row 51 is Z
        // BLADE at 50 - 50 + 1 = 1.
        EXPECT_EQ(dialog.shown.back(), &weaponList().at(names.size() - 2 - row / 2 * 2 + row % 2));
        dialog.shown.clear();
    }
}

TEST_F(WeaponFileDialogTest, NewWithATakenNameGetsQuestionMarksOnce) {
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> expected;
        std::size_t messages;
    };
    const Case cases[] = {
        {{"rapier"}, {"Rapier", "rapier??"}, 1},
        {{"Rapier", "Rapier"}, {"Rapier", "Rapier??", "Rapier??"}, 2},
        {{"Rapier Blade"}, {"Rapier", "Rapier Blade"}, 0},
    };
    for (const Case& c : cases) {
        startWith({"Rapier"});
        prompter.messages.clear();
        ScriptedWeaponFileDialog dialog(settings);
        for (const std::string& name : c.added) {
            dialog.steps.push_back(makes(name));
            button(dialog, 1109)->click();
            EXPECT_EQ(dialog.shown.back(), nullptr);
        }
        EXPECT_EQ(shownNames(dialog), c.expected);
        EXPECT_EQ(count(dialog), QString::number(c.expected.size()));
        ASSERT_EQ(prompter.messages.size(), c.messages);
        for (const auto& m : prompter.messages) {
            EXPECT_EQ(m.text, duplicateMessage);
            EXPECT_EQ(m.icon, MessageIcon::None);
            EXPECT_EQ(m.buttons, MessageButtons::Ok);
        }
        button(dialog, 1)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(reloadedNames(), c.expected);
    }
}

TEST_F(WeaponFileDialogTest, EditKeepingTheNameKeepsTheEntrySelectedAndInPlace) {
    startWith({"Axe", "Mace", "Sword"});
    ScriptedWeaponFileDialog dialog(settings);
    select(dialog, 1);
    dialog.steps.push_back(edits([](Weapon& w) { w.damage = 99; }));
    button(dialog, 1110)->click();
    // The editor was shown the shared list's own weapon, by address, yet the edit goes to another
    // object: until OK the damage of 99 exists only in the dialog.
    EXPECT_EQ(dialog.shown.back(), &weaponList().at(1));
    EXPECT_EQ(weaponList().at(1).damage, 10); // the list's weapon is never changed
    EXPECT_EQ(shownNames(dialog), (std::vector<std::string>{"Axe", "Mace", "Sword"}));
    EXPECT_EQ(list(dialog)->currentRow(), 1);
    EXPECT_TRUE(hasSelection(dialog));
    EXPECT_TRUE(editAndDeleteEnabled(dialog));

    // A second edit starts from the edited weapon.
    dialog.steps.push_back(edits([](Weapon& w) { w.delay = 45; }));
    button(dialog, 1110)->click();
    ASSERT_NE(dialog.shown.back(), nullptr);
    EXPECT_EQ(dialog.shown.back()->damage, 99);

    button(dialog, 1)->click();
    loadWeaponList(weaponFileName(), {});
    ASSERT_EQ(weaponList().count(), 3u);
    EXPECT_EQ(weaponList().at(1).damage, 99);
    EXPECT_EQ(weaponList().at(1).delay, 45);
}

TEST_F(WeaponFileDialogTest, RenameMovesTheEntryAndClearsTheSelection) {
    startWith({"Axe", "Mace", "Sword"});
    ScriptedWeaponFileDialog dialog(settings);
    select(dialog, 0);
    dialog.steps.push_back(edits([](Weapon& w) { w.name = "Zweihander"; }));
    button(dialog, 1110)->click();
    EXPECT_EQ(shownNames(dialog), (std::vector<std::string>{"Mace", "Sword", "Zweihander"}));
    EXPECT_FALSE(hasSelection(dialog));
    EXPECT_FALSE(editAndDeleteEnabled(dialog));
    EXPECT_EQ(count(dialog), "3");

    // A change of letter case alone is a rename too.
    select(dialog, 1);
    dialog.steps.push_back(edits([](Weapon& w) { w.name = "sword"; }));
    // Emitting the signal stands for a double click without a shown window or mouse events; it
    // must open the editor as Edit does.
    emit list(dialog)->itemDoubleClicked(list(dialog)->item(1));
    EXPECT_EQ(dialog.shown.back()->name, "Sword");
    EXPECT_EQ(shownNames(dialog), (std::vector<std::string>{"Mace", "sword", "Zweihander"}));
    EXPECT_FALSE(hasSelection(dialog));
}

TEST_F(WeaponFileDialogTest, RenameToAnotherWeaponsNameKeepsBothWithoutAWord) {
    startWith({"Axe", "Sword"});
    ScriptedWeaponFileDialog dialog(settings);
    select(dialog, 1);
    // The duplicate check belongs to New: a rename onto a taken name adds no question marks, shows
    // no message, and both entries are saved as they are.
    dialog.steps.push_back(edits([](Weapon& w) { w.name = "Axe"; }));
    button(dialog, 1110)->click();
    EXPECT_EQ(shownNames(dialog), (std::vector<std::string>{"Axe", "Axe"}));
    EXPECT_TRUE(prompter.messages.empty());
    button(dialog, 1)->click();
    EXPECT_EQ(reloadedNames(), (std::vector<std::string>{"Axe", "Axe"}));
}

TEST_F(WeaponFileDialogTest, CancelledEditorChangesNothing) {
    startWith({"Axe"});
    const QByteArray before = fileContent();
    ScriptedWeaponFileDialog dialog(settings);
    select(dialog, 0);
    dialog.steps.push_back([](const Weapon*) { return nullptr; });
    dialog.steps.push_back([](const Weapon*) { return nullptr; });
    button(dialog, 1110)->click();
    button(dialog, 1109)->click();
    EXPECT_FALSE(dialog.isModified());
    EXPECT_TRUE(hasSelection(dialog));
    button(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(fileContent(), before);
}

TEST_F(WeaponFileDialogTest, DeleteAsksAndNoKeepsTheEntry) {
    startWith({"Axe", "Mace"});
    ScriptedWeaponFileDialog dialog(settings);
    select(dialog, 0);
    prompter.answers.push_back(MessageAnswer::No);
    button(dialog, 1181)->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Are you sure?");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(shownNames(dialog), (std::vector<std::string>{"Axe", "Mace"}));
    EXPECT_FALSE(dialog.isModified());

    prompter.answers.push_back(MessageAnswer::Yes);
    button(dialog, 1181)->click();
    EXPECT_EQ(shownNames(dialog), (std::vector<std::string>{"Mace"}));
    EXPECT_EQ(count(dialog), "1");
    EXPECT_FALSE(hasSelection(dialog));
    EXPECT_FALSE(editAndDeleteEnabled(dialog));
}

TEST_F(WeaponFileDialogTest, DeleteThenCancelLeavesFileAndListAlone) {
    startWith({"Axe", "Mace"});
    const QByteArray before = fileContent();
    ScriptedWeaponFileDialog dialog(settings);
    select(dialog, 0);
    prompter.answers.push_back(MessageAnswer::Yes);
    button(dialog, 1181)->click();
    EXPECT_TRUE(dialog.isModified());
    button(dialog, 2)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(fileContent(), before);
    EXPECT_EQ(weaponList().count(), 2u);
}

TEST_F(WeaponFileDialogTest, OkWithoutChangesWritesNothing) {
    // The file is not in name order: the dialog sorts what it shows, but that must not count as a
    // change to save.
    startWith({"Mace", "Axe"});
    const QByteArray before = fileContent();
    ScriptedWeaponFileDialog dialog(settings);
    button(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(fileContent(), before); // the comment line is still there
}

TEST_F(WeaponFileDialogTest, OkAfterChangesWritesInNameOrder) {
    startWith({"mace", "Sword", "axe", "Dagger"});
    ScriptedWeaponFileDialog dialog(settings);
    dialog.steps.push_back(makes("Club"));
    button(dialog, 1109)->click();
    button(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The save drops the comment line that startWith wrote, and the new order ignores case, with
    // Club between axe and Dagger.
    EXPECT_FALSE(fileContent().contains("//"));
    EXPECT_EQ(reloadedNames(),
              (std::vector<std::string>{"axe", "Club", "Dagger", "mace", "Sword"}));
}

TEST_F(WeaponFileDialogTest, WriteFailureIsShownAndTheDialogStaysOpen) {
    loadWeaponList(weaponFileName(), {});
    // A folder under the weapon file's name stands in the way of the write.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(weaponFileName())));
    // The file inside keeps the folder from being removed as an empty directory, and its text
    // shows afterwards that the failed save left it alone.
    QFile inside(QString::fromStdString(weaponFileName()) + "/keep.txt");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("old");
    inside.close();

    ScriptedWeaponFileDialog dialog(settings);
    dialog.steps.push_back(makes("Axe"));
    button(dialog, 1109)->click();
    button(dialog, 1)->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(prompter.messages[0].text.contains(QString::fromStdString(weaponFileName())))
        << prompter.messages[0].text.toStdString();
    // A failed save must keep the edits: the dialog is not accepted and still shows Axe, which
    // makes a second OK possible.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shownNames(dialog), (std::vector<std::string>{"Axe"}));
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(inside.readAll(), "old");
    inside.close();

    // Once the way is clear the same edits are saved.
    ASSERT_TRUE(QDir(QString::fromStdString(weaponFileName())).removeRecursively());
    button(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(reloadedNames(), (std::vector<std::string>{"Axe"}));
}

TEST_F(WeaponFileDialogTest, RealEditorHandsItsWeaponToTheDialog) {
    startWith({"Axe"});
    // No exec(): the editor is filled and its OK pressed from here.
    class DirectEditorDialog : public WeaponFileDialog {
    public:
        using WeaponFileDialog::WeaponFileDialog;

    protected:
        const Weapon* runEditor(const Weapon* weapon) override {
            // The dialog is both the owner that receives the weapon and the parent window. The
            // editor is a local object, gone on return, so what is returned must be the weapon the
            // dialog holds.
            WeaponEditorDialog editor(this, weapon, settings(), false, this);
            findControl<QLineEdit>(&editor, 1113)->setText("42");
            findControl<QPushButton>(&editor, 1)->click();
            return editor.result() == QDialog::Accepted ? lastAddedWeapon() : nullptr;
        }
    };
    DirectEditorDialog dialog(settings);
    select(dialog, 0);
    button(dialog, 1110)->click();
    button(dialog, 1)->click();
    loadWeaponList(weaponFileName(), {});
    ASSERT_EQ(weaponList().count(), 1u);
    EXPECT_EQ(weaponList().at(0).damage, 42);
}

} // namespace
} // namespace hiltmark::ui
