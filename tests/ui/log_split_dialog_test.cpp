/*
 * These tests drive the log splitting dialog, mostly through the main window's menu command.
 * Queued answers stand in for the file chooser, and messages are collected in prompts instead of
 * being shown. The usual path is to start the window with the hidden switch, write a log, queue
 * its path, run the command, and press buttons in a callback that ends by closing the dialog.
 * Results are then read from the working directory, so the order of write, queue and run matters.
 * The last test builds the splitter and dialog itself, to watch how far reading has got.
 */
#include "ui/log_split_dialog.h"

#include "main_window_fixture.h"
#include "tools/log_split.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace hiltmark::ui::test {
namespace {

// The critical hit line stands before the kick it belongs to. With the name Bob, the slash for 40
// therefore counts as a normal hit and the kick for 12 as a critical one, which gives each kind of
// output exactly one hit.
const QByteArray log = "[Mon Dec 19 17:34:52 2022] You slash a rat for 40 points of damage.\n"
                       "[Mon Dec 19 17:34:53 2022] Bob Scores a critical hit!(80)\n"
                       "[Mon Dec 19 17:34:53 2022] You kick a rat for 12 points of damage.\n";

// Compared as a whole, so any change of wording in the dialog must be made here too.
const QString refusal =
    QStringLiteral("You must enter a name so that critical hits can be detected.");
// Shown after each Go that has a name, even one that was cancelled or found nothing more to read.
// It is no proof that the log was read to its end.
const QString done = QStringLiteral("Done separating log file.");

// Takes the URL the desktop would have opened.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Stays an empty URL until the handler is called, so a button that opened nothing fails the
    // comparison with the folder.
    QUrl opened;
public slots:
    // Qt calls this by its name, given as "open" to setUrlHandler, so it has to stay a slot taking
    // one QUrl. The Q_OBJECT in a source file is also why the .moc file is included at the end.
    void open(const QUrl& url) { opened = url; }
};

class LogSplitTest : public MainWindowTest {
protected:
    // Runs "Split EQ Log"; act works on the splitting dialog, which it must close.
    void splitWith(const std::function<void(QDialog&)>& act) {
        // The command asks for the log before it opens the dialog, so a readable path must already
        // be in prompts.fileAnswers. With none queued the command ends as cancelled and act has no
        // dialog to work on.
        commandWithDialog(splitLogCommand, act);
    }

    // The click is handled before this returns, so after a press of Go the run is over and its
    // results can be checked at once. A disabled button ignores the click.
    static void press(QDialog& dialog, int id) { findControl<QPushButton>(&dialog, id)->click(); }
    static void enter(QDialog& dialog, int id, const QString& text) {
        findControl<QLineEdit>(&dialog, id)->setText(text);
    }

    // Sorted by name, so that lists taken before and after a command can be compared directly.
    // Hidden files and folders are left out.
    QStringList workingFiles() const { return QDir::current().entryList(QDir::Files, QDir::Name); }
};

// The window is started twice: without the switch the action must not exist at all, and with it
// the action is found by its id.
TEST_F(LogSplitTest, TheCommandIsThereOnlyInHiddenModeAfterASeparator) {
    start();
    EXPECT_EQ(findControl<QAction>(&window(), splitLogCommand), nullptr);
    start(QStringLiteral("/vrix"));
    auto* split = findControl<QAction>(&window(), splitLogCommand);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->text(), QStringLiteral("Split EQ Log"));
#ifdef Q_OS_WIN
    // There the command is an entry of the window's native system menu, which
    // the window test under Wine opens; an offscreen window has none.
    GTEST_SKIP() << "On Windows the command is in the native system menu, which an offscreen "
                    "window does not have";
