// The player's server in the window: the first start's question, the title,
// "Change server..." and the About box's sentences on the tables.

#include "data/names.h"
#include "data/weapon_list.h"
#include "import/servers.h"
#include "ui/about_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/platform/help_viewer.h"
#include "ui/server_command.h"

#include <QRadioButton>
#include <QTextBrowser>

namespace hiltmark::ui::test {
namespace {

// Drives the real window through choosing and changing a server, then compares the data files,
// weapon list, title and help texts with the starter files in the source tree. State lives on
// disk: a test puts files in place or removes them, starts the window, and reads back what the
// start or the command left. The start's dialog is modal and is answered from a timer, while the
// later change question goes through the scripted prompter.
constexpr int changeServerCommandId = 32803;

std::string bundledFolder() {
    return std::string(HILTMARK_SOURCE_DIR) + "/resources/starter";
}

// Reads the starter file with the program's own reader, so the expected counts follow the data
// when it changes.
std::size_t bundledWeaponCount(const char* server) {
    WeaponList list;
    readWeaponFile(bundledFolder() + "/" + server + "/" + weaponFileName(), list, {});
    return list.count();
}

class ServerCommandTest : public MainWindowTest {
protected:
    // The variable is process-wide: it has to be set before a test calls start(), and TearDown
    // unsets it so that later tests in the same process don't see it.
    void SetUp() override {
        MainWindowTest::SetUp();
        qputenv("HILTMARK_STARTER_DIR", QByteArray::fromStdString(bundledFolder()));
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        qunsetenv("HILTMARK_STARTER_DIR");
    }

    // Starts the window; act works on the dialog the start opens, if any.
    bool startAnswering(const std::function<void(QDialog&)>& act) {
        bool asked = false;
        // Must be queued before start(): a modal dialog blocks inside start(), and only its event
        // loop can run this timer. With no modal dialog up, asked stays false.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            asked = true;
            act(*dialog);
            // A dialog that act left open would keep start() from returning.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        start();
        return asked;
    }

    static QStringList choices(QDialog& dialog) {
        QStringList texts;
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
            texts << button->text();
        }
        return texts;
    }

    // The dialog is accepted even when no button has this text, and then keeps the choice it had.
    static void pick(QDialog& dialog, const QString& text) {
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
            if (button->text() == text) {
                button->click();
            }
        }
        dialog.accept();
    }
};

TEST_F(ServerCommandTest, AFirstStartAsksTheServerAndLoadsItsWeapons) {
    struct Case {
        const char* choice;
        const char* server;
        const char* title;
    };
    // The two choices record different servers: "another classic-rules server" ends up as takp,
    // with that server's title.
    for (const Case& c :
         {Case{"Project Quarm", "quarm", "Project Quarm"},
          Case{"another classic-rules server", "takp", "The Al'Kabor Project (TAKP)"}}) {
        SCOPED_TRACE(c.choice);
        // The second round would otherwise find the first round's files and not be asked.
        for (const std::string& name : serverFileNames()) {
            QFile::remove(QString::fromStdString(name));
        }
        QFile::remove(QString::fromStdString(serverFileName()));
        QStringList offered;
        const bool asked = startAnswering([&](QDialog& dialog) {
            offered = choices(dialog);
            pick(dialog, QString::fromLatin1(c.choice));
        });
        ASSERT_TRUE(asked);
        EXPECT_EQ(offered, (QStringList{"The Al'Kabor Project (TAKP)", "Project Quarm",
                                        "another classic-rules server"}));
        EXPECT_EQ(weaponList().count(), bundledWeaponCount(c.server));
        EXPECT_EQ(recordedServerName(""), c.server);
        EXPECT_TRUE(window().windowTitle().endsWith(QStringLiteral(" - ") + c.title))
            << window().windowTitle().toStdString();
    }
}

// A cancelled question leaves the folder as new, to be asked again; a folder
// that holds a weapon file of its own is never asked.
TEST_F(ServerCommandTest, NoFilesWithoutAnAnswerAndNoQuestionForAFolderInUse) {
    EXPECT_TRUE(startAnswering([](QDialog& dialog) { dialog.reject(); }));
    EXPECT_TRUE(needsServerChoice(""));
    EXPECT_EQ(window().windowTitle(), "Veldor's Hiltmark");

    writeWeapons({weapon("Mine", WeaponType::OneHandSlash, 5, 20)});
    // If a dialog did open, the empty act would leave it to be rejected, and the result would be
    // true.
    EXPECT_FALSE(startAnswering([](QDialog&) {}));
    EXPECT_EQ(weaponList().count(), 1u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(serverFileName())));
}

TEST_F(ServerCommandTest, ChangingTheServerKeepsThePlayersWeaponAndRenamesTheTitle) {
    ASSERT_TRUE(addServerFiles("", *findGameServer("takp"), bundledFolder() + "/takp").ok);
    const Weapon mine = weapon("Blade of My Own", WeaponType::OneHandSlash, 9, 21);
    QByteArray weapons = readText(QString::fromStdString(weaponFileName()));
    // Adds one record to the starter weapons, so the file holds takp's list plus a single weapon
    // of the player's.
    writeText(QString::fromStdString(weaponFileName()),
              weapons + QByteArray::fromStdString(weaponRecordLine(mine)) + "\r\n");
    EXPECT_FALSE(startAnswering([](QDialog&) {}));
    EXPECT_TRUE(window().windowTitle().endsWith(" - The Al'Kabor Project (TAKP)"));

    // No: nothing changes.
    command(changeServerCommandId);
    // No answer is scripted, so the prompter records the question and returns No.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains("with the files of Project Quarm"));
    // Counts just the added weapon, not the starter ones.
    EXPECT_TRUE(prompts.messages[0].text.contains("(1 weapon, 0 haste items), are kept"))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(recordedServerName(""), "takp");

    prompts.answers = {MessageAnswer::Yes};
    command(changeServerCommandId);
    EXPECT_EQ(recordedServerName(""), "quarm");
    // The new server's weapons plus the one kept; leftovers from takp would raise the count.
    EXPECT_EQ(weaponList().count(), bundledWeaponCount("quarm") + 1);
    // findText gives -1 when the text is absent; 0 is a valid position.
    EXPECT_GE(combo(1032)->findText("Blade of My Own"), 0);
    EXPECT_TRUE(window().windowTitle().endsWith(" - Project Quarm"));
}

TEST_F(ServerCommandTest, TheAboutBoxAndTheHelpSayWhoseTablesTheDataHolds) {
    ASSERT_TRUE(addServerFiles("", *findGameServer("quarm"), bundledFolder() + "/quarm").ok);
    AboutDialog dialog;
    QString shown;
    // With no matching label, shown stays empty and the checks below fail.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().contains("Project Quarm")) {
            shown = label->text();
        }
    }
    EXPECT_TRUE(shown.contains("tables of Project Quarm as of January 2024"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("An import of a server's current tables")) << shown.toStdString();

    QWidget owner;
    showHelp(&owner);
    // The help's browser is looked up among owner's descendants, so showHelp needs this owner, and
    // closeHelp runs while it still exists.
    auto* browser = owner.findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("tables of Project Quarm as of January 2024"));
    closeHelp();
}

} // namespace
} // namespace hiltmark::ui::test
