/*
 * Tests the haste list dialog and the editor it opens, from reading the haste file to the bytes
 * written back on OK. The scripted dialog replaces the modal editor call: each time an editor
 * opens, it takes the next step from a queue, and the step fills the real editor and presses a
 * button. The fixture makes a temporary folder the working directory, so the file under test is
 * found and written there. A test therefore writes its file first, then builds the dialog, queues
 * the steps, and only then presses the buttons that use them.
 */
#include "ui/haste_editor_dialog.h"
#include "ui/haste_file_dialog.h"

#include "data/names.h"
#include "scripted_prompter.h"
#include "ui/control_id.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace hiltmark::ui {
namespace {

using EditorStep = std::function<void(HasteEditorDialog&)>;

// Runs the real editor without a modal loop: each step fills it and presses
// OK or Cancel, as the user would.
class ScriptedHasteFileDialog : public HasteFileDialog {
public:
    using HasteFileDialog::HasteFileDialog;

    // One step is used for each editor opened, the front one first. A step has to be queued before
    // the button is pressed, because the editor runs and ends within that click.
    std::deque<EditorStep> steps;
    std::vector<QString> shownHaste; // what 1173 showed as each editor opened

protected:
    bool runEditor(HasteItem* item) override {
        HasteEditorDialog editor(*this, item, settings(), this);
        shownHaste.push_back(findControl<QLineEdit>(&editor, 1173)->text());
        if (steps.empty()) {
            // An editor that opens unexpectedly fails the test here, which is how a test can show
            // that a press opened none.
            ADD_FAILURE() << "editor opened without a script";
            return false;
        }
        EditorStep step = std::move(steps.front());
        steps.pop_front();
        editor.show();
        step(editor);
        // Answers as the modal call would. A step that leaves the editor open, for instance
        // because OK was disabled or the input was refused, counts as cancelled.
        return editor.result() == QDialog::Accepted;
    }
};

QLineEdit* nameField(QWidget& w) {
    return findControl<QLineEdit>(&w, 1172);
}
QLineEdit* hasteField(QWidget& w) {
    return findControl<QLineEdit>(&w, 1173);
}
QPlainTextEdit* notesField(QWidget& w) {
    return findControl<QPlainTextEdit>(&w, 1174);
}
QPushButton* button(QWidget& w, int id) {
    return findControl<QPushButton>(&w, id);
}

// Sets the fields given (a null text leaves a field as it is) and presses OK.
EditorStep enter(const char* name, const char* haste, const char* notes = nullptr) {
    // The copy holds the pointers, not the text, so the strings have to live until the step runs.
    // String literals do.
    return [=](HasteEditorDialog& editor) {
        if (name != nullptr) {
            nameField(editor)->setText(name);
        }
        if (haste != nullptr) {
            hasteField(editor)->setText(haste);
        }
        if (notes != nullptr) {
            // Notes are read as Latin-1, while the name and haste go through the char pointer
            // conversion of QString, which reads UTF-8. A name can therefore hold a character such
            // as U+2713.
            notesField(editor)->setPlainText(QString::fromLatin1(notes));
        }
        // A disabled OK ignores the click, and the editor then stays open.
        button(editor, 1)->click();
    };
}

class HasteDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The working directory belongs to the whole process, so it has to be put back for the
        // other tests. TearDown() does that before the temporary folder is removed, as some
        // systems refuse to delete the current directory.
        m_previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_previousDir); }

    static QString fileName() { return QString::fromStdString(hasteFileName()); }
    static void writeFile(const QByteArray& content) {
        QFile file(fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray readFile() {
        QFile file(fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static QStringList entries(HasteFileDialog& dialog) {
        QStringList out;
        QListWidget* list = findControl<QListWidget>(&dialog, 1168);
        for (int row = 0; row < list->count(); ++row) {
            out << list->item(row)->text();
        }
        return out;
    }
    static void select(HasteFileDialog& dialog, const QString& name) {
        QListWidget* list = findControl<QListWidget>(&dialog, 1168);
        const auto found = list->findItems(name, Qt::MatchExactly);
        // Exactly one match is needed: none would leave nothing to select, and two would make the
        // choice a matter of chance.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.front());
    }
    static QString count(HasteFileDialog& dialog) {
        return findControl<QLabel>(&dialog, 1171)->text();
    }

    test::ScriptedPrompter prompter;
    CalcSettings settings;

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
};

TEST_F(HasteDialogsTest, EmptyStartWritesNothingUntilANewItem) {
    {
        ScriptedHasteFileDialog dialog(settings);
        EXPECT_EQ(dialog.windowTitle(), "Weapon File");
        EXPECT_TRUE(entries(dialog).isEmpty());
        EXPECT_EQ(count(dialog), "0");
        EXPECT_FALSE(button(dialog, 1170)->isEnabled());
        EXPECT_FALSE(button(dialog, 1182)->isEnabled());
        // OK without a change is accepted but must not create the file.
        button(dialog, 1)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(QFile::exists(fileName()));

    ScriptedHasteFileDialog dialog(settings);
    dialog.steps.push_back(enter("Cloak of Flames", "36", "worn"));
    button(dialog, 1169)->click();
    EXPECT_EQ(entries(dialog), QStringList{"Cloak of Flames"});
    EXPECT_EQ(count(dialog), "1");
    // A new item opens with a blank haste field, not with a zero.
    EXPECT_EQ(dialog.shownHaste, std::vector<QString>{""});
    button(dialog, 1)->click();
    EXPECT_EQ(readFile(), "Cloak of Flames|36|QZQ|worn\r\n");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(HasteDialogsTest, EditorOkFollowsTheChangeRule) {
    ScriptedHasteFileDialog owner(settings);
    HasteEditorDialog editor(owner, nullptr, settings);
    EXPECT_EQ(editor.windowTitle(), "Haste File Editor");
    EXPECT_TRUE(hasteField(editor)->alignment() & Qt::AlignRight);
    QPushButton* ok = button(editor, 1);
    EXPECT_FALSE(ok->isEnabled());
    nameField(editor)->setText("Sash");
    // A name alone is not enough; a usable haste has to go with it.
    EXPECT_FALSE(ok->isEnabled());
    // The leading number decides: "2.5x" counts as 2.5, while "abc" gives none. Zero is refused in
    // either spelling, a negative haste is allowed, and 1e400 is refused because it is too large
    // for a double.
    const std::pair<const char*, bool> hastes[] = {{"21", true},    {"0", false},   {"-5", true},
                                                   {"abc", false},  {"0.0", false}, {"2.5x", true},
                                                   {"1e400", false}};
    for (const auto& [text, enabled] : hastes) {
        hasteField(editor)->setText(text);
        EXPECT_EQ(ok->isEnabled(), enabled) << text;
    }
    nameField(editor)->clear();
    EXPECT_FALSE(ok->isEnabled());

    // An item holds its haste as a fraction and the field shows it as a percentage with one
    // decimal, so 0.21 appears as 21.0.
    HasteItem item{"Sash", 0.21, "old"};
    HasteEditorDialog existing(owner, &item, settings);
    EXPECT_EQ(nameField(existing)->text(), "Sash");
    EXPECT_EQ(hasteField(existing)->text(), "21.0");
    EXPECT_EQ(notesField(existing)->toPlainText(), "old");
    // Nothing differs from the item yet, so there is nothing to confirm. A change to the notes
    // alone is enough to enable OK.
    EXPECT_FALSE(button(existing, 1)->isEnabled());
    notesField(existing)->setPlainText("new");
    EXPECT_TRUE(button(existing, 1)->isEnabled());
}

TEST_F(HasteDialogsTest, NotesEditKeepsTheItemInPlace) {
    writeFile("Belt|10|QZQ|a\r\nCaf\xe9 Sash|20|QZQ|b\r\nRing|30|QZQ|c\r\n");
    ScriptedHasteFileDialog dialog(settings);
    select(dialog, QString::fromLatin1("Caf\xe9 Sash"));
    EXPECT_TRUE(button(dialog, 1170)->isEnabled());
    EXPECT_TRUE(button(dialog, 1182)->isEnabled());
    // The null name and haste leave those fields alone. The edited item is the middle one of
    // three, so a move to either end would show in the file.
    dialog.steps.push_back(enter(nullptr, nullptr, "new notes"));
    button(dialog, 1170)->click();
    EXPECT_TRUE(dialog.isModified());
    button(dialog, 1)->click();
    EXPECT_EQ(readFile(), "Belt|10|QZQ|a\r\nCaf\xe9 Sash|20|QZQ|new notes\r\nRing|30|QZQ|c\r\n");
}

TEST_F(HasteDialogsTest, NamesCrossAsTheWesternWindowsSet) {
    writeFile("\x93Quick\x94 Sash|20|QZQ|\x80 5\r\n");
    ScriptedHasteFileDialog dialog(settings);
    EXPECT_EQ(entries(dialog), QStringList{QString::fromUtf8("\u201cQuick\u201d Sash")});
    select(dialog, entries(dialog).front());
    dialog.steps.push_back([](HasteEditorDialog& editor) {
        EXPECT_EQ(notesField(editor)->toPlainText(), QString::fromUtf8("\u20ac 5"));
        // Each of the new characters goes back as a single byte: U+2018 as 0x91, U+2019 as 0x92,
        // U+2013 as 0x96 and U+0152 as 0x8C. The notes are not touched and keep their 0x80 for the
        // euro sign.
        nameField(editor)->setText(QString::fromUtf8("\u2018Quick\u2019 Sash \u2013 \u0152"));
        button(editor, 1)->click();
    });
    button(dialog, 1170)->click();
    button(dialog, 1)->click();
    EXPECT_EQ(readFile(), "\x91Quick\x92 Sash \x96 \x8c|20|QZQ|\x80 5\r\n");
}

TEST_F(HasteDialogsTest, ListIgnoresCaseAndRenameMovesTheEntry) {
    // The file is deliberately out of order. Sorted by character code, "Banana" would come first,
    // since capitals precede small letters; ignoring case, it comes between the other two.
    writeFile("cherry|30|QZQ|\r\napple|10|QZQ|\r\nBanana|20|QZQ|\r\n");
    ScriptedHasteFileDialog dialog(settings);
    EXPECT_EQ(entries(dialog), (QStringList{"apple", "Banana", "cherry"}));
    EXPECT_EQ(count(dialog), "3");

    // Cancel in the editor changes nothing.
    select(dialog, "apple");
    dialog.steps.push_back([](HasteEditorDialog& e) { button(e, 2)->click(); });
    button(dialog, 1170)->click();
    EXPECT_FALSE(dialog.isModified());

    // A double-click edits as well.
    QListWidget* list = findControl<QListWidget>(&dialog, 1168);
    dialog.steps.push_back(enter("date", nullptr));
    // Row 0 is "apple". Renamed to "date" it sorts last, keeps its haste of 10, and leaves no
    // entry selected.
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(entries(dialog), (QStringList{"Banana", "cherry", "date"}));
    EXPECT_EQ(count(dialog), "3");
    EXPECT_TRUE(list->selectedItems().isEmpty());

    button(dialog, 1)->click();
    // The file takes the order of the list, not the order it was read in.
    EXPECT_EQ(readFile(), "Banana|20|QZQ|\r\ncherry|30|QZQ|\r\ndate|10|QZQ|\r\n");
}

TEST_F(HasteDialogsTest, DelayReductionIsShownAndReadBack) {
    // Boots with 25% haste show a delay reduction of 0.25 / 1.25 = 20%, and 20 entered as a
    // reduction gives back 0.20 / 0.80 = 25%. The file holds haste in both modes, so its line for
    // Boots must not change.
    writeFile("Boots|25|QZQ|\r\nThird|33.3333|QZQ|\r\n");
    {
        ScriptedHasteFileDialog plain(settings);
        select(plain, "Third");
        plain.steps.push_back([](HasteEditorDialog& e) { button(e, 2)->click(); });
        button(plain, 1170)->click();
        // The field rounds to one decimal, but the item keeps 33.3333, as the file compared at the
        // end shows.
        EXPECT_EQ(plain.shownHaste, std::vector<QString>{"33.3"});
    }
    settings.hasteAsDelayReduction = true;
    ScriptedHasteFileDialog dialog(settings);
    select(dialog, "Boots");
    dialog.steps.push_back(enter(nullptr, "20"));
    button(dialog, 1170)->click();
    EXPECT_EQ(dialog.shownHaste, std::vector<QString>{"20.0"});
    button(dialog, 1)->click();
    EXPECT_EQ(readFile(), "Boots|25|QZQ|\r\nThird|33.3333|QZQ|\r\n");
}

TEST_F(HasteDialogsTest, DeleteAsksAndOnlyYesRemoves) {
    writeFile("Belt|10|QZQ|\r\nRing|30|QZQ|\r\n");
    ScriptedHasteFileDialog dialog(settings);
    select(dialog, "Belt");
    // Assigning replaces the queued answers, so nothing is left over from an earlier question.
    prompter.answers = {MessageAnswer::No};
    button(dialog, 1182)->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Are you sure?");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(entries(dialog), (QStringList{"Belt", "Ring"}));
    EXPECT_FALSE(dialog.isModified());
    // Answering No keeps the selection, so Delete can be pressed again at once.
    EXPECT_TRUE(button(dialog, 1182)->isEnabled());

    prompter.answers = {MessageAnswer::Yes};
    button(dialog, 1182)->click();
    EXPECT_EQ(entries(dialog), QStringList{"Ring"});
    EXPECT_EQ(count(dialog), "1");
    EXPECT_FALSE(button(dialog, 1182)->isEnabled());
    // Edit stays enabled after a deletion although no entry is selected, so a press on it has to
    // be harmless. No step is queued, and an editor that opened would therefore fail the test.
    EXPECT_TRUE(button(dialog, 1170)->isEnabled());

    // Edit with nothing selected does nothing (no editor opens).
    button(dialog, 1170)->click();

    select(dialog, "Ring");
    prompter.answers = {MessageAnswer::Yes};
    button(dialog, 1182)->click();
    EXPECT_EQ(count(dialog), "0");
    button(dialog, 1)->click();
    // Deleting the last item still writes the file, now empty. A missing one would read as the
    // marker instead.
    EXPECT_EQ(readFile(), "");
}

TEST_F(HasteDialogsTest, CancelAfterChangesLeavesTheFile) {
    const QByteArray original = "// mine\r\nBelt|10|QZQ|\r\n";
    writeFile(original);
    ScriptedHasteFileDialog dialog(settings);
    // An added and a deleted item are both pending when Cancel is pressed, and neither may reach
    // the file.
    dialog.steps.push_back(enter("Ring", "5"));
    button(dialog, 1169)->click();
    select(dialog, "Belt");
    prompter.answers = {MessageAnswer::Yes};
    button(dialog, 1182)->click();
    button(dialog, 2)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(readFile(), original);
}

TEST_F(HasteDialogsTest, EditorRefusesWhatTheFileCannotHold) {
    struct Case {
        const char* name;
        const char* haste;
        const char* notes;
        bool delayReduction;
        QString message;
    };
    const QString nameMessage = "The name cannot contain \"|\" or a line break.";
    const QString notesMessage = "The notes cannot contain \"|\" or a line break.";
    const QString reductionMessage = "A delay reduction must be less than 100%.";
    const QString characterMessage = QString::fromUtf8(
        "The character \"\u2713\" (U+2713) cannot be stored in the program's files, which hold "
        "only the characters of the Western European set.  Please replace it.");
    // A reduction r stands for a haste of r / (1 - r), so 100% would divide by zero and 150% would
    // give 1.5 / -0.5 = -3. The last two cases refuse both.
    const Case cases[] = {
        {"Sash \u2713", "21", "", false, characterMessage},
        {"Sash|x", "21", "", false, nameMessage},
        {"Sash", "21", "a|b", false, notesMessage},
        {"Sash", "21", "line one\nline two", false, notesMessage},
        {"Sash", "100", "", true, reductionMessage},
        {"Sash", "150", "", true, reductionMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.haste + " " + c.notes);
        prompter.messages.clear();
        settings.hasteAsDelayReduction = c.delayReduction;
        // A fresh item for each case, so the comparison at the end shows whether a refused OK
        // wrote anything into it.
        HasteItem item{"Old", 0.1, "kept"};
        ScriptedHasteFileDialog owner(settings);
        HasteEditorDialog editor(owner, &item, settings);
        // Shown first, because the visibility check below is what proves that the refusal left the
        // editor open for correction.
        editor.show();
        enter(c.name, c.haste, c.notes)(editor);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, c.message);
        EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(item, (HasteItem{"Old", 0.1, "kept"}));
    }

    // A reduction just below 100 % is a large but finite haste.
    settings.hasteAsDelayReduction = true;
    HasteItem item;
    ScriptedHasteFileDialog owner(settings);
    HasteEditorDialog editor(owner, &item, settings);
    prompter.messages.clear();
    enter("Sash", "99.5")(editor);
    EXPECT_TRUE(prompter.messages.empty());
    // 0.995 / 0.005 = 199, a fraction that stands for 19900%. Neither operand is exact in binary,
    // hence the tolerance.
    EXPECT_NEAR(item.haste, 199.0, 1e-9);
}

TEST_F(HasteDialogsTest, AFailedWriteIsShownAndKeepsTheDialogOpen) {
    ScriptedHasteFileDialog dialog(settings,
                                   (QDir::currentPath() + "/missing/haste.txt").toStdString());
    // The dialog has to be visible beforehand for the later check to mean that it stayed open.
    dialog.show();
    dialog.steps.push_back(enter("Ring", "5"));
    button(dialog, 1169)->click();
    button(dialog, 1)->click();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(prompter.messages[0].text.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    // The new item must survive the failed write, so that the user can try again without typing it
    // anew.
    EXPECT_EQ(entries(dialog), QStringList{"Ring"});

    // With the folder in place, the same OK now succeeds. The relative name works because the path
    // given above starts at the working directory.
    ASSERT_TRUE(QDir().mkdir("missing"));
    button(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists("missing/haste.txt"));
}

TEST_F(HasteDialogsTest, RealHasteFileLoadsSortedAndIsNotRewrittenUnchanged) {
    const QString source = QStringLiteral(HILTMARK_SHARED_DATA_DIR "/haste.takp.txt");
    if (!QFile::exists(source)) {
        GTEST_SKIP() << "shared data not found";
    }
    ASSERT_TRUE(QFile::copy(source, fileName()));
    const QByteArray before = readFile();
    ScriptedHasteFileDialog dialog(settings);
    // This number belongs to the shared data file and has to follow it when entries are added or
    // removed.
    EXPECT_EQ(count(dialog), "52");
    const QStringList names = entries(dialog);
    for (int i = 1; i < names.size(); ++i) {
        EXPECT_LE(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << i;
    }
    select(dialog, "Cloak of Flames");
    // An editor that was opened and cancelled counts as no change, so OK must leave the file byte
    // for byte as it was.
    dialog.steps.push_back([](HasteEditorDialog& e) { button(e, 2)->click(); });
    button(dialog, 1170)->click();
    EXPECT_EQ(dialog.shownHaste, std::vector<QString>{"36.0"});
    button(dialog, 1)->click();
    EXPECT_EQ(readFile(), before);
}

} // namespace
} // namespace hiltmark::ui