#endif
    // The last two actions are the separator and the command. The size is asserted first because
    // the index size() - 2 needs two entries. ActionsContextMenu is the policy that makes Qt show
    // a widget's own actions on a right click.
    const QList<QAction*> menu = window().actions();
    ASSERT_GE(menu.size(), 2);
    EXPECT_EQ(menu.back(), split);
    EXPECT_TRUE(menu[menu.size() - 2]->isSeparator());
    EXPECT_EQ(window().contextMenuPolicy(), Qt::ActionsContextMenu);
}

// No file answer is queued, which the chooser takes as a cancel. The plain command is used because
// no dialog is to open.
TEST_F(LogSplitTest, TheLogIsAskedForAsEqlogAndCancelDoesNothing) {
    start(QStringLiteral("/vrix"));
    const QStringList before = workingFiles();
    command(splitLogCommand);
    ASSERT_EQ(prompts.openRequests.size(), 1u);
    EXPECT_EQ(prompts.openRequests[0].title,
              QStringLiteral("Split a combat log: choose the game's log file"));
    EXPECT_EQ(prompts.openRequests[0].initialName, QStringLiteral("eqlog.txt"));
    EXPECT_EQ(prompts.openRequests[0].defaultExtension, QStringLiteral("txt"));
    EXPECT_TRUE(prompts.openRequests[0].filter.startsWith("Game logs (eqlog*.txt)|"));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(workingFiles(), before);
}

TEST_F(LogSplitTest, ALogThatCannotBeOpenedIsReportedAndNoDialogOpens) {
    start(QStringLiteral("/vrix"));
    const QStringList before = workingFiles();
    // This file is never written, so the chooser returns a path that cannot be opened.
    prompts.fileAnswers.push_back(path(QStringLiteral("gone.txt")));
    command(splitLogCommand);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("gone.txt could not be opened")))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(workingFiles(), before);
}

TEST_F(LogSplitTest, GoWithoutANameIsRefusedAndClosingLeavesTheEarlierFiles) {
    start(QStringLiteral("/vrix"));
    writeText(path(QStringLiteral("eqlog.txt")), log);
    // A result of the same name from an earlier run, by which the test can tell whether closing
    // replaces or removes files.
    writeText(path(QStringLiteral("kick_stats.txt")), "an older result");
    const QStringList before = workingFiles();
    prompts.fileAnswers.push_back(path(QStringLiteral("eqlog.txt")));
    splitWith([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log file splitting"));
        const struct {
            int id;
            const char* label;
        } fields[] = {{1193, "Character name is:"}, {1195, "File header comment:"}};
        for (const auto& f : fields) {
            auto* field = findControl<QLineEdit>(&dialog, f.id);
            ASSERT_NE(field, nullptr) << f.id;
            EXPECT_TRUE(field->text().isEmpty()) << f.id;
            // Each label is found through its buddy, the field that its shortcut would focus. This
            // checks that the text belongs to that very field and not merely that it stands
            // somewhere in the dialog.
            const auto labels = dialog.findChildren<QLabel*>();
            const auto label = std::find_if(labels.begin(), labels.end(),
                                            [field](QLabel* l) { return l->buddy() == field; });
            ASSERT_NE(label, labels.end()) << f.id;
            EXPECT_EQ((*label)->text(), QString::fromLatin1(f.label)) << f.id;
        }
        EXPECT_EQ(findControl<QPushButton>(&dialog, 1070)->text(), QStringLiteral("&Go"));
        EXPECT_EQ(findControl<QPushButton>(&dialog, 2)->text(), QStringLiteral("Close"));
        press(dialog, 1070);
        press(dialog, 2);
    });
    // Only the refused Go speaks. Closing adds no message here, because no run was begun that
    // could be unfinished.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, refusal);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::None);
    // Hidden files are counted here against a list taken without them, so even a hidden leftover
    // of the splitting makes the numbers differ.
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden, QDir::Name).size(),
              before.size());
    EXPECT_EQ(workingFiles(), before);
    EXPECT_EQ(readText(path(QStringLiteral("kick_stats.txt"))), QByteArray("an older result"));
}

// A run whose last Go was cancelled is not finished: closing then keeps the
// earlier files and says so. The report of the counts shows after a Go.
TEST_F(LogSplitTest, ClosingAfterACancelledGoLeavesTheEarlierFilesAndSaysSo) {
    start(QStringLiteral("/vrix"));
    writeText(path(QStringLiteral("eqlog.txt")), log);
    writeText(path(QStringLiteral("kick_stats.txt")), "an older result");
    prompts.fileAnswers.push_back(path(QStringLiteral("eqlog.txt")));
    splitWith([&](QDialog& dialog) {
        auto* report = dialog.findChild<QPlainTextEdit*>();
        ASSERT_NE(report, nullptr);
        EXPECT_TRUE(report->isHidden());
        enter(dialog, 1193, QStringLiteral("Bob"));
        // The timer has to be set before Go is pressed, since the press returns only when the run
        // has ended. It fires when the run handles events, and by then the progress dialog exists.
        QTimer::singleShot(0, [&] {
            auto* progress = dialog.findChild<QProgressDialog*>();
            ASSERT_NE(progress, nullptr);
            progress->cancel();
        });
        press(dialog, 1070);
        EXPECT_FALSE(report->isHidden());
        // A cancelled Go keeps no files, so no folder is offered.
        EXPECT_TRUE(findControl<QPushButton>(&dialog, 1412)->isHidden());
        press(dialog, 2);
    });
    // The order counts: the first message comes from the cancelled Go, the second from closing.
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, done);
    EXPECT_EQ(prompts.messages[1].text,
              QStringLiteral(
                  "The splitting did not finish; the files in the folder were left as they were."));
    EXPECT_EQ(readText(path(QStringLiteral("kick_stats.txt"))), QByteArray("an older result"));
    EXPECT_FALSE(workingFiles().contains(QStringLiteral("slash_data.txt")));
}

// After a Go: where the files are, and a button that opens the folder.
TEST_F(LogSplitTest, AfterAGoTheDialogSaysWhereTheFilesAreAndOpensTheFolder) {
    start(QStringLiteral("/vrix"));
    writeText(path(QStringLiteral("eqlog.txt")), log);
    prompts.fileAnswers.push_back(path(QStringLiteral("eqlog.txt")));
    UrlCatcher catcher;
    // The handler holds for the whole process and keeps a pointer to catcher, so it is removed
    // below before catcher goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    splitWith([&](QDialog& dialog) {
        auto* button = findControl<QPushButton>(&dialog, 1412);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isHidden());
        enter(dialog, 1193, QStringLiteral("Bob"));
        press(dialog, 1070);
        EXPECT_FALSE(button->isHidden());
        const QString folder = QDir::toNativeSeparators(QDir::currentPath());
        bool said = false;
        // isVisibleTo asks whether the label would show if the dialog did, so a label that is
        // still hidden does not count even when its text is already set.
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            said = said || (label->isVisibleTo(&dialog) &&
                            label->text().startsWith("The files are in " + folder +
                                                     ", among "
                                                     "the program's own files"));
        }
        EXPECT_TRUE(said);
        button->click();
        press(dialog, 2);
    });
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(catcher.opened, QUrl::fromLocalFile(QDir::currentPath()));
    EXPECT_TRUE(workingFiles().contains(QStringLiteral("slash_data.txt")));
}

TEST_F(LogSplitTest, TheWaitCursorStaysFromTheFileChooserUntilTheDialogHasClosed) {
    start(QStringLiteral("/vrix"));
    writeText(path(QStringLiteral("eqlog.txt")), log);
    prompts.fileAnswers.push_back(path(QStringLiteral("eqlog.txt")));
    // Qt returns null while no override cursor is set. Checking it first makes sure that the
    // cursor seen in the dialog was set by this command.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    splitWith([&](QDialog& dialog) {
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        enter(dialog, 1193, QStringLiteral("Bob"));
        press(dialog, 1070);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        press(dialog, 2);
    });
    // Null again means that every override set on the way was also restored, since Qt keeps them
    // on a stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LogSplitTest, GoSplitsTheLogIntoTheWorkingDirectory) {
    start(QStringLiteral("/vrix"));
    writeText(path(QStringLiteral("eqlog.txt")), log);
    prompts.fileAnswers.push_back(path(QStringLiteral("eqlog.txt")));
    splitWith([&](QDialog& dialog) {
        enter(dialog, 1193, QStringLiteral("Bob"));
        enter(dialog, 1195, QStringLiteral("Fungi staff"));
        press(dialog, 1070);
        press(dialog, 1070); // read to the end: nothing more, still done
        press(dialog, 2);
    });
    EXPECT_EQ(prompts.texts(), (std::vector<QString>{done, done}));
    // Files appear only for the kinds of hit that the log holds: normal slashes and critical
    // kicks. There is no normal kick, hence no kick_data.txt.
    for (const char* name :
         {"slash_data.txt", "slash_stats.txt", "kick_critdata.txt", "kick_critstats.txt"}) {
        EXPECT_TRUE(workingFiles().contains(QString::fromLatin1(name))) << name;
    }
    EXPECT_FALSE(workingFiles().contains(QStringLiteral("kick_data.txt")));
    // The hit line is copied with its time stamp, but its line end becomes CR LF though the log
    // has a bare LF. The line announcing the critical hit is not copied.
    EXPECT_EQ(readText(path(QStringLiteral("kick_critdata.txt"))),
              QByteArray("[Mon Dec 19 17:34:53 2022] You kick a rat for 12 points of damage.\r\n"));
    EXPECT_TRUE(
        readText(path(QStringLiteral("slash_stats.txt")))
            .startsWith("Character: Bob\r\nNote: Fungi staff\r\n\r\nSample size: 1 hits \r\n"));
}

// Works without the window's command, so that the splitter's position can be read between two runs
// of the same dialog.
TEST_F(LogSplitTest, CancelInTheProgressStopsAndTheNextGoReadsOn) {
    writeText(path(QStringLiteral("eqlog.txt")), log);
    LogSplitter splitter(path(QStringLiteral("eqlog.txt")).toStdString(),
                         LogSplitter::Options{std::string(), 16});
    ASSERT_TRUE(splitter.ready());
    LogSplitDialog dialog(splitter);
    findControl<QLineEdit>(&dialog, 1193)->setText(QStringLiteral("Bob"));
    bool cancelled = false;
    // Go is disabled while a run is on, so a second run cannot start from the events handled
    // inside the first.
    QTimer::singleShot(0, [&] {
        auto* progress = dialog.findChild<QProgressDialog*>();
        ASSERT_NE(progress, nullptr);
        EXPECT_FALSE(findControl<QPushButton>(&dialog, 1070)->isEnabled());
        progress->cancel();
        cancelled = true;
    });
    dialog.go();
    // Shows that the timer's function ran to its end within the first go(); a failed assertion in
    // it would return early and leave this false.
    EXPECT_TRUE(cancelled);
    EXPECT_LT(splitter.position(), splitter.logSize());
    dialog.go();
    EXPECT_EQ(splitter.position(), splitter.logSize());
    // The slash is tallied under 0 and the kick under 3. The kick still counts as critical
    // although the reading was interrupted, so what was read before the cancel is not lost.
    EXPECT_FALSE(splitter.tallies(0, HitKind::Normal).empty());
    EXPECT_FALSE(splitter.tallies(3, HitKind::Critical).empty());
    EXPECT_TRUE(findControl<QPushButton>(&dialog, 1070)->isEnabled());
    EXPECT_EQ(prompts.texts(), (std::vector<QString>{done, done}));
}

} // namespace
} // namespace hiltmark::ui::test

#include "log_split_dialog_test.moc"
